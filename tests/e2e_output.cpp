// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Standard output that cannot be written: the run must not report success.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "transcript.hpp"

namespace {

using namespace transcript;
using testing_support::run_program_with_output_to;

// Starts the program with standard output opened on a chosen path, or closed, and checks how the
// run ends and what reaches standard error. The expected line is built from an errno value through
// strerror, so its wording follows the platform. The first test uses outputs that refuse writes
// and expects status 1; the second uses a temporary file and expects status 0, nothing on standard
// error and the exact transcript in the file.
std::string write_error(int error) {
    return std::string("marrowquintaflex: write error: ") + std::strerror(error) + "\n";
}

TEST(Output, LostOutputEndsWithStatusOneAndALineOnStandardError) {
    struct OutputCase {
        const char* name;
        std::string input;
        const char* output_path;  // none: standard output closed
        int error;
    };
    // The failure is expected whatever the session does: answer, refuse 1/2, exit at once or run
    // out of input.
    const OutputCase cases[] = {
        {"factorial to a full device", "f\n1776\n\n", "/dev/full", ENOSPC},
        {"exit at once to a full device", "e\n", "/dev/full", ENOSPC},
        {"error report to a full device", "a\n1/2\n2\n", "/dev/full", ENOSPC},
        {"addition to a full device, input ends early", "a\n2", "/dev/full", ENOSPC},
        {"factorial with standard output closed", "f\n1776\n\n", nullptr, EBADF},
        {"error report with standard output closed", "m\n1/2\n3\n", nullptr, EBADF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = run_program_with_output_to(MQF_PROGRAM, c.input, c.output_path);
        EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_EQ(outcome.output, write_error(c.error));
    }
}

TEST(Output, ARunToAFileEndsWithStatusZero) {
    struct FileCase {
        const char* name;
        std::string input;
        std::string transcript;
    };
    const FileCase cases[] = {
        {"addition", "a\n2\n3\n\n", addition("5")},
        {"error report", "a\n1/2\n2\n",
         start + "\n" + first_prompt + second_prompt +
             report("add,your program", "Integer operation attempted on Flash number\n")},
    };
    char path[] = "/tmp/mqf_output_XXXXXX";
    // mkstemp fills in the X characters in place, so path has to be a writable array. The
    // descriptor is closed because the program is given the file by its path.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = run_program_with_output_to(MQF_PROGRAM, c.input, path);
        EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
        // Refusing 1/2 + 2 is a normal end as well: the report goes to standard output and the
        // status stays 0.
        EXPECT_EQ(outcome.exit_status, 0);
        EXPECT_EQ(outcome.output, "");
        std::ifstream file(path, std::ios::binary);
        std::ostringstream written;
        written << file.rdbuf();
        EXPECT_EQ(written.str(), c.transcript);
    }
    unlink(path);
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Runs code or a program in a child process with given bytes on standard input, and
// captures what it writes to standard output and how it ends.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

struct ChildOutcome {
    std::string output;    // every byte written to standard output
    std::string errors;    // every byte written to standard error, where it is captured
    bool exited = false;   // ended through exit (not a signal)
    int exit_status = -1;  // the status when it exited
    int signal = 0;        // the signal that ended it otherwise
};

// Runs `body` in a forked child; a body that returns ends the child with status 0.
ChildOutcome run_in_child(const std::function<void()>& body, const std::string& input = "");

// Runs the program at `path` with `input` as its whole standard input; under the command in
// the environment variable MQF_PROGRAM_WRAPPER when that is set (for example valgrind).
ChildOutcome run_program(const std::string& path, const std::string& input);

// Runs the program as run_program does, with its standard output opened on `output_path`
// (written from its start), or closed when that is none. The outcome's output is then what
// the program wrote to standard error.
ChildOutcome run_program_with_output_to(const std::string& path, const std::string& input,
                                        const char* output_path);

// Standard input whose reads fail.
enum class FailingInput {
    // A directory: the first read fails (EISDIR).
    directory,
    // The ptmx side of a pseudo-terminal whose other side wrote the input and closed: the
    // reads give the input, then fail (EIO). The input must fit the terminal's buffer (4 KB).
    after_input,
};

// Runs the program as run_program does, with standard input failing as `failing` says (after
// `input`, for after_input). The outcome's output is what it wrote to standard output, or
// nothing when `output_path` names a file for it instead; its errors what it wrote to standard
// error.
ChildOutcome run_program_with_failing_input(const std::string& path, const std::string& input,
                                            FailingInput failing,
                                            const char* output_path = nullptr);

}  // namespace testing_support

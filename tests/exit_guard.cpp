// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// A kit error that is reported, not recorded, ends the process with status 0, which a test
// runner reads as a pass. This guard turns such an end in the middle of a test into a failure:
// status 1 and the test's name on standard error. Forked children (run_in_child), which end
// through the report on purpose, are left alone.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "child_process.hpp"

namespace {

pid_t test_process = 0;
char running_test[512];  // the running test's name; empty between tests

class RunningTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        std::snprintf(running_test, sizeof running_test, "%s.%s", info.test_suite_name(),
                      info.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { running_test[0] = '\0'; }
};

void refuse_exit_inside_a_test() {
    if (getpid() != test_process || running_test[0] == '\0') return;
    std::fprintf(stderr, "\nthe process ended inside %s\n", running_test);
    std::fflush(nullptr);
    _exit(1);
}

[[maybe_unused]] const bool installed = [] {
    test_process = getpid();
    // The listener list owns the listener; the handler reads only the two variables above.
    ::testing::UnitTest::GetInstance()->listeners().Append(new RunningTest);
    std::atexit(refuse_exit_inside_a_test);
    return true;
}();

// A forked child that takes the guard over, as if it were the test process, and ends through
// exit in the middle of this test.
TEST(ExitGuard, AnExitInsideATestEndsWithStatusOne) {
    const auto outcome = testing_support::run_in_child([] {
        test_process = getpid();
        dup2(STDOUT_FILENO, STDERR_FILENO);
        std::exit(0);
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.exit_status, 1);
    EXPECT_EQ(outcome.output,
              "\nthe process ended inside ExitGuard.AnExitInsideATestEndsWithStatusOne\n");
}

}  // namespace

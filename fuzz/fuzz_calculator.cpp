// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Fuzz target: the whole calculator run with arbitrary bytes as its standard input.
//
// Each input runs in a forked child through the program's own entry, console::run_calculator()
// (the output check included), with standard input read from the bytes and standard output
// thrown away. The program ends with exit status 0 on every path, the error reports
// included, so any other status, a signal or the time limit stops the run with a trap.
//
// The child's coverage counters are copied back into the parent's when it ends, so libFuzzer
// sees what the child ran.
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "console/run.hpp"
#include "coverage_counters.hpp"

namespace {

// A hang, not a slow run: an input runs in milliseconds alone, and a loaded machine may take
// seconds to start the child; libFuzzer's own limit (fuzz/run.sh) is 25 s.
constexpr unsigned child_time_limit_seconds = 20;

// The counters of this process, and the same number of bytes shared with every child.
std::span<std::uint8_t> counters;
std::uint8_t* shared_counters = nullptr;

void fail(const char* what, int value) {
    std::fprintf(stderr, "fuzz_calculator: %s %d\n", what, value);
    __builtin_trap();
}

// Runs in the child at exit, before the handlers inherited from the parent (libFuzzer's
// among them, which would take any exit for a fault of the target): flushes the streams,
// hands the counters over and ends with the program's status.
void finish_child(int status, void*) {
    std::fflush(nullptr);
    if (shared_counters != nullptr) {
        std::memcpy(shared_counters, counters.data(), counters.size());
    }
    _exit(status);
}

// Standard input from the bytes (a memory file), standard output to /dev/null.
void redirect_child_streams(const std::uint8_t* data, std::size_t size) {
    const int input = memfd_create("fuzz_calculator_input", 0);
    if (input < 0) _exit(125);
    for (std::size_t done = 0; done < size;) {
        const ssize_t n = write(input, data + done, size - done);
        if (n <= 0) _exit(125);
        done += static_cast<std::size_t>(n);
    }
    if (lseek(input, 0, SEEK_SET) != 0 || dup2(input, STDIN_FILENO) < 0) _exit(125);
    close(input);
    std::clearerr(stdin);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(125);
}

[[noreturn]] void run_child(const std::uint8_t* data, std::size_t size) {
    signal(SIGALRM, SIG_DFL);  // the parent's handler would not end the child
    alarm(child_time_limit_seconds);
    redirect_child_streams(data, size);
    on_exit(finish_child, nullptr);
    std::exit(console::run_calculator());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    counters = fuzz_support::coverage_counters();
    if (!counters.empty()) {
        void* map = mmap(nullptr, counters.size(), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) fail("mmap failed, errno", errno);
        shared_counters = static_cast<std::uint8_t*>(map);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) fail("fork failed, errno", errno);
    if (child == 0) run_child(data, size);

    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) fail("waitpid failed, errno", errno);
    }
    if (WIFSIGNALED(status)) fail("the program ended by signal", WTERMSIG(status));
    if (!WIFEXITED(status)) fail("the program ended without an exit status", status);
    if (WEXITSTATUS(status) != 0) fail("the program ended with status", WEXITSTATUS(status));
    if (shared_counters != nullptr) {
        std::memcpy(counters.data(), shared_counters, counters.size());
    }
    return 0;
}

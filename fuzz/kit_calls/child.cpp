// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "child.hpp"

#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "bignum/kit.hpp"
#include "failure.hpp"
#include "fuzz/coverage_counters.hpp"
#include "numbers.hpp"
#include "program.hpp"

namespace kit_calls {

namespace {

// A hang, not a slow run: an input runs in milliseconds alone, and a loaded machine may take
// seconds to start the child; libFuzzer's own limit (fuzz/run.sh) is 25 s.
constexpr unsigned child_time_limit_seconds = 20;

std::span<std::uint8_t> counters;
std::uint8_t* shared_counters = nullptr;

int report_output = -1;  // the child's standard output, read back at an expected exit

// Shared by the parent and its child: the input, and how the child ended.
constexpr std::size_t most_input_bytes = 65536;  // a program of most_calls calls reads fewer
struct SharedState {
    std::size_t size;
    bool ended_by_expected_report;
    std::uint8_t data[most_input_bytes];
};
SharedState* shared = nullptr;

const char* error_message(int error) {
    switch (error) {
        case error_illegal_base:
            return "Illegal number base\n";
        case error_numbers_too_big:
            return "Numbers too big\n";
        default:
            return nullptr;
    }
}

// Runs in the child when a report ends it, before the handlers inherited from the parent:
// the report must be the one expected now, with exit status 0.
void finish_child(int status, void*) {
    std::fflush(nullptr);
    const char* message = error_message(expected_exit_error);
    if (message == nullptr) {
        std::fprintf(stderr, "fuzz_kit_calls: call %d: the process ended, status %d\n", call_number,
                     status);
        _exit(100);
    }
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    for (off_t at = 0; (n = pread(report_output, buffer, sizeof buffer, at)) > 0; at += n) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    if (status != 0 || output.find(message) == std::string::npos) {
        std::fprintf(stderr, "fuzz_kit_calls: call %d: not the report of error %d\n", call_number,
                     expected_exit_error);
        _exit(101);
    }
    if (shared_counters != nullptr) {
        std::memcpy(shared_counters, counters.data(), counters.size());
    }
    shared->ended_by_expected_report = true;
    _exit(0);
}

// One input in the child: a program from a start-up context of its own, its numbers
// released at the end (its contexts stay, as the kit keeps them).
void run_input(const std::uint8_t* data, std::size_t size) {
    std::fflush(stdout);
    if (ftruncate(report_output, 0) != 0 || lseek(report_output, 0, SEEK_SET) != 0) _exit(125);
    alarm(child_time_limit_seconds);
    if (!counters.empty()) std::memset(counters.data(), 0, counters.size());
    contexts_built = 0;
    expected_exit_error = 0;
    call_number = 0;
    run_program(data, size);
    for (Slot& slot : slots) {
        freenum(slot.number);
        slot = Slot{};
    }
    alarm(0);
    if (shared_counters != nullptr) {
        std::memcpy(shared_counters, counters.data(), counters.size());
    }
}

// The child: runs the inputs the parent hands over (a byte on `requests` for each) and
// answers each with a byte on `answers`: 1, or 2 when it ends after this input.
[[noreturn]] void run_child(int requests, int answers) {
    // The parent's handlers would not end the child (SIGALRM) or would take the child for
    // the fuzzing process (a trap, a sanitizer report), and write the input the child was
    // forked with as the failing one: the parent reports the end and writes the input.
    __sanitizer_set_death_callback(nullptr);
    signal(SIGALRM, SIG_DFL);
    signal(SIGILL, SIG_DFL);
    signal(SIGABRT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    // Standard output (the kit's error reports) into a memory file, read back at an exit.
    report_output = memfd_create("fuzz_kit_calls_output", 0);
    if (report_output < 0 || dup2(report_output, STDOUT_FILENO) < 0) _exit(125);
    on_exit(finish_child, nullptr);
    for (;;) {
        char request = 0;
        if (read(requests, &request, 1) != 1) _exit(0);
        run_input(shared->data, shared->size);
        const char answer = kept_context_bytes > most_kept_context_bytes ? 2 : 1;
        if (write(answers, &answer, 1) != 1) _exit(0);
        if (answer == 2) _exit(0);
    }
}

pid_t child = 0;
int child_requests = -1;  // the parent's ends of the two pipes
int child_answers = -1;

void start_child() {
    int requests[2];
    int answers[2];
    if (pipe(requests) != 0 || pipe(answers) != 0) fail_parent("pipe failed, errno", errno);
    std::fflush(nullptr);
    child = fork();
    if (child < 0) fail_parent("fork failed, errno", errno);
    if (child == 0) {
        close(requests[1]);
        close(answers[0]);
        run_child(requests[0], answers[1]);
    }
    close(requests[0]);
    close(answers[1]);
    child_requests = requests[1];
    child_answers = answers[0];
}

// Waits for the child that has ended or is ending; it must end with status 0.
void end_child() {
    close(child_requests);
    close(child_answers);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) fail_parent("waitpid failed, errno", errno);
    }
    child = 0;
    if (WIFSIGNALED(status)) fail_parent("the program ended by signal", WTERMSIG(status));
    if (!WIFEXITED(status)) fail_parent("the program ended without an exit status", status);
    if (WEXITSTATUS(status) != 0) fail_parent("the program ended with status", WEXITSTATUS(status));
}

}  // namespace

void share_with_children() {
    counters = fuzz_support::coverage_counters();
    if (!counters.empty()) {
        void* map = mmap(nullptr, counters.size(), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) fail_parent("mmap failed, errno", errno);
        shared_counters = static_cast<std::uint8_t*>(map);
    }
    void* state = mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (state == MAP_FAILED) fail_parent("mmap failed, errno", errno);
    shared = static_cast<SharedState*>(state);
    signal(SIGPIPE, SIG_IGN);  // a child that has ended is found by the answer's read
}

void run_in_child(const std::uint8_t* data, std::size_t size) {
    shared->size = std::min(size, most_input_bytes);
    std::memcpy(shared->data, data, shared->size);
    shared->ended_by_expected_report = false;
    if (child == 0) start_child();
    const char request = 1;
    char answer = 0;
    ssize_t n = write(child_requests, &request, 1);
    if (n == 1) {
        while ((n = read(child_answers, &answer, 1)) < 0 && errno == EINTR) {
        }
    }
    if (n != 1 || answer == 2) {
        // The child has ended: after a report it expected, or once it kept enough contexts.
        end_child();
        if (n != 1 && !shared->ended_by_expected_report) {
            fail_parent("the program ended without answering, input bytes", static_cast<int>(size));
        }
    }
    if (shared_counters != nullptr) {
        std::memcpy(counters.data(), shared_counters, counters.size());
    }
}

}  // namespace kit_calls

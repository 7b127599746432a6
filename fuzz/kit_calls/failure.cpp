// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "failure.hpp"

#include <cstdio>

namespace kit_calls {

// Writes one line about a failure to standard error and then traps; check goes through fail, which
// adds the number and routine of the current call, while fail_parent prints just its text and
// value.
[[noreturn]] void fail(const char* what, int value) {
    std::fprintf(stderr, "fuzz_kit_calls: call %d (%s): %s", call_number, call_name, what);
    // A negative value, the default, prints nothing, so a value of 0 still shows.
    if (value >= 0) std::fprintf(stderr, " (%d)", value);
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    __builtin_trap();
}

void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

void fail_parent(const char* what, int value) {
    std::fprintf(stderr, "fuzz_kit_calls: %s %d\n", what, value);
    __builtin_trap();
}

}  // namespace kit_calls

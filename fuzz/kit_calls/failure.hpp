// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// How a finding of fuzz_kit_calls is reported: the call that found it, and a trap.
#pragma once

namespace kit_calls {

inline int call_number = 0;         // the call being checked, for the failure message
inline const char* call_name = "";  // its routine

// A call that broke a rule of the model: its number, its routine and `what` (with `value`
// when it is not negative) on standard error, then a trap.
[[noreturn]] void fail(const char* what, int value = -1);
void check(bool holds, const char* what);

// A failure of the machinery itself (pipes, fork, memory) or of a child as the parent sees
// it: `what` and `value`, then a trap.
void fail_parent(const char* what, int value);

}  // namespace kit_calls

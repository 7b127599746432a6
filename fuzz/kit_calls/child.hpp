// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The parent and the child of fuzz_kit_calls: the programs run in a forked child that serves
// input after input (see fuzz_kit_calls.cpp for why), handed over in shared memory, with the
// child's coverage counters handed back the same way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kit_calls {

// The error whose report may end the child now (0: none may).
inline int expected_exit_error = 0;

// Once, in the fuzzing process before the first input: the memory it shares with its
// children.
void share_with_children();

// Runs one input in the child (a new one when none is running) and takes back its coverage
// counters; traps on a finding of the child, or when it ended otherwise than it must.
void run_in_child(const std::uint8_t* data, std::size_t size);

}  // namespace kit_calls

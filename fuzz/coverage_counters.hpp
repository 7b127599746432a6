// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The coverage counters that libFuzzer reads after each input (its inline 8-bit counters), so
// that a target running its input in a forked child can hand the child's counts back.
#pragma once

#include <cstdint>
#include <span>

namespace fuzz_support {

// Every counter of the instrumented code; empty in a build without them.
std::span<std::uint8_t> coverage_counters();

}  // namespace fuzz_support

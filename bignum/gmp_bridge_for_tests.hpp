// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Helpers of the bridge (gmp_bridge.hpp) for the tests, the benchmarks and the machine checks
// alone: no file of the kit or the console includes this header but gmp_bridge.cpp, which
// defines them (the test kit_writes_stay_in_the_kit checks it).
#pragma once

#include <cstdint>

#include "gmp_bridge.hpp"

namespace bignum::kernel {

// words_for_bits' log2, for tests of its exactness: floor(log2(radix) * 2^41) for 2 <= radix
// < 2^32, never above the true value; and the squaring beneath it, (m * m) >> 62 for
// m < 2^63 whose shifted square is below 2^64.
std::uint64_t radix_log2_below(std::uint64_t radix);
std::uint64_t square_shifted_62(std::uint64_t m);

// Round trip through a GMP integer, for tests of the conversions: out = a, in a's radix, out
// having room for a's words (asserted). Returns its length.
int round_trip_magnitude(Words a, Output out);

}  // namespace bignum::kernel

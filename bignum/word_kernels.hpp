// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Word-level kernels of the kit's linear arithmetic in radix 10^9, with a vector form where
// the processor has one. Callers check the kit's rules first.
#pragma once

#include <cassert>
#include <cstdint>

#include "words.hpp"

namespace bignum::kernel {

inline constexpr std::uint64_t decimal_radix = 1000000000u;

namespace detail {
// The fastest form, over the words multiply_decimal_words unwraps (word_kernels.cpp).
std::uint64_t multiply_decimal_words_fastest(const std::uint32_t* a, int length, std::uint64_t k,
                                             std::uint32_t* r);
}  // namespace detail

// The first a.length() words of r = a * k, for a in radix 10^9 and 0 <= k <= 2^31, r having
// room for them (asserted, as are the radix and k). Returns the carry beyond the top word. r
// may start where a does. Picks the fastest form the processor runs, probed on the first call.
// Inline: the factorial's loop calls it once a factor, with its operands in registers.
inline std::uint64_t multiply_decimal_words(Words a, std::uint64_t k, Output r) {
    assert(a.radix() == decimal_radix && k <= (std::uint64_t{1} << 31) && a.length() <= r.room() &&
           same_start_or_apart(a, r));
    return detail::multiply_decimal_words_fastest(a.data(), a.length(), k, r.words());
}

// Its forms, one by one, are for the tests and benchmarks alone: word_kernels_for_tests.hpp.

}  // namespace bignum::kernel

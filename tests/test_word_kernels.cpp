// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "bignum/word_kernels_for_tests.hpp"
#include "words_for_tests.hpp"

namespace {

using namespace bignum::kernel;

// Schoolbook with one carry chain: the plain reference.
std::uint64_t reference(const std::vector<std::uint32_t>& a, std::uint64_t k,
                        std::vector<std::uint32_t>& r) {
    std::uint64_t carry = 0;
    r.resize(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::uint64_t t = a[i] * k + carry;
        r[i] = static_cast<std::uint32_t>(t % decimal_radix);
        carry = t / decimal_radix;
    }
    return carry;
}

TEST(DecimalWordKernels, EveryFormMatchesTheCarryChain) {
    const unsigned seed = 1776;
    std::mt19937_64 random(seed);
    // 2^21 - 1, 2^21 and 2^21 + 1 at the vector forms' limit (they take k below 2^21)
    const std::uint64_t multipliers[] = {
        0,       1,       2,         3,          999,        1776,       999999,     2097151,
        2097152, 2097153, 999999999, 1000000000, 1000000001, 2147483647, 2147483648u};
    const WordKernel forms[] = {WordKernel::portable, WordKernel::avx2, WordKernel::avx512};
    for (int round = 0; round < 3000; ++round) {
        const int length = 1 + static_cast<int>(random() % 70);  // vector bodies and tails
        std::vector<std::uint32_t> a(static_cast<std::size_t>(length));
        const int shape = static_cast<int>(random() % 4);
        for (auto& w : a) {
            // Random words, all nines, exact multiples of powers of ten, and zeros.
            w = shape == 0   ? static_cast<std::uint32_t>(random() % decimal_radix)
                : shape == 1 ? 999999999u
                : shape == 2
                    ? static_cast<std::uint32_t>(random() % 10) * 100000000u
                    : (random() % 3 == 0 ? 0u
                                         : static_cast<std::uint32_t>(random() % decimal_radix));
        }
        const std::uint64_t k = round % 3 == 0
                                    ? multipliers[random() % std::size(multipliers)]
                                    : random() % (std::uint64_t{1} << (1 + random() % 31));
        std::vector<std::uint32_t> expected;
        const std::uint64_t expected_carry = reference(a, k, expected);
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " round " << round << " k " << k);
        for (WordKernel form : forms) {
            if (!word_kernel_available(form)) continue;
            SCOPED_TRACE(::testing::Message() << "form " << static_cast<int>(form));
            std::vector<std::uint32_t> r(a.size());
            EXPECT_EQ(multiply_decimal_words_with(form, a.data(), length, k, r.data()),
                      expected_carry);
            EXPECT_EQ(r, expected);
            std::vector<std::uint32_t> in_place = a;
            EXPECT_EQ(
                multiply_decimal_words_with(form, in_place.data(), length, k, in_place.data()),
                expected_carry);
            EXPECT_EQ(in_place, expected);
        }
        std::vector<std::uint32_t> fastest(a.size());
        EXPECT_EQ(multiply_decimal_words(bignum::WordsForTests::of(a.data(), length, decimal_radix),
                                         k, bignum::WordsForTests::into(fastest.data(), length)),
                  expected_carry);
        EXPECT_EQ(fastest, expected);
    }
}

// The kit's probe against the compiler's, which also asks whether the operating system saves
// the YMM and ZMM state. A portable-kernel build, or another processor, has the portable form
// alone; the build of the forms over portable intrinsics has every form, on any processor.
TEST(DecimalWordKernels, AvailableFormsAreWhatTheProcessorRuns) {
#if defined(MQF_INTRINSICS_HEADER)
    const bool avx2 = true;
    const bool avx512 = true;
#elif defined(__x86_64__) && !defined(MQF_PORTABLE_KERNEL)
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    const bool avx512 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
#else
    const bool avx2 = false;
    const bool avx512 = false;
#endif
    const struct {
        WordKernel form;
        bool available;
    } cases[] = {
        {WordKernel::portable, true}, {WordKernel::avx2, avx2}, {WordKernel::avx512, avx512}};
    for (const auto& c : cases) {
        EXPECT_EQ(word_kernel_available(c.form), c.available)
            << "form " << static_cast<int>(c.form);
    }
}

// k^-1 mod 10^9 for k coprime to 10, by the extended Euclidean algorithm.
std::uint64_t inverse_mod_radix(std::uint64_t k) {
    std::int64_t r0 = static_cast<std::int64_t>(decimal_radix), r1 = static_cast<std::int64_t>(k);
    std::int64_t t0 = 0, t1 = 1;
    while (r1 != 0) {
        const std::int64_t q = r0 / r1;
        std::tie(r0, r1) = std::make_pair(r1, r0 - q * r1);
        std::tie(t0, t1) = std::make_pair(t1, t0 - q * t1);
    }
    const auto radix = static_cast<std::int64_t>(decimal_radix);
    return static_cast<std::uint64_t>((t0 % radix + radix) % radix);
}

// Words whose products with k land next to a multiple of 10^9, where a quotient taken in
// double precision would be off first: a = -k^-1 and a = k^-1 mod 10^9 (products one below
// and one above a multiple), and floor(m * 10^9 / k) and the word after it, for several m.
TEST(DecimalWordKernels, ProductsNextToMultiplesOfTheRadix) {
    // The largest multipliers of the vector forms (below 2^21) and the first ones past them.
    const std::uint64_t multipliers[] = {3,       7,       1777,      999999,    2097147,
                                         2097149, 2097151, 2097150,   2097152,   2097153,
                                         4194301, 4194303, 999999999, 2147483647};
    const WordKernel forms[] = {WordKernel::portable, WordKernel::avx2, WordKernel::avx512};
    for (std::uint64_t k : multipliers) {
        std::vector<std::uint32_t> a;
        if (k % 2 != 0 && k % 5 != 0) {
            const std::uint64_t inverse = inverse_mod_radix(k);
            ASSERT_EQ(inverse * k % decimal_radix, 1u);
            a.push_back(static_cast<std::uint32_t>(inverse));
            a.push_back(static_cast<std::uint32_t>(decimal_radix - inverse));
        }
        for (std::uint64_t m : {std::uint64_t{1}, std::uint64_t{2}, k / 3 + 1, k - 1, k / 2 + 1}) {
            const std::uint64_t word = m * decimal_radix / k;
            if (word + 1 >= decimal_radix) continue;
            a.push_back(static_cast<std::uint32_t>(word));
            a.push_back(static_cast<std::uint32_t>(word + 1));
        }
        a.push_back(999999999u);
        // Every word in every lane: the run is repeated at each offset of a 16-word window.
        std::vector<std::uint32_t> words;
        for (int shift = 0; shift < 8; ++shift) {
            for (std::size_t i = 0; i < 16; ++i)
                words.push_back(a[(i + static_cast<std::size_t>(shift)) % a.size()]);
        }
        std::vector<std::uint32_t> expected;
        const std::uint64_t expected_carry = reference(words, k, expected);
        for (WordKernel form : forms) {
            if (!word_kernel_available(form)) continue;
            SCOPED_TRACE(::testing::Message() << "k " << k << " form " << static_cast<int>(form));
            std::vector<std::uint32_t> r(words.size());
            EXPECT_EQ(multiply_decimal_words_with(form, words.data(),
                                                  static_cast<int>(words.size()), k, r.data()),
                      expected_carry);
            EXPECT_EQ(r, expected);
        }
    }
}

// The least first-pass word that must be carried, 10^9 itself, alone in its call (one word
// above it anywhere would start the carry pass over every word): 10^9 - 1, whose quotient is
// k - 1, then the word whose product leaves 10^9 - (k - 1), among zeros, at every position of
// the vector forms' blocks and of their tails.
TEST(DecimalWordKernels, AWordOfExactlyTheRadixIsCarried) {
    const WordKernel forms[] = {WordKernel::portable, WordKernel::avx2, WordKernel::avx512};
    for (std::uint64_t k : {3u, 7u, 1777u, 999999u, 2097151u}) {
        const std::uint64_t left = decimal_radix - (k - 1);
        const auto word = static_cast<std::uint32_t>(left * inverse_mod_radix(k) % decimal_radix);
        for (int length : {2, 8, 9, 16, 17, 24, 33}) {
            for (int at = 0; at + 1 < length; ++at) {
                std::vector<std::uint32_t> a(static_cast<std::size_t>(length), 0);
                a[static_cast<std::size_t>(at)] = 999999999u;
                a[static_cast<std::size_t>(at) + 1] = word;
                std::vector<std::uint32_t> expected;
                const std::uint64_t expected_carry = reference(a, k, expected);
                for (WordKernel form : forms) {
                    if (!word_kernel_available(form)) continue;
                    SCOPED_TRACE(::testing::Message() << "k " << k << " length " << length << " at "
                                                      << at << " form " << static_cast<int>(form));
                    std::vector<std::uint32_t> r(a.size());
                    EXPECT_EQ(multiply_decimal_words_with(form, a.data(), length, k, r.data()),
                              expected_carry);
                    EXPECT_EQ(r, expected);
                }
            }
        }
    }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <random>
#include <vector>

#include "bignum/context.hpp"
#include "bignum/gmp_bridge_for_tests.hpp"
#include "bignum/storage.hpp"
#include "words_for_tests.hpp"

namespace {

using namespace bignum;

// Magnitudes at the edges of a context's words: zero, one word, the largest word, every
// word at its largest up to the full capacity, and random words of every length class.
std::vector<std::vector<std::uint32_t>> edge_magnitudes(const NumberContext* ctx) {
    const std::uint32_t top = ctx->word_base == 0 ? 0xFFFFFFFFu : ctx->word_base - 1;
    const int capacity = ctx->capacity_words;
    std::vector<std::vector<std::uint32_t>> magnitudes = {
        {},     {1},        {top},
        {0, 1}, {top, top}, std::vector<std::uint32_t>(static_cast<std::size_t>(capacity), top)};
    std::vector<std::uint32_t> power(static_cast<std::size_t>(capacity), 0);
    power.back() = 1;
    magnitudes.push_back(power);
    std::mt19937 random(77);
    for (int length : {2, 3, 31, 32, 33, 64, 65, 66, 129, capacity - 1, capacity}) {
        if (length < 1 || length > capacity) continue;
        std::vector<std::uint32_t> words(static_cast<std::size_t>(length));
        for (auto& w : words) {
            w = static_cast<std::uint32_t>(ctx->word_base == 0 ? random()
                                                               : random() % ctx->word_base);
        }
        if (words.back() == 0) words.back() = 1;
        magnitudes.push_back(words);
    }
    return magnitudes;
}

TEST(GmpBridge, ConversionRoundTripsAtTheEdges) {
    struct Case {
        std::int32_t digits;
        std::uint32_t base;
    };
    const Case cases[] = {
        {400, 10}, {294903, 10}, {150, 0x80000000u}, {32767, 0}, {1000, 3}, {300, 0x7FFFFFFFu},
    };
    for (const auto& c : cases) {
        NumberContext* ctx = mirsys(c.digits, c.base);
        SCOPED_TRACE(::testing::Message()
                     << "word base " << ctx->word_base << ", capacity " << ctx->capacity_words);
        for (const auto& words : edge_magnitudes(ctx)) {
            std::vector<std::uint32_t> out(words.size() + 1, 0xDEADBEEFu);
            const int length = kernel::round_trip_magnitude(
                WordsForTests::of(words.data(), static_cast<int>(words.size()), word_radix(ctx)),
                WordsForTests::into(out.data(), static_cast<int>(out.size())));
            ASSERT_EQ(length, static_cast<int>(words.size()));
            EXPECT_EQ(out.back(), 0xDEADBEEFu);  // nothing written above the top word
            out.resize(words.size());
            EXPECT_EQ(out, words);
        }
    }
}

TEST(GmpBridge, KernelsOnWholeWords) {
    const std::uint32_t a_words[] = {0xFFFFFFFFu, 0xFFFFFFFFu};  // 2^64 - 1
    const std::uint32_t b_words[] = {0xFFFFFFFFu};               // 2^32 - 1
    const Words a = WordsForTests::of(a_words, 2, std::uint64_t{1} << 32);
    const Words b = WordsForTests::of(b_words, 1, std::uint64_t{1} << 32);
    std::uint32_t product[3] = {};
    ASSERT_EQ(kernel::multiply_magnitudes(a, b, WordsForTests::into(product, 3)), 3);
    // (2^64 - 1)(2^32 - 1) = 2^96 - 2^64 - 2^32 + 1
    EXPECT_EQ(product[0], 1u);
    EXPECT_EQ(product[1], 0xFFFFFFFFu);
    EXPECT_EQ(product[2], 0xFFFFFFFEu);
    std::uint32_t q[2] = {};
    std::uint32_t r[1] = {};
    int lq = 0;
    int lr = 0;
    EXPECT_TRUE(kernel::divide_magnitudes(a, b, ReservationForTests(q, 2), &lq,
                                          ReservationForTests(r, 1), &lr));
    EXPECT_EQ(lq, 2);  // 2^32 + 1, remainder 0
    EXPECT_EQ(q[0], 1u);
    EXPECT_EQ(q[1], 1u);
    EXPECT_EQ(lr, 0);
}

// GMP's integers take their storage from the kit's one path, where running out of memory
// is reported as error 8 (and where the fault sweep refuses requests).
TEST(GmpBridge, GmpTakesItsStorageFromTheKit) {
    mirsys(5000, 10);
    const std::vector<std::uint32_t> a(300, 999999999u);
    std::vector<std::uint32_t> product(600);
    const unsigned long before = storage_requests();
    const Words words = WordsForTests::of(a.data(), 300, 1000000000);
    kernel::multiply_magnitudes(words, words, WordsForTests::into(product.data(), 600));
    EXPECT_GT(storage_requests(), before);
}

// Bit length of radix^w for w = 0, 1, ... while it stays within `limit` bits, by repeated
// multiplication in 32-bit words.
std::vector<std::size_t> power_bit_lengths(std::uint64_t radix, std::size_t limit) {
    std::vector<std::size_t> lengths;
    std::vector<std::uint32_t> power = {1};
    for (;;) {
        const std::size_t length =
            32 * (power.size() - 1) + static_cast<std::size_t>(std::bit_width(power.back()));
        if (length > limit) return lengths;
        lengths.push_back(length);
        std::uint64_t carry = 0;
        for (auto& word : power) {
            const std::uint64_t t = word * radix + carry;  // below 2^64: radix <= 2^32
            word = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        for (; carry != 0; carry >>= 32) power.push_back(static_cast<std::uint32_t>(carry));
    }
}

// The words a magnitude of b bits needs step from w to w + 1 where b reaches the bit length
// of radix^w, and the bound grows with b: checked at each step, the bound is never below the
// need nor more than one above it, for every bit count up to `limit`.
void expect_bound_follows_need(std::uint64_t radix, std::size_t limit) {
    const auto lengths = power_bit_lengths(radix, limit);
    for (std::size_t w = 1; w < lengths.size(); ++w) {
        const int need = static_cast<int>(w);  // for lengths[w - 1] + 1 .. lengths[w] - 1 bits
        ASSERT_GE(kernel::words_for_bits(lengths[w], radix), need + 1) << "radix " << radix;
        ASSERT_LE(kernel::words_for_bits(lengths[w] - 1, radix), need + 1) << "radix " << radix;
    }
}

// The word counts the bridge assumes before its exact test of a result's room. Every word
// radix a context can have: the kit's own rule makes them from bases 2 to 65536, and every
// base above 46340 is its own word radix, so those are sampled, at the powers of two and
// next to them. The calculator's radix, 10^9, is followed to 2^17 bits and against the
// floating-point bound the bridge used before, which must give the same counts.
TEST(GmpBridge, WordBoundsNeverFallShortOfTheNeed) {
    NumberContext* ctx = mirsys(20, 10);
    std::vector<std::uint64_t> radices;
    for (std::uint32_t base = 2; base <= 65536; ++base) {
        set_digit_base(base);
        radices.push_back(word_radix(ctx));
    }
    for (int k = 16; k <= 31; ++k) {
        const std::uint64_t power = std::uint64_t{1} << k;
        radices.insert(radices.end(), {power - 1, power, power + 1});
    }
    for (const std::uint64_t radix : radices) expect_bound_follows_need(radix, 2048);
    EXPECT_EQ(kernel::words_for_bits(0, 1000000000), 0);
    EXPECT_EQ(kernel::words_for_bits(64, std::uint64_t{1} << 32), 2);
    EXPECT_EQ(kernel::words_for_bits(65, std::uint64_t{1} << 32), 3);

    const std::uint64_t decimal = 1000000000;
    expect_bound_follows_need(decimal, std::size_t{1} << 17);
    for (std::size_t bits = 1; bits < std::size_t{1} << 22; ++bits) {
        const int before = static_cast<int>(static_cast<double>(bits) / std::log2(1e9) + 1e-9) + 1;
        ASSERT_EQ(kernel::words_for_bits(bits, decimal), before) << bits << " bits";
    }
}

// The word-count bound rests on a log2 taken from below, which its comment states exact:
// floor(log2(radix) * 2^41). Against values worked out apart from the kit (python3's decimal
// logarithms to 80 digits) for radices of every kind: small, powers of two, the calculator's
// 10^9, the other word bases' largest powers and the ends of the range. The squaring beneath
// it, against (m * m) >> 62 worked out the same way, at a mantissa of 1, where a square just
// passes 2, at the largest m, and where the low halves' sum carries into the high word.
TEST(GmpBridge, Log2BelowIsExact) {
    const struct {
        std::uint64_t radix;
        std::uint64_t log2;  // floor(log2(radix) * 2^41)
    } logs[] = {
        {2, std::uint64_t{1} << 41},
        {3, 3485369398263u},
        {7, 6173438760193u},
        {10, 7304997133928u},
        {36, 11368785307631u},
        {62, 13093416154662u},
        {46341, 34084863883263u},
        {1000000000, 65744974205359u},
        {1162261467, 66222018567009u},   // 3^19
        {1977326743, 67907826362123u},   // 7^11
        {2146689000, 68168546755693u},   // 1290^3
        {2147395600, 68169590844398u},   // 46340^2
        {2147483648u, 68169720922112u},  // 2^31
        {2147483649u, 68169720923589u},
        {4294967295u, 70368744176925u},
    };
    for (const auto& c : logs) {
        EXPECT_EQ(kernel::radix_log2_below(c.radix), c.log2) << "radix " << c.radix;
    }
    const struct {
        std::uint64_t m;
        std::uint64_t square;  // (m * m) >> 62
    } squares[] = {
        {0x4000000000000000u, 0x4000000000000000u},  // 1 * 1
        {0x4000000000000001u, 0x4000000000000002u},
        {0x6000000000000000u, 0x9000000000000000u},  // 1.5^2, no low half
        {0x4000000180000000u, 0x4000000300000009u},
        {0x5A827999FCEF3242u, 0x7FFFFFFFFFFFFFFFu},  // just below sqrt(2)
        {0x5A827999FCEF3243u, 0x8000000000000002u},  // just above
        {0x6A09E667F3BCC908u, 0xAFB0CCC06219B7B8u},
        {0x5555555555555555u, 0x71C71C71C71C71C6u},
        {0x7FFFFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFFCu},
    };
    for (const auto& c : squares) {
        EXPECT_EQ(kernel::square_shifted_62(c.m), c.square) << std::hex << "m " << c.m;
    }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <vector>

#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/text.hpp"
#include "block_for_tests.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::DecimalContext;
using testing_support::words_of;

using NumberTest = DecimalContext;

// Checks how a number is laid out in memory: a header with a sign bit and the numerator and
// denominator lengths, then magnitude words, lowest first, with unused words kept zero. Values are
// set through mirvar, set_to_int, cinstr and copy, and the raw header and words are read back. The
// last test writes them by hand to see which forms is_normalized accepts.
TEST_F(NumberTest, MirvarHoldsItsInitialValueInWords) {
    struct Case {
        std::int32_t initial;
        std::vector<std::uint32_t> words;
        bool negative;
    };
    // In word base 10^9, 2147483647 splits into 2 * 10^9 + 147483647. The smallest 32-bit integer
    // has a magnitude one larger, which no positive int32_t can hold.
    const Case cases[] = {
        {0, {}, false},
        {1, {1}, false},
        {-5, {5}, true},
        {999999999, {999999999}, false},
        {1000000000, {0, 1}, false},
        {2147483647, {147483647, 2}, false},
        {-2147483647 - 1, {147483648, 2}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.initial);
        BigNum x = mirvar(c.initial);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(numerator_length(x), static_cast<int>(c.words.size()));
        EXPECT_EQ(denominator_length(x), 0);
        EXPECT_EQ(is_negative(x), c.negative);
        EXPECT_EQ(words_of(x, 0, numerator_length(x)), c.words);
        EXPECT_TRUE(is_normalized(x));
        // The rest of the room is zero.
        for (int i = numerator_length(x); i < ctx->capacity_words; ++i)
            EXPECT_EQ(x->magnitude[i], 0u);
        freenum(x);
    }
}

TEST_F(NumberTest, MagnitudeIsTheLastWordsOfTheBlock) {
    BigNum x = mirvar(0);
    auto* end = reinterpret_cast<unsigned char*>(x) + ctx->bytes_per_number;
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(x->magnitude.get() + ctx->capacity_words),
              end);
    freenum(x);
}

// Base 0 uses whole 32-bit words, so a magnitude of 2^31 takes one word, 0x80000000, where base
// 10^9 needs two.
TEST_F(NumberTest, SetToIntUnderAWholeWordBase) {
    mirsys(10, 0);
    BigNum x = mirvar(-2147483647 - 1);
    EXPECT_EQ(x->header, sign_bit | 1u);
    EXPECT_EQ(x->magnitude[0], 0x80000000u);
    set_to_int(0x7FFFFFFF, x);
    EXPECT_EQ(x->header, 1u);
    EXPECT_EQ(x->magnitude[0], 0x7FFFFFFFu);
}

TEST_F(NumberTest, ClearingAndCopyingKeepUnusedWordsZero) {
    BigNum x = mirvar(0);
    BigNum y = mirvar(0);
    cinstr(x, "123456789012345678901234567");  // three words
    cinstr(y, "-1/3");
    ASSERT_EQ(numerator_length(x), 3);
    // x shrinks from three words to one, because -1/3 stores only the denominator 3; the two words
    // left over must be cleared.
    ASSERT_TRUE(copy(y, x));
    EXPECT_EQ(x->header, y->header);
    EXPECT_EQ(words_of(x, 0, 4), (std::vector<std::uint32_t>{3, 0, 0, 0}));
    set_to_zero(y);
    EXPECT_EQ(y->header, 0u);
    EXPECT_EQ(y->magnitude[0], 0u);
    set_to_zero(nullptr);
    freenum(nullptr);
    freenum(x);
    freenum(y);
}

TEST_F(NumberTest, NormalizedRule) {
    BigNum x = mirvar(0);
    struct Case {
        std::uint32_t header;
        std::vector<std::uint32_t> words;
        bool normalized;
    };
    const Case cases[] = {
        {0, {}, true},
        {sign_bit, {}, false},     // negative zero
        {1, {0}, false},           // leading zero word
        {1, {1000000000}, false},  // word not below word_base
        {2, {5, 1}, true},
        {0x10000u, {2}, true},      // 1/2, the numerator implied
        {0x10001u, {1, 2}, false},  // numerator 1 stored
        {0x10001u, {3, 1}, false},  // denominator 1
        {0x10001u | sign_bit, {3, 2}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.header);
        set_to_zero(x);
        // Words and header are written directly, so malformed values reach the check. In 0x10001
        // the low half counts one numerator word and the high half one denominator word, which
        // makes {3, 2} stand for 3/2.
        for (std::size_t i = 0; i < c.words.size(); ++i) writable_words(x)[i] = c.words[i];
        set_header_word(x, c.header);
        EXPECT_EQ(is_normalized(x), c.normalized);
    }
    set_to_zero(x);
    freenum(x);
}

}  // namespace

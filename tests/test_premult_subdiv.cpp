// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "bignum/arith.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "block_for_tests.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::DecimalContext;
using testing_support::parse;
using testing_support::written;

using MachineIntegerTest = DecimalContext;

// Checks premult and subdiv, which multiply and divide a big number by one signed 32-bit integer.
// Tables of worked cases cover signs, errors and the edge of the 45-word capacity, and repeat the
// successful calls with the result stored over the operand. Premult is then compared with a carry
// chain worked out in other word bases, and subdiv is checked by multiplying back and adding the
// remainder.
TEST_F(MachineIntegerTest, Premult) {
    struct Case {
        std::string x;
        std::int32_t k;
        std::string product;  // empty: error 3
    };
    // 1 followed by 396 nines is 2 * 10^396 - 1. Times 500000000 it is 10^405 - 500000000, which
    // just fits 405 digits; times 500000001 it passes 10^405 and overflows, although the top word
    // times k is only 500000001. The carry from the lower words decides.
    const Case cases[] = {
        {"7", 6, "42"},
        {"-7", 6, "-42"},
        {"7", -6, "-42"},
        {"-7", -6, "42"},
        {"7", 0, "0"},
        {"-7", 0, "0"},
        {"0", -6, "0"},
        {"123456789123456789", 1, "123456789123456789"},
        {"999999999", 999999999, "999999998000000001"},
        {"999999999", -2147483647 - 1, "-2147483645852516352"},
        {"1" + std::string(395, '0'), 2147483647, "2147483647" + std::string(395, '0')},
        {"1" + std::string(396, '0'), 2147483647, ""},  // 45 words and two more
        {std::string(405, '9'), 1, std::string(405, '9')},
        {std::string(405, '9'), 2, ""},
        // 45 words, the capacity, whose top word times k stays below 10^9: no carry out
        {"1" + std::string(396, '0'), 499999999, "499999999" + std::string(396, '0')},
        {"1" + std::string(396, '0'), 500000000, "5" + std::string(404, '0')},
        {"1" + std::string(396, '9'), 500000000, std::string(396, '9') + "500000000"},
        {"1" + std::string(396, '9'), 500000001, ""},  // 406 digits
        {"2" + std::string(396, '0'), 499999999, "999999998" + std::string(396, '0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.substr(0, 20) + " * " + std::to_string(c.k));
        BigNum x = parse(c.x);
        // z starts as 5 so that a product of zero has to overwrite something.
        BigNum z = mirvar(5);
        premult(x, c.k, z);
        EXPECT_EQ(ctx->error_code, c.product.empty() ? error_overflow : 0);
        ctx->error_code = 0;
        if (!c.product.empty()) {
            EXPECT_EQ(written(z), c.product);
            EXPECT_EQ(written(x), written(parse(c.x)));
            premult(x, c.k, x);  // in place
            EXPECT_EQ(written(x), c.product);
            EXPECT_TRUE(is_normalized(x));
        }
    }
    BigNum fraction = parse("1/2");
    BigNum z = mirvar(0);
    premult(fraction, 3, z);
    EXPECT_EQ(ctx->error_code, error_fraction_operand);
}

// premult in word bases other than 10^9, against one carry chain over the words written
// here: the words must go to the kernel of their own radix.
TEST(PremultInOtherWordBases, MatchesTheCarryChain) {
    struct Case {
        std::int32_t digits;
        std::uint32_t base;  // the context's digit base; its word base follows
    };
    // 46341 is the smallest integer whose square, 2147488281, exceeds 2^31 = 2147483648.
    const Case cases[] = {{150, 0x80000000u}, {64, 16}, {100, 3}, {100, 46341}, {100, 0x7FFFFFFFu}};
    const std::int32_t multipliers[] = {2,     3,          999999999,      1000000000,
                                        46341, 2147483647, -2147483647 - 1};
    std::mt19937 random(31);
    for (const auto& c : cases) {
        NumberContext* ctx = mirsys(c.digits, c.base);
        ctx->errors_as_codes = true;
        const std::uint64_t radix = word_radix(ctx);
        for (std::int32_t k : multipliers) {
            SCOPED_TRACE(::testing::Message() << "base " << c.base << ", k = " << k);
            BigNum x = mirvar(0);
            // Three words of headroom are enough: even at radix 46341 the multiplier, at most 2^31
            // in magnitude, is below 46341^2, so the product is at most two words longer than x.
            const int length = ctx->capacity_words - 3;
            for (int i = 0; i < length; ++i) {
                writable_words(x)[i] = static_cast<std::uint32_t>(random() % radix);
            }
            // A normalized number needs a nonzero top word, which the random fill doesn't
            // guarantee; the largest one also forces a carry out of the top.
            writable_words(x)[length - 1] = static_cast<std::uint32_t>(radix - 1);
            // The words were written directly, so the header must be given their count before
            // premult reads x.
            set_integer_length(x, length, false);
            // The one negative multiplier is -2^31, whose magnitude doesn't fit an int32_t, so it
            // is built in 64 bits instead of by negation.
            const std::uint64_t magnitude =
                k < 0 ? std::uint64_t{1} << 31 : static_cast<std::uint64_t>(k);
            std::vector<std::uint32_t> expected;
            std::uint64_t carry = 0;  // t < 2^32 * 2^31 + 2^63 / 46341
            // Runs past the end of x until the carry is spent; a final carry of radix or more
            // yields two extra words.
            for (int i = 0; i < length || carry != 0; ++i) {
                const std::uint64_t t =
                    std::uint64_t{i < length ? x->magnitude[i] : 0u} * magnitude + carry;
                expected.push_back(static_cast<std::uint32_t>(t % radix));
                carry = t / radix;
            }
            BigNum z = mirvar(0);
            premult(x, k, z);
            EXPECT_EQ(ctx->error_code, 0);
            EXPECT_EQ(is_negative(z), k < 0);
            EXPECT_EQ(testing_support::words_of(z, 0, numerator_length(z)), expected);
            EXPECT_TRUE(is_normalized(z));
        }
    }
}

TEST_F(MachineIntegerTest, Subdiv) {
    struct Case {
        std::string x;
        std::int32_t n;
        std::string quotient;
        std::int32_t remainder;
        int error;
    };
    // The quotient is cut toward zero and the remainder has x's sign: 7 / -2 gives -3 and 1, as -2
    // * -3 + 1 = 7. The divisor 1000000000 equals the word base, so it is one more than a single
    // word can hold.
    const Case cases[] = {
        {"7", 2, "3", 1, 0},
        {"-7", 2, "-3", -1, 0},
        {"7", -2, "-3", 1, 0},
        {"-7", -2, "3", -1, 0},
        {"-1", 2, "0", -1, 0},
        {"0", 5, "0", 0, 0},
        {"1000000000000000000", 1000000000, "1000000000", 0, 0},
        {"5", 0, "", 0, error_division_by_zero},
        {"1/2", 3, "", 0, error_fraction_operand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.substr(0, 20) + " / " + std::to_string(c.n));
        BigNum x = parse(c.x);
        BigNum q = mirvar(0);
        const std::int32_t r = subdiv(x, c.n, q);
        EXPECT_EQ(ctx->error_code, c.error);
        ctx->error_code = 0;
        if (c.error != 0) continue;
        EXPECT_EQ(r, c.remainder);
        EXPECT_EQ(written(q), c.quotient);
        EXPECT_EQ(subdiv(x, c.n, x), c.remainder);  // in place
        EXPECT_EQ(written(x), c.quotient);
    }
}

TEST_F(MachineIntegerTest, SubdivUndoesPremult) {
    // n * q + r = x with |r| < |n| and r of x's sign, for divisors at the word edges.
    const std::int32_t divisors[] = {
        1, 2, 3, 7, 999999999, 1000000000, 1000000001, 2147483647, -1, -999999937, -2147483647 - 1};
    const std::string values[] = {"1",
                                  "-1",
                                  std::string(405, '9'),
                                  "-" + std::string(405, '9'),
                                  "123456789012345678901234567890",
                                  "-1000000000"};
    for (const auto& value : values) {
        for (std::int32_t n : divisors) {
            SCOPED_TRACE(value.substr(0, 20) + " / " + std::to_string(n));
            BigNum x = parse(value);
            BigNum q = mirvar(0);
            BigNum back = mirvar(0);
            BigNum remainder = mirvar(0);
            const std::int32_t r = subdiv(x, n, q);
            // The absolute value of -2^31 would overflow 32 bits, hence the widening.
            EXPECT_LT(std::abs(static_cast<std::int64_t>(r)),
                      std::abs(static_cast<std::int64_t>(n)));
            EXPECT_TRUE(r == 0 || (r < 0) == is_negative(x));
            // For x = -1000000000 and n = 7, q is -142857142 and r is -6; q * n gives -999999994
            // and adding r restores x. The product is no larger in magnitude than x, so it stays
            // within the capacity.
            premult(q, n, back);
            set_to_int(r, remainder);
            add(back, remainder, back);
            EXPECT_EQ(written(back), value);
        }
    }
}

}  // namespace

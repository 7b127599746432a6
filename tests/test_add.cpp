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
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::DecimalContext;
using testing_support::parse;
using testing_support::storage_past_words_is_zero;
using testing_support::written;

// With n = 405 this is the largest magnitude the 400-digit test context holds, 45 words of nine
// digits, so one more unit has to overflow.
std::string nines(int n) {
    return std::string(static_cast<std::size_t>(n), '9');
}

// Decimal-string arithmetic, written without the kit, as the oracle.
int compare_digits(const std::string& a, const std::string& b) {
    // Neither string may carry leading zeros: the longer one counts as larger, so "007" would rank
    // above "10". Character order agrees with numeric order only at equal length.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

std::string add_digits(const std::string& a, const std::string& b) {
    std::string sum;
    int carry = 0;
    // A carry left after both strings run out buys one more pass: 999999999 + 1 writes nine zeros,
    // then a tenth pass writes the 1. Digits are gathered least significant first, hence the
    // reversal.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()) || carry; ++i) {
        int d = carry;
        if (i < a.size()) d += a[a.size() - 1 - i] - '0';
        if (i < b.size()) d += b[b.size() - 1 - i] - '0';
        sum += static_cast<char>('0' + d % 10);
        carry = d / 10;
    }
    std::reverse(sum.begin(), sum.end());
    return sum;
}

// a - b for a >= b.
std::string subtract_digits(const std::string& a, const std::string& b) {
    std::string difference;
    int borrow = 0;
    // d lies between -10 and 9, so adding 10 before the remainder keeps the digit non-negative.
    // For 1000000000 - 1, nine passes write 9 and the tenth writes 0; that leading zero is at the
    // back of the unreversed string and is dropped there, while a lone "0" is kept for equal
    // operands.
    for (std::size_t i = 0; i < a.size(); ++i) {
        int d = a[a.size() - 1 - i] - '0' - borrow;
        if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
        borrow = d < 0;
        difference += static_cast<char>('0' + (d + 10) % 10);
    }
    while (difference.size() > 1 && difference.back() == '0') difference.pop_back();
    std::reverse(difference.begin(), difference.end());
    return difference;
}

// Equal signs add the magnitudes. Unlike signs take the smaller magnitude from the larger, as
// subtract_digits requires, and keep the larger one's sign: -7 + 3 gives "-4". Zero is written
// without a minus, as the comparison with written needs.
std::string signed_sum(bool x_negative, const std::string& x, bool y_negative,
                       const std::string& y) {
    if (x_negative == y_negative) {
        const std::string sum = add_digits(x, y);
        return (x_negative && sum != "0" ? "-" : "") + sum;
    }
    const int order = compare_digits(x, y);
    if (order == 0) return "0";
    const bool negative = order > 0 ? x_negative : y_negative;
    return (negative ? "-" : "") + (order > 0 ? subtract_digits(x, y) : subtract_digits(y, x));
}

using AddTest = DecimalContext;

TEST_F(AddTest, SumsAndDifferences) {
    struct Case {
        std::string x, y, sum, difference;
    };
    // An empty sum or difference marks a call that must raise error_overflow. The long rows sit on
    // the 405-digit limit: two numbers of 405 digits may still add up to 405 digits, but 405 nines
    // plus 1 needs 406.
    const Case cases[] = {
        {"2", "3", "5", "-1"},
        {"-5", "5", "0", "-10"},
        {"-7", "3", "-4", "-10"},
        {"-7", "-3", "-10", "-4"},
        {"5", "8", "13", "-3"},
        {"-5", "-5", "-10", "0"},
        {"0", "7", "7", "-7"},
        {"0", "0", "0", "0"},
        {"999999999", "1", "1000000000", "999999998"},
        {"1000000000", "-1", "999999999", "1000000001"},
        {"1" + std::string(404, '0'), "1" + std::string(404, '0'), "2" + std::string(404, '0'),
         "0"},
        {nines(405), "1", "", nines(404) + "8"},
        {nines(405), "-1", nines(404) + "8", ""},
        {"-" + nines(405), nines(405), "0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.substr(0, 20) + " and " + c.y.substr(0, 20));
        BigNum x = parse(c.x);
        BigNum y = parse(c.y);
        BigNum z = mirvar(0);
        // The headers are recorded so that the end of the case can show that neither call altered
        // an operand's.
        const std::uint32_t x_header = x->header;
        const std::uint32_t y_header = y->header;
        add(x, y, z);
        EXPECT_EQ(ctx->error_code, c.sum.empty() ? error_overflow : 0);
        if (!c.sum.empty()) {
            EXPECT_EQ(written(z), c.sum);
        }
        // Checked after an overflow too: a refused call must still leave z well formed.
        EXPECT_TRUE(is_normalized(z));
        EXPECT_TRUE(storage_past_words_is_zero(z, ctx->capacity_words));
        // Cleared by hand so that the next check sees the error of subtract alone.
        ctx->error_code = 0;
        // z still holds the sum here. For 999999999 and 1 that is two words, while the difference
        // 999999998 needs one, so the storage check below proves that the second word was zeroed.
        subtract(x, y, z);
        EXPECT_EQ(ctx->error_code, c.difference.empty() ? error_overflow : 0);
        if (!c.difference.empty()) {
            EXPECT_EQ(written(z), c.difference);
        }
        EXPECT_TRUE(is_normalized(z));
        EXPECT_TRUE(storage_past_words_is_zero(z, ctx->capacity_words));
        ctx->error_code = 0;
        EXPECT_EQ(x->header, x_header);
        EXPECT_EQ(y->header, y_header);
    }
}

// Pairing each fraction, in either position, with an operand that fills the capacity shows that
// the fraction error is the one reported.
TEST_F(AddTest, RefusesFractionsBeforeTheCapacity) {
    for (const char* fraction : {"1/2", "-1/2", "3/4"}) {
        for (bool fraction_first : {true, false}) {
            BigNum x = parse(fraction_first ? fraction : nines(405));
            BigNum y = parse(fraction_first ? nines(405) : fraction);
            BigNum z = mirvar(0);
            add(x, y, z);
            EXPECT_EQ(ctx->error_code, error_fraction_operand);
            ctx->error_code = 0;
            subtract(x, y, z);
            EXPECT_EQ(ctx->error_code, error_fraction_operand);
            ctx->error_code = 0;
        }
    }
}

TEST_F(AddTest, ResultMayShareStorageWithAnOperand) {
    const char* values[] = {
        "0", "1", "-1", "999999999999999999", "-1000000000000000000", "123456789123456789123",
        "-5"};
    for (const char* a : values) {
        for (const char* b : values) {
            for (auto* routine : {&add, &subtract}) {
                SCOPED_TRACE(std::string(a) + (routine == &add ? " + " : " - ") + b);
                BigNum x = parse(a);
                BigNum y = parse(b);
                BigNum separate = mirvar(0);
                // The result in separate storage is the reference for the shared calls; its own
                // correctness is left to the other tests.
                routine(x, y, separate);
                const std::string expected = written(separate);
                routine(x, y, x);  // into the first
                EXPECT_EQ(written(x), expected);
                EXPECT_TRUE(is_normalized(x));
                EXPECT_TRUE(storage_past_words_is_zero(x, ctx->capacity_words));
                // x was overwritten by the call above, so the first operand has to be read again.
                BigNum u = parse(a);
                routine(u, y, y);  // into the second
                EXPECT_EQ(written(y), expected);
                BigNum w = parse(a);
                BigNum twice = mirvar(0);
                routine(w, w, twice);
                routine(w, w, w);  // all three the same, x - x and x + (-x) included
                EXPECT_EQ(written(w), written(twice));
                EXPECT_TRUE(storage_past_words_is_zero(w, ctx->capacity_words));
                for (BigNum n : {x, y, separate, u, w, twice}) freenum(n);
            }
        }
    }
}

TEST_F(AddTest, MatchesDecimalOracleOnRandomOperands) {
    const unsigned seed = 4051;
    // The fixed seed and the plain remainders, instead of library distributions, make a reported
    // round repeatable.
    std::mt19937 random(seed);
    // Lengths biased to word and capacity boundaries.
    const int lengths[] = {1, 8, 9, 10, 17, 18, 19, 200, 396, 404, 405};
    const auto random_digits = [&] {
        const int length = random() % 3 == 0 ? 1 + static_cast<int>(random() % 405)
                                             : lengths[random() % std::size(lengths)];
        std::string digits(static_cast<std::size_t>(length), '9');
        // One operand in four keeps its nines after the first digit, which makes long carry chains
        // common.
        if (random() % 4 != 0) {
            for (auto& d : digits) d = static_cast<char>('0' + random() % 10);
        }
        // A non-zero first digit gives the length compare_digits relies on, and rules out zero as
        // an operand.
        digits.front() = static_cast<char>('1' + random() % 9);
        return digits;
    };
    for (int round = 0; round < 2000; ++round) {
        const std::string a = random_digits();
        const std::string b = random_digits();
        const bool a_negative = random() % 2;
        const bool b_negative = random() % 2;
        BigNum x = parse((a_negative ? "-" : "") + a);
        BigNum y = parse((b_negative ? "-" : "") + b);
        BigNum z = mirvar(0);
        for (bool subtracting : {false, true}) {
            // x - y is computed as x + (-y): the inequality flips b's sign only when subtracting.
            const std::string expected = signed_sum(a_negative, a, subtracting != b_negative, b);
            subtracting ? subtract(x, y, z) : add(x, y, z);
            // The sign is removed so that only digits count towards the 405 limit.
            const std::string digits = expected[0] == '-' ? expected.substr(1) : expected;
            if (digits.size() > 405) {
                EXPECT_EQ(ctx->error_code, error_overflow) << "seed " << seed << " round " << round;
                ctx->error_code = 0;
            } else {
                ASSERT_EQ(written(z), expected) << "seed " << seed << " round " << round;
            }
        }
        for (BigNum n : {x, y, z}) freenum(n);
    }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Numbers whose words are in another word base than the current context's: every routine
// reads them at their value, in either direction (words of 2^32 read under a decimal context,
// words of 10^9 under one of 2^32), whatever their length: the same value gives the same
// outcome as in the current base, and only a result that does not fit is refused (error 3).
// No word kernel is handed a word at or above its radix. Also here: cbase, which rebuilds a
// number in the current word base, from each word base, into its source and beyond the capacity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/cbase.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/text.hpp"
#include "bignum/word_kernels_for_tests.hpp"
#include "block_for_tests.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::context_of;
using testing_support::parse;
using testing_support::written;

// A number of a base-16 context (words of 2^32), from its hexadecimal digits.
BigNum hex_number(const std::string& digits) {
    NumberContext* ctx = context_of(400, 16);
    ctx->io_base = 16;
    return parse(digits);
}

// A number of a 400-digit decimal context (words of 10^9).
BigNum decimal_number(const std::string& digits) {
    context_of(400, 10);
    return parse(digits);
}

// The value of an integer, from its words and the word base they are in: its decimal words
// (10^9 each, least significant first) built up by schoolbook multiplication, as 32-bit
// targets have no 128-bit type.
std::string value_of(const BigNumBlock* x) {
    constexpr std::uint64_t decimal_word = 1000000000;
    const std::uint64_t radix = radix_of_code(x->base_code);
    std::vector<std::uint64_t> decimal{0};
    for (int i = numerator_length(x) - 1; i >= 0; --i) {
        std::uint64_t carry = x->magnitude[i];
        for (std::uint64_t& word : decimal) {
            const std::uint64_t t = word * radix + carry;  // below 10^9 * 2^32 + 2^33
            word = t % decimal_word;
            carry = t / decimal_word;
        }
        for (; carry != 0; carry /= decimal_word) decimal.push_back(carry % decimal_word);
    }
    std::string text = std::to_string(decimal.back());
    for (auto word = decimal.rbegin() + 1; word != decimal.rend(); ++word) {
        const std::string digits = std::to_string(*word);
        text += std::string(9 - digits.size(), '0') + digits;
    }
    return (is_negative(x) ? "-" : "") + text;
}

// A number's header, base code and every word of its room.
std::vector<std::uint32_t> state_of(const BigNumBlock* x) {
    std::vector<std::uint32_t> state(x->magnitude.get(), x->magnitude.get() + x->room);
    state.push_back(x->header);
    state.push_back(x->base_code);
    return state;
}

// Operands a and b, made under one context; the call runs under another, current, one.
struct Operands {
    BigNum a;
    BigNum b;
    BigNum z;  // made under the current context
};

struct Case {
    const char* name;
    std::function<Operands()> make;  // makes the operands and the current context
    // The call; returns the number to check (none for a verdict), with the value expected.
    std::function<BigNum(Operands&, std::string&)> call;
    std::string expected;  // the value, or the verdict; empty for a refusal (error 3)
};

// Words of 2^32 read under a decimal context: a = 2^64 - 1, b = 7 * 257 * 6700417, which
// shares 257 * 6700417 with a.
Operands from_words_of_2_32() {
    Operands n{hex_number("FFFFFFFFFFFFFFFF"), hex_number("2CE7A3587"), nullptr};
    context_of(400, 10);
    n.z = mirvar(0);
    return n;
}

// Words of 10^9 read under a context of words of 2^32 (base 2, 44 words): a = 10^18,
// b = 123456789000.
Operands from_words_of_10_9() {
    Operands n{decimal_number("1000000000000000000"), decimal_number("123456789000"), nullptr};
    context_of(1408, 2);
    n.z = mirvar(0);
    return n;
}

// 2^61 - 1, a prime, each way.
Operands prime_from_words_of_2_32() {
    Operands n{hex_number("1FFFFFFFFFFFFFFF"), nullptr, nullptr};
    context_of(400, 10);
    return n;
}
Operands prime_from_words_of_10_9() {
    Operands n{decimal_number("2305843009213693951"), nullptr, nullptr};
    context_of(1408, 2);
    return n;
}

// 44 words of 2^32 - 1, beyond the decimal context's 405 digits, and 7.
Operands too_long_from_words_of_2_32() {
    Operands n{hex_number(std::string(44 * 8, 'F')), hex_number("7"), nullptr};
    context_of(400, 10);
    n.z = mirvar(0);
    return n;
}

// 10^9 from words of 2^32, and from words of 10^9 under the current decimal context.
Operands ten_9_both_ways() {
    Operands n{hex_number("3B9ACA00"), nullptr, nullptr};
    context_of(400, 10);
    n.b = parse("1000000000");
    return n;
}

// Zero made under a context of words of 2^32, read under a decimal one, and 5 made there.
Operands zero_from_words_of_2_32() {
    Operands n{nullptr, nullptr, nullptr};
    context_of(400, 16);
    n.a = mirvar(0);
    context_of(400, 10);
    n.b = parse("5");
    n.z = mirvar(0);
    return n;
}

// A prime read in a context of words of 2^32, which stays current.
Operands same_words_primes() {
    NumberContext* ctx = context_of(100, 16);
    ctx->io_base = 10;
    return {parse("1358108224722162911"), nullptr, nullptr};
}

// X and 1 - X, X = 123456789012345678901234567890123456789012345678901234567891, made under
// mirsys(100, base), then a context of 3 words (20 digits) current.
Operands x_and_one_minus_x(std::uint32_t base) {
    NumberContext* ctx = context_of(100, base);
    ctx->io_base = 10;
    Operands n{parse("123456789012345678901234567890123456789012345678901234567891"),
               parse("-123456789012345678901234567890123456789012345678901234567890"), nullptr};
    context_of(20, 10);
    n.z = mirvar(0);
    return n;
}

// x of `x_digits` nines over y of `y_digits` nines (7 for one digit), made under a 200-digit
// decimal context, then one of 3 words current.
Operands long_division(std::size_t x_digits, std::size_t y_digits) {
    context_of(200, 10);
    Operands n{parse(std::string(x_digits, '9')),
               parse(y_digits == 1 ? "7" : std::string(y_digits, '9')), nullptr};
    context_of(20, 10);
    return n;
}

BigNum add_call(Operands& n, std::string&) {
    add(n.a, n.b, n.z);
    return n.z;
}
BigNum subtract_call(Operands& n, std::string&) {
    subtract(n.a, n.b, n.z);
    return n.z;
}
BigNum multiply_call(Operands& n, std::string&) {
    multiply(n.a, n.b, n.z);
    return n.z;
}
BigNum egcd_call(Operands& n, std::string&) {
    egcd(n.a, n.b, n.z);
    return n.z;
}
BigNum premult_call(Operands& n, std::string&) {
    premult(n.a, 3, n.z);
    return n.z;
}

const Case cases[] = {
    // Words of 2^32 under words of 10^9.
    {"add, 2^32 to 10^9", from_words_of_2_32, add_call, "18446744085763601798"},
    {"subtract, 2^32 to 10^9", from_words_of_2_32, subtract_call, "18446744061655501432"},
    {"multiply, 2^32 to 10^9", from_words_of_2_32, multiply_call, "222357978777452786133638695545"},
    {"divide: the quotient, 2^32 to 10^9", from_words_of_2_32,
     [](Operands& n, std::string&) {
         divide(n.a, n.b, n.z);
         return n.z;
     },
     "1530335762"},
    {"divide: the remainder left in the dividend, 2^32 to 10^9", from_words_of_2_32,
     [](Operands& n, std::string&) {
         divide(n.a, n.b, n.z);
         return n.a;
     },
     "1722007169"},
    {"divide into the dividend, 2^32 to 10^9", from_words_of_2_32,
     [](Operands& n, std::string&) {
         divide(n.a, n.b, n.a);
         return n.a;
     },
     "1530335762"},
    {"egcd, 2^32 to 10^9", from_words_of_2_32, egcd_call, "1722007169"},
    {"egcd with a zero, 2^32 to 10^9", from_words_of_2_32,
     [](Operands& n, std::string&) {
         egcd(n.a, n.z, n.z);
         return n.z;
     },
     "18446744073709551615"},
    {"premult, 2^32 to 10^9", from_words_of_2_32, premult_call, "55340232221128654845"},
    {"premult in place, 2^32 to 10^9", from_words_of_2_32,
     [](Operands& n, std::string&) {
         premult(n.a, -3, n.a);
         return n.a;
     },
     "-55340232221128654845"},
    {"isprime, 2^32 to 10^9", prime_from_words_of_2_32,
     [](Operands& n, std::string& verdict) {
         verdict = std::to_string(isprime(n.a));
         return nullptr;
     },
     "1"},
    {"otnum, 2^32 to 10^9", from_words_of_2_32,
     [](Operands& n, std::string& text) {
         text = written(n.a);
         return nullptr;
     },
     "18446744073709551615"},
    // Words of 10^9 under words of 2^32.
    {"add: 10^18 doubled, 10^9 to 2^32", from_words_of_10_9,
     [](Operands& n, std::string&) {
         add(n.a, n.a, n.z);
         return n.z;
     },
     "2000000000000000000"},
    {"subtract, 10^9 to 2^32", from_words_of_10_9, subtract_call, "999999876543211000"},
    {"multiply, 10^9 to 2^32", from_words_of_10_9, multiply_call, "123456789000000000000000000000"},
    {"divide: the quotient, 10^9 to 2^32", from_words_of_10_9,
     [](Operands& n, std::string&) {
         divide(n.a, n.b, n.z);
         return n.z;
     },
     "8100000"},
    {"divide: the remainder left in the dividend, 10^9 to 2^32", from_words_of_10_9,
     [](Operands& n, std::string&) {
         divide(n.a, n.b, n.z);
         return n.a;
     },
     "9100000000"},
    {"egcd, 10^9 to 2^32", from_words_of_10_9, egcd_call, "1000"},
    {"premult, 10^9 to 2^32", from_words_of_10_9, premult_call, "3000000000000000000"},
    {"isprime, 10^9 to 2^32", prime_from_words_of_10_9,
     [](Operands& n, std::string& verdict) {
         verdict = std::to_string(isprime(n.a));
         return nullptr;
     },
     "1"},
    {"otnum, 10^9 to 2^32", from_words_of_10_9,
     [](Operands& n, std::string& text) {
         text = written(n.a);
         return nullptr;
     },
     "110111100000101101101011001110100111011001000000000000000000"},
    // A value beyond the current context: refused, every number as it was.
    {"add of a value beyond the context", too_long_from_words_of_2_32, add_call, ""},
    {"subtract of a value beyond the context", too_long_from_words_of_2_32,
     [](Operands& n, std::string&) {
         subtract(n.b, n.a, n.z);
         return n.z;
     },
     ""},
    {"divide of a value beyond the context", too_long_from_words_of_2_32,
     [](Operands& n, std::string&) {
         divide(n.a, n.b, n.z);
         return n.z;
     },
     ""},
    // Read at its value: a result that fits is given. 2^1408 - 1 = 1 mod 7.
    {"egcd of a value beyond the context", too_long_from_words_of_2_32, egcd_call, "1"},
    {"isprime of a value beyond the context", too_long_from_words_of_2_32,
     [](Operands& n, std::string&) {
         isprime(n.a);
         return nullptr;
     },
     ""},
    {"otnum of a value beyond the context", too_long_from_words_of_2_32,
     [](Operands& n, std::string& text) {
         text = written(n.a);
         return nullptr;
     },
     "708327160390607875750193719983997033723704207275202404427293525213302144948767203775307727997"
     "654049413872576823449581923017869961548252344452521732645188529508379490335499523685994981415"
     "886110633979349842752040328556350469743750615379487348456157375916387673417182562276762095792"
     "487836796918500935838412942423651429395645785850558226310257015625779676404936185405311486932"
     "2098725721757629614488965634874516982012228724064255"},
    // The routines that read words without asking their base: 10^9 from words of 2^32.
    {"compare with the same value of the current base", ten_9_both_ways,
     [](Operands& n, std::string& order) {
         order = std::to_string(compare(n.a, n.b)) + std::to_string(compare(n.b, n.a));
         return nullptr;
     },
     "00"},
    {"digit_count", ten_9_both_ways,
     [](Operands& n, std::string& count) {
         count = std::to_string(digit_count(n.a));
         return nullptr;
     },
     "10"},
    {"digit_at: the tenth digit and the first", ten_9_both_ways,
     [](Operands& n, std::string& digits) {
         digits = std::to_string(digit_at(n.a, 10)) + std::to_string(digit_at(n.a, 1));
         return nullptr;
     },
     "10"},
    // The modulus of the rounds is matched by value: 1358108224722162911 in words of 2^32 has
    // the words of 316209212488232159 in words of 10^9, and both are prime.
    {"isprime, then set_digit_base and isprime of a number of the same words", same_words_primes,
     [](Operands& n, std::string& verdicts) {
         verdicts = std::to_string(isprime(n.a));
         set_digit_base(10);
         BigNum other = parse("316209212488232159");
         verdicts += std::to_string(isprime(other));
         verdicts += std::to_string(isprime(n.a));
         return nullptr;
     },
     "111"},
    // 0 / d = 0, written with the current word base's code, as every result is.
    {"fpack(0, 5), 0 from words of 2^32", zero_from_words_of_2_32,
     [](Operands& n, std::string&) {
         fpack(n.a, n.b, n.z);
         return n.z;
     },
     "0"},
    // One value, one outcome: X + (1 - X) under a 3-word context, X of 60 digits.
    {"add(X, 1 - X), X from words of 2^32", [] { return x_and_one_minus_x(16); }, add_call, "1"},
    {"add(X, 1 - X), X from words of 10^9", [] { return x_and_one_minus_x(10); }, add_call, "1"},
    // divide(x, y, x): the remainder goes nowhere and is never refused, whatever its length;
    // only a quotient that does not fit x is (3-word context, numbers made under a larger one).
    {"divide(x, y, x): 5-word x by 6-word y", [] { return long_division(45, 54); },
     [](Operands& n, std::string&) {
         divide(n.a, n.b, n.a);
         return n.a;
     },
     "0"},
    {"divide(x, y, x): 10-word x by 12-word y", [] { return long_division(90, 108); },
     [](Operands& n, std::string&) {
         divide(n.a, n.b, n.a);
         return n.a;
     },
     "0"},
    {"divide(x, y, x): a quotient of 10 words", [] { return long_division(90, 1); },
     [](Operands& n, std::string&) {
         divide(n.a, n.b, n.a);
         return n.a;
     },
     ""},
};

TEST(ForeignWords, EveryRoutineReadsItsOperandsAtTheirValue) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Operands n = c.make();
        NumberContext* ctx = current_context();
        std::vector<std::vector<std::uint32_t>> before;
        for (BigNum x : {n.a, n.b, n.z}) {
            if (x != nullptr) before.push_back(state_of(x));
        }
        std::string answer;
        const BigNum result = c.call(n, answer);
        EXPECT_EQ(ctx->trace_depth, 0);
        if (c.expected.empty()) {
            EXPECT_EQ(ctx->error_code, error_overflow);
            std::vector<std::vector<std::uint32_t>> after;
            for (BigNum x : {n.a, n.b, n.z}) {
                if (x != nullptr) after.push_back(state_of(x));
            }
            EXPECT_TRUE(after == before) << "a refused call changed a number";
            continue;
        }
        EXPECT_EQ(ctx->error_code, 0);
        if (result == nullptr) {
            EXPECT_EQ(answer, c.expected);
            continue;
        }
        EXPECT_EQ(result->base_code, current_base_code()) << "a result takes the current base";
        EXPECT_TRUE(is_normalized(result));
        EXPECT_EQ(value_of(result), c.expected);
    }
}

// The start-up pattern: a number made under words of 2^31, written under a decimal context,
// keeps working there; and read back under its own kind of context, at its value.
TEST(ForeignWords, ANumberWrittenUnderALaterContextTakesItsBase) {
    context_of(150, 0x80000000u);
    BigNum result = mirvar(0);
    context_of(400, 10);
    BigNum x = parse("123456789123456789");
    add(x, x, result);
    EXPECT_EQ(written(result), "246913578246913578");
    premult(result, 2, result);
    EXPECT_EQ(written(result), "493827156493827156");
    context_of(150, 0x80000000u);
    BigNum y = mirvar(0);
    add(result, result, y);
    EXPECT_EQ(value_of(y), "987654312987654312");
    EXPECT_EQ(current_context()->error_code, 0);
}

// One word of 2^32 - 1, read under a decimal context, times 3 into a number of room 3: the
// vector forms of the word kernel read words as signed 32-bit and, given this word, wrote past
// the block. Each form the processor runs, at one word and at the lengths of their blocks.
TEST(ForeignWords, PremultReadsWordsOfAnotherBaseInEveryKernelForm) {
    const struct {
        const char* name;
        int words;  // of 2^32 - 1
        const char* product;
    } lengths[] = {
        {"one word", 1, "12884901885"},
        {"eight words", 8,
         "347376267711948586270712955026063723559809953996921692118372752023739388919805"},
        {"sixteen words", 16,
         "4022342378982779129872207499461753838243809746177718013317068433116529209022064093040"
         "5622894500710283070095574559458152561261648435839709839300947018252285"},
    };
    for (const kernel::WordKernel form :
         {kernel::WordKernel::portable, kernel::WordKernel::avx2, kernel::WordKernel::avx512}) {
        if (!kernel::word_kernel_available(form)) continue;
        kernel::use_word_kernel(form);
        for (const auto& l : lengths) {
            SCOPED_TRACE(::testing::Message()
                         << "form " << static_cast<int>(form) << ", " << l.name);
            BigNum x = hex_number(std::string(8 * static_cast<std::size_t>(l.words), 'F'));
            // Room 3 for the one word, as small as its product allows.
            context_of(l.words == 1 ? 19 : 400, 10);
            BigNum z = mirvar(0);
            premult(x, 3, z);
            EXPECT_EQ(current_context()->error_code, 0);
            EXPECT_EQ(written(z), l.product);
        }
    }
    kernel::use_word_kernel(kernel::fastest_word_kernel());
}

TEST(Cbase, RebuildsANumberInAnotherWordBase) {
    NumberContext* ctx = mirsys(400, 10);
    ctx->errors_as_codes = true;
    BigNum x = mirvar(0);
    BigNumBlock* source = scratch_number(ctx, 1);
    // 2^40 + 5 in words of 2^32: 5 and 256.
    writable_words(source)[0] = 5;
    writable_words(source)[1] = 256;
    set_header(source, 2, 0, true, code_of_word_base(0));
    cbase(source, x);
    EXPECT_EQ(testing_support::written(x), "-1099511627781");
    set_to_zero(source);
}

// cbase from other word bases into the decimal context's 10^9: integers and fractions (an
// implied numerator 1 stays implied), into a separate number and into the source itself.
TEST(Cbase, ConvertsFromEachWordBase) {
    struct Conversion {
        const char* name;
        std::uint32_t source_word_base;  // 0 for 2^32
        std::vector<std::uint32_t> numerator;
        std::vector<std::uint32_t> denominator;
        bool negative;
        const char* text;  // what otnum writes for the result
    };
    const Conversion conversions[] = {
        {"2^40 + 5 in words of 2^32", 0, {5, 256}, {}, true, "-1099511627781"},
        {"largest word of 2^32", 0, {0xFFFFFFFFu}, {}, false, "4294967295"},
        {"2^64 - 1", 0, {0xFFFFFFFFu, 0xFFFFFFFFu}, {}, false, "18446744073709551615"},
        {"implied numerator over 2^16", 65536, {}, {0, 1}, false, "1/65536"},
        {"fraction in words of 10^4", 10000, {1234, 5678}, {7}, true, "-56781234/7"},
        {"base 7 words", 7, {6, 6, 6}, {}, false, "342"},
        {"same word base: a copy", 1000000000, {999999999, 1}, {}, false, "1999999999"},
    };
    NumberContext* ctx = mirsys(400, 10);
    ctx->errors_as_codes = true;
    for (const auto& c : conversions) {
        SCOPED_TRACE(c.name);
        for (const bool into_source : {false, true}) {
            BigNum source = mirvar(0);
            BigNum destination = into_source ? source : mirvar(-77);
            std::copy(c.numerator.begin(), c.numerator.end(), writable_words(source));
            std::copy(c.denominator.begin(), c.denominator.end(),
                      writable_words(source) + c.numerator.size());
            set_header(source, static_cast<int>(c.numerator.size()),
                       static_cast<int>(c.denominator.size()), c.negative,
                       code_of_word_base(c.source_word_base));
            cbase(source, destination);
            EXPECT_EQ(ctx->error_code, 0);
            EXPECT_TRUE(is_normalized(destination));
            EXPECT_TRUE(
                testing_support::storage_past_words_is_zero(destination, ctx->capacity_words));
            EXPECT_EQ(written(destination), c.text) << "into the source: " << into_source;
            if (!into_source) freenum(destination);
            freenum(source);
        }
    }
}

// A value that needs more words than the capacity is refused with error 3 and the
// destination keeps its value.
TEST(Cbase, RefusesAValueBeyondTheCapacity) {
    NumberContext* ctx = mirsys(400, 10);
    ctx->errors_as_codes = true;
    BigNum source = mirvar(0);
    std::fill_n(writable_words(source), ctx->capacity_words, 0xFFFFFFFFu);  // 2^1440 - 1
    set_header(source, ctx->capacity_words, 0, false, code_of_word_base(0));
    BigNum destination = mirvar(-77);
    cbase(source, destination);
    EXPECT_EQ(ctx->error_code, error_overflow);
    ctx->error_code = 0;
    EXPECT_EQ(written(destination), "-77");
    const BigNumBlock* converted = scratch_number(ctx, scratch_converted);
    EXPECT_TRUE(is_zero(converted));
    EXPECT_TRUE(testing_support::storage_past_words_is_zero(converted, ctx->capacity_words));
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The claims of the scratch numbers: a second claim of a claimed number, which every build
// refuses, and a word left behind, which builds with assertions check. This test program is
// built over a copy of the kit with its assertions on (bignum_checked), whatever the build
// type, so the checks run under the README's test command too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "bignum/arith.hpp"
#include "bignum/cbase.hpp"
#include "bignum/kit.hpp"
#include "bignum/prime.hpp"
#include "bignum/scratch.hpp"
#include "bignum/trace.hpp"
#include "block_for_tests.hpp"
#include "kit_support.hpp"

#ifdef NDEBUG
#error "the claim tests need the kit's assertions: build them over bignum_checked"
#endif

namespace {

using namespace bignum;
using testing_support::parse;

// The report of a second claim (error 7), which goes to standard output.
const char claimed_twice[] = "MPKIT error from routine [a-z_ ]+\n.*Illegal parameter usage";
const char word_left[] = "scratch number claimed with a word left in it";

NumberContext* decimal_context() {
    NumberContext* ctx = mirsys(400, 10);
    ctx->errors_as_codes = true;
    return ctx;
}

// True when no scratch number is claimed and every one is zero over all of its room.
::testing::AssertionResult scratch_is_free_and_zero(NumberContext* ctx) {
    if (ctx->scratch_claims != 0) {
        return ::testing::AssertionFailure() << "claims left: " << ctx->scratch_claims;
    }
    for (int i = 0; i < scratch_count; ++i) {
        const int room =
            is_double_length_scratch(i) ? 2 * ctx->capacity_words : ctx->capacity_words;
        const BigNumBlock* number = scratch_number(ctx, i);
        if (!is_zero(number) || !testing_support::storage_past_words_is_zero(number, room)) {
            return ::testing::AssertionFailure() << "scratch " << i << " not zero";
        }
    }
    return ::testing::AssertionSuccess();
}

// A kit call that claims scratch numbers. `prepare` makes its operands in the current context
// (reading them claims scratch numbers too) and returns the call itself.
struct Use {
    const char* name;
    std::function<std::function<void()>()> prepare;
};

// instr and cinstr parse into a scratch number, and a fraction's denominator into a second; a
// 45-word number times a k
// that may carry it past the capacity is built in the scratch number of results that may not
// fit; divide rebuilds a divisor in words of 2^32 in its second operand's number; cbase from words
// of 2^32 rebuilds the words in one; isprime past trial division (2^89 - 1) holds four and trial
// division one.
const Use uses[] = {
    {"instr",
     [] {
         BigNum x = mirvar(0);
         return [x] { instr(x, "-12/34"); };
     }},
    {"cinstr",
     [] {
         BigNum x = mirvar(0);
         return [x] { cinstr(x, "1.5"); };
     }},
    {"premult near the capacity",
     [] {
         BigNum x = parse("1" + std::string(396, '0'));  // 45 words, the top one 1
         return [x] { premult(x, 999999999, x); };
     }},
    {"divide by a divisor in words of 2^32",
     [] {
         BigNum x = parse("123456789012345678901234567890");
         BigNum y = mirvar(0);
         writable_words(y)[0] = 987654321;
         writable_words(y)[1] = 3;
         set_header(y, 2, 0, false, code_of_word_base(0));
         BigNum z = mirvar(0);
         return [x, y, z] { divide(x, y, z); };
     }},
    {"cbase from words of 2^32",
     [] {
         BigNum x = mirvar(0);
         writable_words(x)[0] = 5;
         writable_words(x)[1] = 256;
         set_header(x, 2, 0, false, code_of_word_base(0));
         return [x] { cbase(x, x); };
     }},
    {"isprime past trial division",
     [] {
         BigNum x = parse("618970019642690137449562111");
         return [x] { isprime(x); };
     }},
};

// Each use alone: it runs, and leaves every scratch number unclaimed and zero (the claims of
// its roles do not overlap one another). The scratch block is first filled with a pattern, as
// memory the C library hands over may be: a claim that met a number not prepared would fail
// its assertion that the number is zero.
TEST(ScratchClaims, EachUseLeavesEveryScratchNumberFreeAndZero) {
    for (const Use& use : uses) {
        SCOPED_TRACE(use.name);
        NumberContext* ctx = decimal_context();
        std::memset(ctx->scratch_block, 0xA5,
                    scratch_slot_count * static_cast<std::size_t>(ctx->bytes_per_number));
        use.prepare()();
        EXPECT_EQ(ctx->error_code, 0);
        EXPECT_NE(ctx->scratch_prepared, 0u);
        EXPECT_TRUE(scratch_is_free_and_zero(ctx));
    }
}

// A claim released on a refusal leaves its number zero too: the product that does not fit,
// and a text refused after it was parsed.
TEST(ScratchClaims, ARefusedUseLeavesItsNumbersZero) {
    NumberContext* ctx = decimal_context();
    BigNum x = parse(std::string(405, '9'));
    premult(x, 1000, x);
    EXPECT_EQ(ctx->error_code, error_overflow);
    ctx->error_code = 0;
    cinstr(x, ("1" + std::string(406, '0')).c_str());
    EXPECT_EQ(ctx->error_code, error_overflow);
    EXPECT_TRUE(scratch_is_free_and_zero(ctx));
}

// A release clears the words its use wrote straight, without a header, over the whole room,
// and the number can be claimed again.
TEST(ScratchClaims, AReleaseClearsTheWordsWritten) {
    NumberContext* ctx = decimal_context();
    {
        ScratchClaim claim(ctx, scratch_result);
        const Output out = claim.output(2 * ctx->capacity_words);
        out.words()[out.room() - 1] = 7;
        out.words()[0] = 1;
        EXPECT_NE(ctx->scratch_claims, 0u);
    }
    EXPECT_TRUE(scratch_is_free_and_zero(ctx));
    const ScratchClaim again(ctx, scratch_result);
}

// The scratch numbers a line read by cinstr takes, from a context in which none was used
// yet: the parsed number, the denominator's only for a fraction, and cbase's converted words
// only when io_base's word base is not the context's.
TEST(ScratchClaims, AReadLineTakesOnlyTheNumbersItNeeds) {
    struct Case {
        const char* name;
        std::uint32_t io_base;
        const char* text;
        const char* value;   // as otnum writes it in the context's digit base
        std::uint32_t used;  // the scratch numbers prepared by the read
    };
    const auto bit = [](ScratchRole role) { return std::uint32_t{1} << index_of(role); };
    const Case cases[] = {
        {"a decimal integer", 10, "-123456789012345678901", "-123456789012345678901",
         bit(scratch_parsed)},
        {"a decimal fraction", 10, "12/34", "12/34",
         bit(scratch_parsed) | bit(scratch_denominator)},
        {"a decimal point", 10, "1.5", "15/10", bit(scratch_parsed) | bit(scratch_denominator)},
        {"an integer in io_base 16", 16, "-FFFFFFFFFF", "-1099511627775",
         bit(scratch_parsed) | bit(scratch_converted)},
        {"a fraction in io_base 16", 16, "F/10", "15/16",
         bit(scratch_parsed) | bit(scratch_denominator) | bit(scratch_converted)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumberContext* ctx = decimal_context();
        ctx->io_base = c.io_base;
        BigNum x = mirvar(0);
        const std::uint32_t before = ctx->scratch_prepared;
        cinstr(x, c.text);
        EXPECT_EQ(ctx->error_code, 0);
        EXPECT_EQ(ctx->scratch_prepared & ~before, c.used);
        EXPECT_EQ(testing_support::written(x), c.value);
        EXPECT_TRUE(scratch_is_free_and_zero(ctx));
    }
}

// A use of a number while another claim holds it is refused in every build (error 7, and the
// process ends), whether it comes from a kit routine or not.
TEST(ScratchClaimsDeathTest, OverlappingClaimsAreRefused) {
    struct Case {
        const char* name;
        ScratchRole held;  // the role claimed around the call
        std::function<std::function<void()>()> prepare;
    };
    // A second claim made directly, for `role`.
    const auto claim_of = [](ScratchRole role) {
        return [role] { return [role] { const ScratchClaim second(current_context(), role); }; };
    };
    const Case cases[] = {
        {"the same role twice", scratch_parsed, claim_of(scratch_parsed)},
        {"instr while its parsed number is held", scratch_parsed, uses[0].prepare},
        {"cinstr while its parsed number is held", scratch_parsed, uses[1].prepare},
        {"cinstr's fraction while its denominator's number is held", scratch_denominator,
         uses[1].prepare},
        {"premult while its product is held", scratch_result, uses[2].prepare},
        {"divide while its rebuilt divisor's number is held", scratch_second_operand,
         uses[3].prepare},
        {"cbase while converted words are held", scratch_converted, uses[4].prepare},
        {"isprime while its witness is held", scratch_witness, uses[5].prepare},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                NumberContext* ctx = decimal_context();
                const std::function<void()> call = c.prepare();
                const ScratchClaim held(ctx, c.held);
                std::fflush(stdout);
                dup2(STDERR_FILENO, STDOUT_FILENO);  // the report, where the test reads it
                call();
            },
            ::testing::ExitedWithCode(0), claimed_twice);
    }
}

// A word or a header left in a scratch number by a use that did not clear it fails an
// assertion at the next claim of the number.
TEST(ScratchClaimsDeathTest, AWordLeftBehindFailsAnAssertion) {
    struct Case {
        const char* name;
        ScratchRole role;
        int word;  // the word left non-zero; -1 for the header
        int use;   // index in `uses`
    };
    const Case cases[] = {
        {"a rebuilt operand's word, then divide", scratch_second_operand, 5, 3},
        {"the last word of the converted words, then cbase", scratch_converted, 44, 4},
        {"a header left on the parsed text, then instr", scratch_parsed, -1, 0},
        {"a product word past the capacity, then premult", scratch_result, 60, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(
            {
                NumberContext* ctx = decimal_context();
                const std::function<void()> call = uses[c.use].prepare();
                BigNum number = scratch_number(ctx, c.role);
                if (c.word < 0) {
                    set_header_word(number, 1);
                } else {
                    writable_words(number)[c.word] = 1;
                }
                call();
            },
            word_left);
    }
}

}  // namespace

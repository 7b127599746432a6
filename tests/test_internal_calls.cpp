// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Calls that only the kit itself (or a test) can make: fpack with its result sharing storage
// with an operand, set_header with lengths beyond its fields, and a parse in another base
// that leaves the context's settings as they were on every way out.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/kit.hpp"
#include "bignum/kit_writes.hpp"
#include "bignum/text.hpp"
#include "bignum/trace.hpp"
#include "block_for_tests.hpp"
#include "child_process.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::DecimalContext;
using testing_support::parse;
using testing_support::run_in_child;
using testing_support::written;

using InternalCallTest = DecimalContext;

// A number's header and every word of its room.
std::vector<std::uint32_t> state_of(const BigNumBlock* x, int room) {
    std::vector<std::uint32_t> state{x->header};
    state.insert(state.end(), x->magnitude.get(), x->magnitude.get() + room);
    return state;
}

// fpack with the result in separate storage, and with the result the numerator, the
// denominator, or both when they are one number: the same header and words every way.
TEST_F(InternalCallTest, FpackResultMayBeTheNumeratorOrTheDenominator) {
    struct Case {
        const char* numerator;
        const char* denominator;
        const char* written;  // what otnum writes for the separate result
    };
    const Case cases[] = {
        {"123", "456", "123/456"},
        {"-5", "1000000000000000000", "-5/1000000000000000000"},
        {"123456789012345678901", "98765432109876543210987",
         "123456789012345678901/98765432109876543210987"},
        {"98765432109876543210987", "7", "98765432109876543210987/7"},
        {"1", "7", "1/7"},  // an implied numerator: no words of its own
        {"12", "1", "12"},  // an integer
        {"0", "5", "0"},    // zero
        {"7", "7", "7/7"},  // unreduced
    };
    const int room = ctx->capacity_words;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.numerator) + " / " + c.denominator);
        BigNum separate = mirvar(-99);
        fpack(parse(c.numerator), parse(c.denominator), separate);
        ASSERT_EQ(ctx->error_code, 0);
        EXPECT_EQ(written(separate), c.written);
        const auto expected = state_of(separate, room);

        BigNum numerator = parse(c.numerator);
        fpack(numerator, parse(c.denominator), numerator);
        EXPECT_EQ(state_of(numerator, room), expected) << "result the numerator";

        BigNum denominator = parse(c.denominator);
        fpack(parse(c.numerator), denominator, denominator);
        EXPECT_EQ(state_of(denominator, room), expected) << "result the denominator";

        if (std::string(c.numerator) == c.denominator) {
            BigNum both = parse(c.numerator);
            fpack(both, both, both);
            EXPECT_EQ(state_of(both, room), expected) << "one number for all three";
        }
        EXPECT_EQ(ctx->error_code, 0);
    }
}

// Lengths that fit their fields are stored as given; any other length ends the run with
// error 7 from the routine in progress, even in errors_as_codes mode, the header untouched.
TEST_F(InternalCallTest, SetHeaderStoresLengthsThatFitAndRefusesOthers) {
    BigNum x = mirvar(0);
    set_header(x, 0xFFFF, 0x7FFF, true);
    EXPECT_EQ(numerator_length(x), 0xFFFF);
    EXPECT_EQ(denominator_length(x), 0x7FFF);
    EXPECT_TRUE(is_negative(x));
    set_header_word(x, 0);

    struct Case {
        int numerator_words;
        int denominator_words;
    };
    const Case cases[] = {{0x10000, 0}, {0, 0x8000}, {0x10000, 0x8000}, {-1, 0}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.numerator_words << ", " << c.denominator_words);
        const auto outcome = run_in_child([&] {
            set_header(x, c.numerator_words, c.denominator_words, false);
            std::printf("returned with header %08x\n", x->header.get());
        });
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exit_status, 0);
        EXPECT_EQ(outcome.output,
                  "\nMPKIT error from routine your program\n"
                  "Illegal parameter usage\n");
    }
    // Under a routine the report names it.
    const auto outcome = run_in_child([&] {
        TracedCall call(Routine::fpack);
        set_header(x, 0x10000, 0, false);
    });
    EXPECT_EQ(outcome.output,
              "\nMPKIT error from routine fpack\n              called from your program\n"
              "Illegal parameter usage\n");
}

// The current word base is held by the context and by the registry; wherever the kit reads it,
// every build checks that the two agree: a context whose word base is not the registry's ends
// the run with error 7 from the routine in progress, before a word is written.
TEST_F(InternalCallTest, WordBaseApartFromTheRegistryEndsTheRun) {
    struct Case {
        const char* name;
        std::function<void()> read;
        const char* report;
    };
    const Case cases[] = {
        {"set_to_int", [] { mirvar(5); },
         "\nMPKIT error from routine mirvar\n              called from your program\n"
         "Illegal parameter usage\n"},
        // The parse's format is read before instr enters the trace.
        {"the reader's format", [] { instr(mirvar(0), "5"); },
         "\nMPKIT error from routine your program\nIllegal parameter usage\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = run_in_child([&] {
            kit_field(ctx->word_base) = 7;
            c.read();
            std::printf("returned\n");
        });
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exit_status, 0);
        EXPECT_EQ(outcome.output, c.report);
    }
}

// With io_base 16 in a decimal context, cinstr parses in base 16 with a format of its own
// (words of 2^32, which the parsed number says it holds, and parts up to twice the capacity),
// then cbase rebuilds the value in words of 10^9. The context is never switched: its digit
// base, word base, digits per word and overflow_check are as they were on every way out,
// accepted or refused.
TEST_F(InternalCallTest, ReaderSettingsComeBackOnEveryWayOut) {
    struct Case {
        std::string text;
        int error;
        const char* written;  // the value read, when accepted
    };
    const Case cases[] = {
        {"FF", 0, "255"},
        {"-1/A", 0, "-1/10"},
        {"1.8", 0, "24/16"},
        {"1G", error_input_format, nullptr},
        {"1" + std::string(720, '0'), error_overflow, nullptr},  // the 721st digit: putdig
        {"5/0", error_fraction_overflow, nullptr},
        {"1" + std::string(400, '0'), error_overflow, nullptr},  // 51 words of 2^32: cinstr
        {std::string(1023, 'F'), error_io_buffer_overflow, nullptr},
    };
    ctx->io_base = 16;
    BigNum x = mirvar(0);
    for (const bool overflow_check : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << "overflow_check " << overflow_check << ", \""
                                              << c.text.substr(0, 12) << "\"");
            ctx->overflow_check = overflow_check;
            ctx->error_code = 0;
            cinstr(x, c.text.c_str());
            EXPECT_EQ(ctx->error_code, c.error);
            EXPECT_EQ(ctx->digit_base, 10u);
            EXPECT_EQ(ctx->word_base, 1000000000u);
            EXPECT_EQ(ctx->digits_per_word, 9);
            EXPECT_EQ(ctx->overflow_check, overflow_check);
            ctx->error_code = 0;
            if (c.written != nullptr) {
                EXPECT_EQ(written(x), c.written);
            }
        }
    }
    ctx->overflow_check = true;
}

}  // namespace

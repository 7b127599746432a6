// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The edges of the kit's inner routines called directly, as a caller of text.hpp, prime.hpp
// and kit.hpp may call them: signs and fractions where the calculator never passes them,
// streams that fail, a line refused midway, and routines called before any context exists.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/cbase.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/kit_writes.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "child_process.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::DecimalContext;
using testing_support::parse;
using testing_support::run_in_child;
using testing_support::written;

// A number's header and every word of its room.
std::vector<std::uint32_t> state_of(const BigNumBlock* x) {
    std::vector<std::uint32_t> state{x->header};
    state.insert(state.end(), x->magnitude.get(), x->magnitude.get() + x->room);
    return state;
}

using KitEdgeTest = DecimalContext;

// What a call leaves: "error N: text of the number" (the number's text only when no error was
// recorded), as each case below builds it.
std::string outcome(const NumberContext* ctx, BigNum x) {
    const std::int32_t error = ctx->error_code;
    std::string text = "error " + std::to_string(error);
    if (error == 0) text += ": " + written(x);
    return text;
}

// What a call left in `result`, its outcome() against `expected`, with the trace closed and
// an accepted result normalized.
void expect_outcome(const NumberContext* ctx, BigNum result, const char* expected) {
    EXPECT_EQ(outcome(ctx, result), expected);
    EXPECT_EQ(ctx->trace_depth, 0);
    if (ctx->error_code == 0) {
        EXPECT_TRUE(is_normalized(result));
    }
}

// Signs and fractions given straight to fpack and putdig (nres_modmult's: the next test).
TEST_F(KitEdgeTest, SignsAndFractionsOfInnerRoutines) {
    struct Case {
        const char* name;
        // Runs the call on numbers of the context; returns the number it writes.
        std::function<BigNum()> call;
        const char* expected;  // outcome() after the call
    };
    const Case cases[] = {
        // fpack: the value is numerator / denominator, so a negative denominator's sign goes
        // on the value, and two negative signs cancel.
        {"fpack(5, -1)",
         [] {
             BigNum r = mirvar(9);
             fpack(parse("5"), parse("-1"), r);
             return r;
         },
         "error 0: -5"},
        {"fpack(1, -2)",
         [] {
             BigNum r = mirvar(9);
             fpack(parse("1"), parse("-2"), r);
             return r;
         },
         "error 0: -1/2"},
        {"fpack(-1, -2)",
         [] {
             BigNum r = mirvar(9);
             fpack(parse("-1"), parse("-2"), r);
             return r;
         },
         "error 0: 1/2"},
        {"fpack(-5, -1)",
         [] {
             BigNum r = mirvar(9);
             fpack(parse("-5"), parse("-1"), r);
             return r;
         },
         "error 0: 5"},
        {"fpack(-6, 4)",
         [] {
             BigNum r = mirvar(9);
             fpack(parse("-6"), parse("4"), r);
             return r;
         },
         "error 0: -6/4"},
        {"fpack(0, -3): zero has no sign",
         [] {
             BigNum r = mirvar(9);
             fpack(parse("0"), parse("-3"), r);
             return r;
         },
         "error 0: 0"},
        {"fpack(7, -1000000000000) into the denominator",
         [] {
             BigNum d = parse("-1000000000000");
             fpack(parse("7"), d, d);
             return d;
         },
         "error 0: -7/1000000000000"},
        // putdig places a digit of an integer: a fraction's words hold two parts.
        {"putdig(1, 5/7, 11)",
         [] {
             BigNum x = parse("5/7");
             putdig(1, x, 11);
             return x;
         },
         "error 12"},
        {"putdig(1, -5, 11)",
         [] {
             BigNum x = parse("-5");
             putdig(1, x, 11);
             return x;
         },
         "error 0: -10000000005"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_context(400);
        expect_outcome(ctx, c.call(), c.expected);
    }
}

// nres_modmult gives the residue in [0, m) of the signed product, into a number that held 9,
// and refuses a fraction in either operand.
TEST_F(KitEdgeTest, NresModmultGivesTheResidueOfTheSignedProduct) {
    const struct {
        const char* modulus;
        const char* x;
        const char* y;
        const char* expected;  // outcome() after the call
    } cases[] = {
        {"7", "-2", "3", "error 0: 1"},
        {"7", "2", "-3", "error 0: 1"},
        {"7", "-2", "-3", "error 0: 6"},
        // m - x, one word longer than x.
        {"1000000000000000000000000000057", "-1", "5", "error 0: 1000000000000000000000000000052"},
        {"7", "-7", "5", "error 0: 0"},  // zero has no sign
        {"7", "1/2", "3", "error 12"},
        {"7", "3", "-1/2", "error 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "nres_modmult(" << c.x << ", " << c.y << ") mod " << c.modulus);
        make_context(400);  // no modulus yet
        BigNum w = mirvar(9);
        prepare_monty(parse(c.modulus));
        nres_modmult(parse(c.x), parse(c.y), w);
        expect_outcome(ctx, w, c.expected);
    }
}

// A refused putdig or nres_modmult leaves its number as it was, bit for bit.
TEST_F(KitEdgeTest, RefusedFractionsLeaveTheNumberAsItWas) {
    BigNum fraction = parse("123456789012/7");
    const auto before = state_of(fraction);
    putdig(1, fraction, 11);
    EXPECT_EQ(ctx->error_code, error_fraction_operand);
    EXPECT_EQ(state_of(fraction), before);

    ctx->error_code = 0;
    prepare_monty(parse("1000000007"));
    BigNum w = parse("-424242");
    const auto w_before = state_of(w);
    nres_modmult(fraction, w, w);
    EXPECT_EQ(ctx->error_code, error_fraction_operand);
    EXPECT_EQ(state_of(w), w_before);
    EXPECT_EQ(ctx->trace_depth, 0);
}

// What `call` leaves in x: outcome(), and after a refusal whether x is as it was, header and
// every word of its room.
std::string outcome_of(const NumberContext* ctx, BigNum x, const std::function<void()>& call) {
    const auto before = state_of(x);
    call();
    std::string text = outcome(ctx, x);
    if (ctx->error_code != 0) text += state_of(x) == before ? ", as it was" : ", changed";
    return text;
}

// A stream whose every write fails, as a device that refuses it: the error indicator is set
// while the count fwrite reports may be whole.
std::FILE* failing_stream() {
    cookie_io_functions_t io{};
    io.write = [](void*, const char*, std::size_t) -> ssize_t { return -1; };
    std::FILE* stream = fopencookie(nullptr, "w", io);
    if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
    return stream;
}

// Routines a caller reaches past the calculator's paths: the state each leaves (the
// caller's modulus, a packed fraction, the text of a digit base, a refused text, a failed
// write, the rounds of a huge setting) and the values at their edges.
TEST_F(KitEdgeTest, CallerPathsKeepTheirContracts) {
    struct Case {
        const char* name;
        std::function<std::string(NumberContext*)> run;  // in a fresh 400-digit context
        const char* expected;
    };
    const Case cases[] = {
        // isprime's rounds use a modulus of their own: the caller's stays in use.
        {"nres_modmult(3, 4) mod 7 after isprime(1000003)",
         [](NumberContext* c) {
             prepare_monty(parse("7"));
             const int verdict = isprime(parse("1000003"));
             BigNum w = mirvar(0);
             nres_modmult(parse("3"), parse("4"), w);
             return std::to_string(verdict) + ", " + outcome(c, w);
         },
         "1, error 0: 5"},
        // 0 to a power modulo m: 0, and 1 for the power 0.
        {"powltr(0, 5 | 0, 7)",
         [](NumberContext* c) {
             BigNum w = mirvar(9);
             powltr(0, parse("5"), parse("7"), w);
             const std::string power = outcome(c, w);
             powltr(0, parse("0"), parse("7"), w);
             return power + ", " + outcome(c, w);
         },
         "error 0: 0, error 0: 1"},
        // fpack packs two integers: a fraction part is refused (12), result as it was.
        {"fpack(2/3, 1)",
         [](NumberContext* c) {
             BigNum r = parse("-41");
             return outcome_of(c, r, [&] { fpack(parse("2/3"), parse("1"), r); });
         },
         "error 12, as it was"},
        {"fpack(6, 2/3) into the denominator",
         [](NumberContext* c) {
             BigNum d = parse("2/3");
             return outcome_of(c, d, [&] { fpack(parse("6"), d, d); });
         },
         "error 12, as it was"},
        {"fpack(-1/3, 1) into the numerator",
         [](NumberContext* c) {
             BigNum n = parse("-1/3");
             return outcome_of(c, n, [&] { fpack(n, parse("1"), n); });
         },
         "error 12, as it was"},
        // Digits are written while every digit of the base has a character: base 62 reads
        // back what it writes, its top digit "z" included; base 63 is refused (1).
        {"otstr and cinstr in base 62",
         [](NumberContext*) {
             NumberContext* c = mirsys(50, 62);
             c->errors_as_codes = true;
             c->io_base = 62;
             BigNum x = parse("-zZa0");
             char text[1025] = "";
             const int count = otstr(x, text);
             BigNum back = parse(text);
             return std::to_string(count) + " " + text + outcome(c, back);
         },
         "5 -zZa0\nerror 0: -zZa0"},
        {"otstr and otnum in base 63",
         [](NumberContext*) {
             NumberContext* c = mirsys(50, 63);
             c->errors_as_codes = true;
             BigNum x = mirvar(62);
             char text[1025] = "untouched";
             const int text_count = otstr(x, text);
             std::string result = std::to_string(text_count) + " " + text + ", error " +
                                  std::to_string(c->error_code);
             c->error_code = 0;
             const int stream_count = otnum(x, stdout);
             return result + ", " + std::to_string(stream_count) + ", error " +
                    std::to_string(c->error_code);
         },
         "0 untouched, error 1, 0, error 1"},
        // Zero's one digit needs io_buffer_size 6; at 5 it is refused (17), and the caller's
        // text is left as it was.
        {"otstr(0) with io_buffer_size 5, then 6",
         [](NumberContext* c) {
             char text[1025] = "untouched";
             c->io_buffer_size = 5;
             const int refused = otstr(mirvar(0), text);
             std::string result =
                 std::to_string(refused) + " " + text + ", error " + std::to_string(c->error_code);
             c->error_code = 0;
             c->io_buffer_size = 6;
             const int count = otstr(mirvar(0), text);
             return result + ", " + std::to_string(count) + " " + text;
         },
         "0 untouched, error 17, 1 0\n"},
        // A write that fails through an unbuffered cookie stream: 0, no error number.
        {"otnum(-12) to a stream whose writes fail",
         [](NumberContext* c) {
             std::FILE* stream = failing_stream();
             if (stream == nullptr) return std::string("no stream");
             const int count = otnum(parse("-12"), stream);
             const bool indicator = std::ferror(stream) != 0;
             std::fclose(stream);
             return std::to_string(count) + (indicator ? ", ferror" : ", no ferror") + ", error " +
                    std::to_string(c->error_code);
         },
         "0, ferror, error 0"},
        // The rounds for huge settings: 10 * rounds is worked out without overflow, and the
        // count stays within the 167 bases the table has.
        {"primality_round_count(221 | 5000, rounds up to INT_MAX)",
         [](NumberContext*) {
             std::string counts;
             for (const int bits : {221, 5000}) {
                 for (const int rounds : {6, 214748365, INT_MAX}) {
                     counts += std::to_string(primality_round_count(bits, rounds)) + " ";
                 }
             }
             return counts;
         },
         "7 167 167 2 167 167 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_context(400);
        EXPECT_EQ(c.run(ctx), c.expected);
        EXPECT_EQ(current_context()->trace_depth, 0);
    }
}

// otnum and otstr on a stream whose writes fail: 0, the stream's error indicator set, and no
// error number raised. Numbers of one character to more than a chunk of the writer's.
TEST_F(KitEdgeTest, AFailedWriteReturnsZero) {
    std::FILE* full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    std::setvbuf(full, nullptr, _IONBF, 0);
    for (const std::string& text :
         {std::string("0"), std::string("-12"), std::string("-1/2"), std::string(405, '7')}) {
        SCOPED_TRACE(text.substr(0, 12));
        BigNum x = parse(text);
        const auto before = state_of(x);
        std::clearerr(full);
        EXPECT_EQ(otnum(x, full), 0);
        EXPECT_NE(std::ferror(full), 0);
        EXPECT_EQ(ctx->error_code, 0);
        EXPECT_EQ(ctx->trace_depth, 0);
        EXPECT_EQ(state_of(x), before);
        // The same number to a stream that takes it: its count.
        EXPECT_EQ(written(x), text);
    }
    std::fclose(full);
}

// otstr returns 0 after every refusal, each before any character is written: an error
// already recorded, a digit base without text (1, 6) and a context not completely built (18).
TEST_F(KitEdgeTest, OtstrReturnsZeroAfterARefusedEntry) {
    struct Case {
        const char* name;
        std::function<void(NumberContext*)> spoil;  // what makes otstr refuse
        std::function<void(NumberContext*)> mend;
        std::int32_t error;
    };
    const Case cases[] = {
        {"an error recorded", [](NumberContext* c) { c->error_code = error_overflow; },
         [](NumberContext*) {}, error_overflow},
        {"digit base 0", [](NumberContext*) { set_digit_base(0); },
         [](NumberContext*) { set_digit_base(10); }, error_base_too_big},
        // set_digit_base refuses base 1 (6): the field is written as only the kit could.
        {"digit base 1", [](NumberContext* c) { kit_field(c->digit_base) = 1; },
         [](NumberContext*) { set_digit_base(10); }, error_illegal_base},
        {"not active", [](NumberContext* c) { kit_field(c->active) = false; },
         [](NumberContext* c) { kit_field(c->active) = true; }, error_not_initialised},
    };
    BigNum x = parse("-123");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx->error_code = 0;
        char text[1025] = "untouched";
        c.spoil(ctx);
        EXPECT_EQ(otstr(x, text), 0);
        EXPECT_EQ(otnum(x, stdout), 0);
        c.mend(ctx);
        EXPECT_EQ(ctx->error_code, c.error);
        EXPECT_STREQ(text, "untouched");
        EXPECT_EQ(ctx->trace_depth, 0);
    }
    ctx->error_code = 0;
    char text[1025];
    EXPECT_EQ(otstr(x, text), 4);
    EXPECT_STREQ(text, "-123\n");
}

// A line refused with error 17 is refused whole: the next read starts on the next line, as
// it does after any other refusal, whatever ended the long line (a newline, a NUL or the end
// of the stream).
TEST_F(KitEdgeTest, ALineTooLongIsTakenWhole) {
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> reads;  // outcome() of each cinnum in turn
    };
    const std::string ones_1023(1023, '1');
    const std::string ones_3000(3000, '1');
    const Case cases[] = {
        {"1023 characters and a newline", ones_1023 + "\n42\n", {"error 17", "error 0: 42"}},
        {"1024 characters and a newline", ones_1023 + "1\n42\n", {"error 17", "error 0: 42"}},
        {"3000 characters and a newline",
         ones_3000 + "\n-7\n8",
         {"error 17", "error 0: -7", "error 0: 8"}},
        {"3000 characters and a NUL",
         ones_3000 + std::string(1, '\0') + "42\n",
         {"error 17", "error 0: 42"}},
        {"3000 characters and the end", ones_3000, {"error 17", "error 0: 0"}},
        {"a refused line after a long one",
         ones_3000 + "\n1x\n5\n",
         {"error 17", "error 5", "error 0: 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* stream = fmemopen(const_cast<char*>(c.input.data()), c.input.size(), "r");
        ASSERT_NE(stream, nullptr);
        BigNum x = mirvar(0);
        for (const std::string& expected : c.reads) {
            ctx->error_code = 0;
            cinnum(x, stream);
            EXPECT_EQ(outcome(ctx, x), expected);
        }
        EXPECT_EQ(std::fgetc(stream), EOF);
        std::fclose(stream);
        ctx->error_code = 0;
    }
}

// Before the first mirsys every entry point reports error 18, as called from the program,
// before it looks at any of its arguments: none of them here is a number.
TEST(KitEdgesWithoutContext, EveryEntryPointReportsError18BeforeItsArguments) {
    struct Case {
        const char* routine;  // the report's failing routine
        void (*call)();
    };
    const Case cases[] = {
        {"mirvar", [] { mirvar(5); }},
        {"cinnum", [] { cinnum(nullptr, nullptr); }},
        {"cinstr", [] { cinstr(nullptr, nullptr); }},
        {"instr", [] { instr(nullptr, nullptr); }},
        {"putdig", [] { putdig(1, nullptr, 1); }},
        {"fpack", [] { fpack(nullptr, nullptr, nullptr); }},
        {"cbase", [] { cbase(nullptr, nullptr); }},
        {"otnum", [] { otnum(nullptr, nullptr); }},
        {"otstr", [] { otstr(nullptr, nullptr); }},
        {"add", [] { add(nullptr, nullptr, nullptr); }},
        {"subtract", [] { subtract(nullptr, nullptr, nullptr); }},
        {"multiply", [] { multiply(nullptr, nullptr, nullptr); }},
        {"divide", [] { divide(nullptr, nullptr, nullptr); }},
        {"egcd", [] { egcd(nullptr, nullptr, nullptr); }},
        {"premult", [] { premult(nullptr, 3, nullptr); }},
        {"subdiv", [] { subdiv(nullptr, 3, nullptr); }},
        {"isprime", [] { isprime(nullptr); }},
        {"trial_division", [] { trial_division(nullptr); }},
        {"gprime", [] { gprime(1000); }},
        {"prepare_monty", [] { prepare_monty(nullptr); }},
        {"powltr", [] { powltr(3, nullptr, nullptr, nullptr); }},
        {"nres_modmult", [] { nres_modmult(nullptr, nullptr, nullptr); }},
        // Untraced: reported under the program.
        {"your program", [] { digit_at(nullptr, 1); }},
        {"your program", [] { digit_count(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.routine);
        const auto result = run_in_child([&] {
            detail::current = nullptr;
            c.call();
            std::puts("not reached");
        });
        const std::string called_from = std::string(c.routine) == "your program"
                                            ? ""
                                            : "              called from your program\n";
        EXPECT_EQ(result.output, std::string("\nMPKIT error from routine ") + c.routine + "\n" +
                                     called_from + "MPKIT not initialised - no call to mirsys()\n");
        EXPECT_TRUE(result.exited);
        EXPECT_EQ(result.exit_status, 0);
    }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// A refused operation leaves its numbers as they were: for each kit routine and each refusal
// it can make, aliased calls included, every number's header and every storage word of its
// room are the same bit for bit after the refusal as before, and every scratch number is still
// zero.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "bignum/trace.hpp"
#include "bignum/word_base.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::parse;
using testing_support::storage_past_words_is_zero;

// The numbers every row may use, made afresh for each row in a context of 400 digits (45
// words). `z` is the usual receiver; it holds a value so that a change shows.
struct Numbers {
    BigNum full;           // 10^405 - 1, every word at its largest
    BigNum negative_full;  // -(10^405 - 1)
    BigNum big;            // 10^200: 23 words, its square needs 46
    BigNum fraction;       // -22/7
    BigNum seven;
    BigNum zero;
    BigNum z;  // -123456789012345678901234567890
};

Numbers make_numbers() {
    return Numbers{parse(std::string(405, '9')),
                   parse("-" + std::string(405, '9')),
                   parse("1" + std::string(200, '0')),
                   parse("-22/7"),
                   parse("7"),
                   parse("0"),
                   parse("-123456789012345678901234567890")};
}

// A number's whole state: its header and every word of its room.
struct State {
    std::uint32_t header;
    std::vector<std::uint32_t> storage;
    bool operator==(const State&) const = default;
};

std::vector<State> states_of(const Numbers& n, int room) {
    std::vector<State> states;
    for (BigNum x : {n.full, n.negative_full, n.big, n.fraction, n.seven, n.zero, n.z}) {
        states.push_back(
            {x->header, std::vector<std::uint32_t>(x->magnitude.get(), x->magnitude.get() + room)});
    }
    return states;
}

struct Refusal {
    const char* name;
    int error;
    std::function<void(Numbers&)> call;
};

const Refusal refusals[] = {
    // add and subtract
    {"add: fraction first", error_fraction_operand,
     [](Numbers& n) { add(n.fraction, n.seven, n.z); }},
    {"add: fraction second", error_fraction_operand,
     [](Numbers& n) { add(n.seven, n.fraction, n.z); }},
    {"add: sum beyond the capacity", error_overflow, [](Numbers& n) { add(n.full, n.seven, n.z); }},
    {"add: into the first", error_overflow, [](Numbers& n) { add(n.full, n.seven, n.full); }},
    {"add: into the second", error_overflow, [](Numbers& n) { add(n.seven, n.full, n.full); }},
    {"add: all three the same", error_overflow, [](Numbers& n) { add(n.full, n.full, n.full); }},
    {"add: fraction, all three the same", error_fraction_operand,
     [](Numbers& n) { add(n.fraction, n.fraction, n.fraction); }},
    {"subtract: fraction", error_fraction_operand,
     [](Numbers& n) { subtract(n.seven, n.fraction, n.z); }},
    {"subtract: difference beyond the capacity", error_overflow,
     [](Numbers& n) { subtract(n.full, n.negative_full, n.z); }},
    {"subtract: into the first", error_overflow,
     [](Numbers& n) { subtract(n.negative_full, n.full, n.negative_full); }},
    // multiply
    {"multiply: fraction", error_fraction_operand,
     [](Numbers& n) { multiply(n.seven, n.fraction, n.z); }},
    {"multiply: word counts beyond the capacity", error_overflow,
     [](Numbers& n) { multiply(n.big, n.big, n.z); }},
    {"multiply: all three the same", error_overflow,
     [](Numbers& n) { multiply(n.big, n.big, n.big); }},
    {"multiply: fraction into itself", error_fraction_operand,
     [](Numbers& n) { multiply(n.fraction, n.seven, n.fraction); }},
    // divide
    {"divide: the same number twice", error_illegal_parameter,
     [](Numbers& n) { divide(n.full, n.full, n.z); }},
    {"divide: fraction dividend", error_fraction_operand,
     [](Numbers& n) { divide(n.fraction, n.seven, n.z); }},
    {"divide: fraction divisor", error_fraction_operand,
     [](Numbers& n) { divide(n.full, n.fraction, n.z); }},
    {"divide: zero divisor", error_division_by_zero,
     [](Numbers& n) { divide(n.full, n.zero, n.z); }},
    {"divide: zero divisor, quotient into the dividend", error_division_by_zero,
     [](Numbers& n) { divide(n.full, n.zero, n.full); }},
    {"divide: zero divisor, quotient into the divisor", error_division_by_zero,
     [](Numbers& n) { divide(n.full, n.zero, n.zero); }},
    // egcd
    {"egcd: fraction", error_fraction_operand, [](Numbers& n) { egcd(n.fraction, n.seven, n.z); }},
    {"egcd: fraction into itself", error_fraction_operand,
     [](Numbers& n) { egcd(n.seven, n.fraction, n.fraction); }},
    // premult
    {"premult: fraction", error_fraction_operand, [](Numbers& n) { premult(n.fraction, 3, n.z); }},
    {"premult: one word too many", error_overflow, [](Numbers& n) { premult(n.full, 3, n.z); }},
    {"premult: in place", error_overflow, [](Numbers& n) { premult(n.full, 3, n.full); }},
    {"premult: by the word radix, in place", error_overflow,
     [](Numbers& n) { premult(n.full, 1000000000, n.full); }},
    {"premult: negative, by the most negative k", error_overflow,
     [](Numbers& n) { premult(n.negative_full, -2147483647 - 1, n.z); }},
    // subdiv
    {"subdiv: fraction", error_fraction_operand, [](Numbers& n) { subdiv(n.fraction, 3, n.z); }},
    {"subdiv: by zero", error_division_by_zero, [](Numbers& n) { subdiv(n.full, 0, n.z); }},
    {"subdiv: by zero, in place", error_division_by_zero,
     [](Numbers& n) { subdiv(n.full, 0, n.full); }},
    // text input
    {"cinstr: not a digit", error_input_format, [](Numbers& n) { cinstr(n.z, "12x4"); }},
    {"cinstr: line too long", error_io_buffer_overflow,
     [](Numbers& n) { cinstr(n.z, std::string(1024, '1').c_str()); }},
    {"cinstr: digit run beyond twice the capacity", error_overflow,
     [](Numbers& n) { cinstr(n.z, std::string(811, '1').c_str()); }},
    {"cinstr: numerator beyond the capacity", error_overflow,
     [](Numbers& n) { cinstr(n.z, ("1" + std::string(405, '0')).c_str()); }},
    {"cinstr: fraction beyond the capacity", error_overflow,
     [](Numbers& n) {
         cinstr(n.z, (std::string(300, '7') + "/" + std::string(300, '3')).c_str());
     }},
    {"cinstr: zero denominator", error_fraction_overflow, [](Numbers& n) { cinstr(n.z, "5/0"); }},
    {"instr: not a digit", error_input_format, [](Numbers& n) { instr(n.z, "-12 4"); }},
    {"instr: digit run beyond the capacity", error_overflow,
     [](Numbers& n) { instr(n.z, ("1" + std::string(405, '0')).c_str()); }},
    {"instr: zero denominator", error_fraction_overflow, [](Numbers& n) { instr(n.z, "12/00"); }},
    {"cinnum: not a digit", error_input_format,
     [](Numbers& n) {
         char text[] = "9a\n";
         std::FILE* stream = fmemopen(text, sizeof text - 1, "r");
         cinnum(n.z, stream);
         std::fclose(stream);
     }},
    {"putdig: beyond the capacity", error_overflow, [](Numbers& n) { putdig(5, n.z, 406); }},
    {"fpack: zero denominator", error_fraction_overflow,
     [](Numbers& n) { fpack(n.seven, n.zero, n.z); }},
    {"fpack: zero denominator, into the numerator", error_fraction_overflow,
     [](Numbers& n) { fpack(n.seven, n.zero, n.seven); }},
    {"fpack: parts beyond the capacity", error_fraction_overflow,
     [](Numbers& n) { fpack(n.full, n.big, n.z); }},
    // modular powering
    {"powltr: negative base", error_illegal_parameter,
     [](Numbers& n) { powltr(-2, n.seven, n.full, n.z); }},
    {"powltr: fraction exponent", error_illegal_parameter,
     [](Numbers& n) { powltr(2, n.fraction, n.full, n.z); }},
    {"powltr: negative modulus", error_illegal_modulus,
     [](Numbers& n) { powltr(2, n.seven, n.negative_full, n.z); }},
    {"powltr: zero modulus, into the modulus", error_illegal_modulus,
     [](Numbers& n) { powltr(2, n.seven, n.zero, n.zero); }},
    // Internal calls that break a routine's precondition.
    {"putdig: position 0", error_illegal_parameter, [](Numbers& n) { putdig(1, n.z, 0); }},
    {"putdig: a position before the number", error_illegal_parameter,
     [](Numbers& n) { putdig(1, n.z, -9); }},
    {"putdig: a digit of digit_base", error_illegal_parameter,
     [](Numbers& n) { putdig(10, n.z, 1); }},
    {"putdig: a negative digit", error_illegal_parameter, [](Numbers& n) { putdig(-1, n.z, 1); }},
    {"nres_modmult: no modulus yet", error_no_modulus,
     [](Numbers& n) { nres_modmult(n.seven, n.seven, n.z); }},
    {"nres_modmult: no modulus yet, into an operand", error_no_modulus,
     [](Numbers& n) { nres_modmult(n.seven, n.seven, n.seven); }},
};

// Each row twice: refused by the routine itself, and refused at once because an error is
// already recorded, when every routine returns without touching anything.
TEST(Refusals, LeaveEveryNumberAsItWas) {
    for (const bool error_recorded_before : {false, true}) {
        for (const Refusal& r : refusals) {
            SCOPED_TRACE(::testing::Message()
                         << r.name << (error_recorded_before ? ", error already recorded" : ""));
            NumberContext* ctx = mirsys(400, 10);
            ctx->errors_as_codes = true;
            Numbers n = make_numbers();
            ASSERT_EQ(ctx->error_code, 0);
            const std::vector<State> before = states_of(n, ctx->capacity_words);
            if (error_recorded_before) ctx->error_code = error_out_of_space;
            r.call(n);
            EXPECT_EQ(ctx->error_code, error_recorded_before ? error_out_of_space : r.error);
            EXPECT_EQ(ctx->trace_depth, 0);
            EXPECT_TRUE(states_of(n, ctx->capacity_words) == before);
            for (int i = 0; i < scratch_count; ++i) {
                const int room = (is_double_length_scratch(i) ? 2 : 1) * ctx->capacity_words;
                const BigNumBlock* s = scratch_number(ctx, i);
                EXPECT_TRUE(is_zero(s) && storage_past_words_is_zero(s, room)) << "scratch " << i;
            }
        }
    }
}

// The routines that return a value return 0, their neutral result, after a refusal and when
// an error is already recorded: a caller in errors_as_codes mode takes no count from a call
// that did nothing.
TEST(Refusals, ValuedRoutinesReturnZero) {
    const struct {
        const char* name;
        int error;
        std::function<int(Numbers&)> call;
    } cases[] = {
        {"egcd: fraction first", error_fraction_operand,
         [](Numbers& n) { return egcd(n.fraction, n.seven, n.z); }},
        {"egcd: fraction second", error_fraction_operand,
         [](Numbers& n) { return egcd(n.full, n.fraction, n.z); }},
        {"subdiv: by zero", error_division_by_zero,
         [](Numbers& n) { return subdiv(n.full, 0, n.z); }},
        {"subdiv: fraction", error_fraction_operand,
         [](Numbers& n) { return subdiv(n.fraction, 3, n.z); }},
        {"cinstr: not a digit", error_input_format, [](Numbers& n) { return cinstr(n.z, "12x4"); }},
        {"cinstr: numerator beyond the capacity", error_overflow,
         [](Numbers& n) { return cinstr(n.z, ("1" + std::string(405, '0')).c_str()); }},
        {"instr: not a digit", error_input_format, [](Numbers& n) { return instr(n.z, "-12 4"); }},
    };
    for (const bool error_recorded_before : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << c.name << (error_recorded_before ? ", error already recorded" : ""));
            NumberContext* ctx = mirsys(400, 10);
            ctx->errors_as_codes = true;
            Numbers n = make_numbers();
            if (error_recorded_before) ctx->error_code = error_out_of_space;
            EXPECT_EQ(c.call(n), 0);
            EXPECT_EQ(ctx->error_code, error_recorded_before ? error_out_of_space : c.error);
        }
    }
}

// A modulus kept in the context: its header, then its words; empty when there is none.
std::vector<std::uint32_t> modulus_state(const BigNumBlock* modulus) {
    std::vector<std::uint32_t> state;
    if (modulus != nullptr) {
        state.push_back(modulus->header);
        const std::vector<std::uint32_t> words =
            testing_support::words_of(modulus, 0, words_in_use(modulus));
        state.insert(state.end(), words.begin(), words.end());
    }
    return state;
}

// What a refusal must leave of the context and of the process: the format and settings of
// the context, the moduli it keeps (the caller's and isprime's, with their converted forms),
// the prime table, and the word bases that have a code.
struct ContextState {
    std::uint32_t word_base;
    std::uint32_t digit_base;
    std::int32_t digits_per_word;
    std::int32_t bits_per_word;
    std::int32_t capacity_words;
    std::uint32_t io_base;
    std::int32_t io_buffer_size;
    std::int32_t primality_rounds;
    bool overflow_check;
    bool trace_printing;
    std::uint16_t base_code;
    std::vector<std::uint32_t> modulus;
    const void* converted_modulus;
    std::vector<std::uint32_t> check_modulus;
    const void* converted_check_modulus;
    std::vector<std::int32_t> small_primes;  // the table with its closing 0; empty for none
    int coded_word_bases;                    // the codes handed out so far
    bool operator==(const ContextState&) const = default;
};

ContextState context_state(const NumberContext* ctx) {
    std::vector<std::int32_t> primes;
    if (ctx->small_primes != nullptr) {
        const std::int32_t* table = ctx->small_primes;
        primes.assign(table, table + ctx->small_prime_count + 1);
    }
    // Code 0 is 2^32's (word base 0); every other code handed out holds a word base above 1.
    int codes = 1;
    while (codes < 0x10000 && detail::coded_word_bases[codes] != 0) ++codes;
    return {ctx->word_base,
            ctx->digit_base,
            ctx->digits_per_word,
            ctx->bits_per_word,
            ctx->capacity_words,
            ctx->io_base,
            ctx->io_buffer_size,
            ctx->primality_rounds,
            ctx->overflow_check,
            ctx->trace_printing,
            current_base_code(),
            modulus_state(ctx->modulus),
            ctx->converted_modulus,
            modulus_state(ctx->check_modulus),
            ctx->converted_check_modulus,
            primes,
            codes};
}

// A decimal context of 400 digits whose io_base is `base`: its word base (the largest power of
// it below 2^31) is one no other row gives a code.
std::function<NumberContext*()> reading_in(std::uint32_t base) {
    return [base] {
        NumberContext* ctx = mirsys(400, 10);
        ctx->io_base = base;
        return ctx;
    };
}

// Calls refused for what they would make of the context or of the process: each leaves the
// context, the modulus in use and the word bases' codes as they were. `prepare` brings the
// context to where the call is refused.
TEST(Refusals, LeaveTheContextAsItWas) {
    struct Case {
        const char* name;
        int error;
        std::function<NumberContext*()> prepare;
        std::function<void()> call;
    };
    const auto decimal = [] { return mirsys(400, 10); };
    BigNum m = nullptr;  // the modulus of the prepare_monty row
    BigNum w = nullptr;  // the receiver of the powltr row, room 2
    const Case cases[] = {
        // set_digit_base refuses what mirsys refuses: a base without a digit but 0, and bases
        // above 2^31.
        {"set_digit_base(1)", error_illegal_base, decimal, [] { set_digit_base(1); }},
        {"set_digit_base(2^31 + 1)", error_illegal_base, decimal,
         [] { set_digit_base(0x80000001u); }},
        {"set_digit_base(2^32 - 1)", error_illegal_base, decimal,
         [] { set_digit_base(0xFFFFFFFFu); }},
        // An io_base the text cannot be in is refused before its word base is given a code:
        // 300^3 has none before or after.
        {"cinstr in io_base 300", error_base_too_big,
         [] {
             NumberContext* ctx = mirsys(400, 10);
             ctx->io_base = 300;
             return ctx;
         },
         [] { cinstr(mirvar(0), "12"); }},
        // m = 2^64 - 59 is two words of 2^32 but three of 10^9: in a context of two words it is
        // refused under word base 10^9 whether or not it is the modulus in use already.
        {"prepare_monty of the modulus in use, too long in the current word base", error_overflow,
         [&m] {
             NumberContext* ctx = mirsys(2, 0);
             ctx->errors_as_codes = true;
             ctx->io_base = 16;
             m = mirvar(0);
             cinstr(m, "FFFFFFFFFFFFFFC5");
             prepare_monty(m);
             EXPECT_EQ(ctx->error_code, 0) << "two words of 2^32 fit";
             set_digit_base(10);
             return ctx;
         },
         [&m] { prepare_monty(m); }},
        // A read refused for its text, or whose stream fails, hands out no code for io_base's
        // word base.
        {"cinstr in a new io_base: not a digit", error_input_format, reading_in(7),
         [] { cinstr(mirvar(0), "12x"); }},
        {"cinstr in a new io_base: line too long", error_io_buffer_overflow, reading_in(11),
         [] { cinstr(mirvar(0), std::string(1024, '1').c_str()); }},
        {"cinstr in a new io_base: zero denominator", error_fraction_overflow, reading_in(13),
         [] { cinstr(mirvar(0), "5/0"); }},
        {"cinstr in a new io_base: beyond the capacity", error_overflow, reading_in(17),
         [] { cinstr(mirvar(0), ("1" + std::string(600, '0')).c_str()); }},
        {"cinnum in a new io_base: the read fails", 0, reading_in(19),
         [] {
             std::FILE* failing = std::fopen("/dev/null", "w");  // reading it fails
             cinnum(mirvar(0), failing);
             std::fclose(failing);
         }},
        // powltr refused for its w (room 2) after its m replaced the modulus in use: that
        // modulus, 1000003, is the one kept.
        {"powltr: a power beyond w's room, after prepare_monty", error_overflow,
         [&m, &w] {
             mirsys(9, 10);
             w = mirvar(0);
             NumberContext* ctx = mirsys(400, 10);
             ctx->errors_as_codes = true;
             m = parse("1000003");
             prepare_monty(m);
             return ctx;
         },
         [&w] { powltr(3, parse("1000"), parse("1" + std::string(39, '0') + "1"), w); }},
        // The same with no modulus kept before: none is kept after.
        {"powltr: a power beyond w's room, no modulus before", error_overflow,
         [&w] {
             mirsys(9, 10);
             w = mirvar(0);
             return mirsys(400, 10);
         },
         [&w] { powltr(3, parse("1000"), parse("1" + std::string(39, '0') + "1"), w); }},
        // isprime refused for a fraction leaves the table a caller built.
        {"isprime(7/2) after gprime(10)", error_fraction_operand,
         [] {
             NumberContext* ctx = mirsys(400, 10);
             gprime(10);
             return ctx;
         },
         [] { isprime(parse("7/2")); }},
        // trial_division refused by its first division, whose quotient (x made under a larger
        // context) is beyond the room, leaves the table a caller built.
        {"trial_division of 10^800 after gprime(10)", error_overflow,
         [&m] {
             mirsys(900, 10);
             m = parse("1" + std::string(800, '0'));
             NumberContext* ctx = mirsys(400, 10);
             gprime(10);
             return ctx;
         },
         [&m] { trial_division(m); }},
        // Settings the text routines cannot honour: io_buffer_size beyond the buffer.
        {"cinstr with io_buffer_size 2048", error_io_buffer_overflow,
         [] {
             NumberContext* ctx = mirsys(400, 10);
             ctx->io_buffer_size = 2048;
             return ctx;
         },
         [] { cinstr(mirvar(0), std::string(1500, '1').c_str()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NumberContext* ctx = c.prepare();
        ctx->errors_as_codes = true;
        ASSERT_EQ(ctx->error_code, 0);
        const ContextState before = context_state(ctx);
        c.call();
        EXPECT_EQ(ctx->error_code, c.error);
        EXPECT_TRUE(context_state(ctx) == before);
        EXPECT_EQ(ctx->trace_depth, 0);
    }
}

}  // namespace

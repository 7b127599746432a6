// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/cbase.hpp"
#include "bignum/context.hpp"
#include "bignum/gmp_bridge.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "bignum/trace.hpp"
#include "block_for_tests.hpp"
#include "child_process.hpp"
#include "layout_probe.hpp"

namespace {

using namespace bignum;
using testing_support::run_in_child;

struct ContextCase {
    std::int32_t digits;
    std::uint32_t base;
    std::uint32_t word_base;
    std::int32_t digits_per_word;
    std::int32_t bits_per_word;
    std::int32_t capacity_words;
};

TEST(Mirsys, DerivesWordFormatAndCapacity) {
    const ContextCase cases[] = {
        // The calculator's contexts.
        {150, 0x80000000u, 0x80000000u, 1, 31, 150},
        {400, 10, 1000000000u, 9, 29, 45},
        {5000, 10, 1000000000u, 9, 29, 556},
        // The minimum capacity of 2 words, and rounding up.
        {0, 10, 1000000000u, 9, 29, 2},
        {9, 10, 1000000000u, 9, 29, 2},
        {19, 10, 1000000000u, 9, 29, 3},
        // Digit counts one short of a whole word: no word to spare.
        {17, 10, 1000000000u, 9, 29, 2},
        {26, 10, 1000000000u, 9, 29, 3},
        {404, 10, 1000000000u, 9, 29, 45},
        {4994, 10, 1000000000u, 9, 29, 555},
        // The largest capacity.
        {294903, 10, 1000000000u, 9, 29, 32767},
        // Bases whose words are 2^32.
        {7, 0, 0, 1, 32, 7},
        {1, 0, 0, 1, 32, 2},
        {64, 16, 0, 8, 32, 8},
        {64, 2, 0, 32, 32, 2},
        {64, 65536, 0, 2, 32, 32},
        // Sizes in bytes.
        {-64, 0, 0, 1, 32, 16},
        {-64, 10, 1000000000u, 9, 29, 18},
        // Other bases: the largest power not above 2^31.
        {10, 3, 1162261467u, 19, 30, 2},
        {100, 0x7FFFFFFFu, 0x7FFFFFFFu, 1, 30, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mirsys(" << c.digits << ", " << c.base << ")");
        NumberContext* ctx = mirsys(c.digits, c.base);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ctx, current_context());
        EXPECT_EQ(ctx->word_base, c.word_base);
        EXPECT_EQ(ctx->digit_base, c.base);
        EXPECT_EQ(ctx->digits_per_word, c.digits_per_word);
        EXPECT_EQ(ctx->bits_per_word, c.bits_per_word);
        EXPECT_EQ(ctx->capacity_words, c.capacity_words);
        EXPECT_EQ(ctx->trace_depth, 0);
        EXPECT_TRUE(ctx->active);
        EXPECT_TRUE(ctx->overflow_check);
        EXPECT_FALSE(ctx->errors_as_codes);
        EXPECT_EQ(ctx->error_code, 0);
        EXPECT_EQ(ctx->io_base, 10u);
        EXPECT_EQ(ctx->io_buffer_size, 1024);
        EXPECT_EQ(ctx->primality_rounds, 6);
        EXPECT_EQ(ctx->small_primes, nullptr);
        EXPECT_GE(ctx->bytes_per_number,
                  static_cast<int>(sizeof(BigNumBlock)) + 4 * c.capacity_words);
        // No scratch number is prepared at creation. Each one starts at zero at its first
        // use; the double-length ones have room for twice the capacity.
        EXPECT_EQ(ctx->scratch_prepared, 0u);
        for (int i = 0; i < scratch_count; ++i) EXPECT_EQ(scratch_number(ctx, i)->header, 0u);
        const auto room = [&](int i) {
            return static_cast<std::uint8_t*>(ctx->scratch_block.get()) +
                   scratch_slot_count * std::size_t(ctx->bytes_per_number) -
                   reinterpret_cast<const std::uint8_t*>(scratch_number(ctx, i)->magnitude.get());
        };
        EXPECT_EQ(room(18), ctx->bytes_per_number - static_cast<int>(sizeof(BigNumBlock)));
        for (int i : {0, 5, 6, 7}) {
            EXPECT_GT(
                reinterpret_cast<const std::uint8_t*>(scratch_number(ctx, i + 1)) -
                    reinterpret_cast<const std::uint8_t*>(scratch_number(ctx, i)->magnitude.get()),
                8 * c.capacity_words);
        }
    }
}

TEST(Mirsys, RefusesIllegalBasesAndCapacities) {
    struct Case {
        std::int32_t digits;
        std::uint32_t base;
        const char* report;
    };
    const Case cases[] = {
        {400, 1,
         "\nMPKIT error from routine mirsys\n"
         "              called from your program\n"
         "Illegal number base\n"},
        {400, 0x80000001u,
         "\nMPKIT error from routine mirsys\n"
         "              called from your program\n"
         "Illegal number base\n"},
        {294904, 10,
         "\nMPKIT error from routine mirsys\n"
         "              called from your program\n"
         "Numbers too big\n"},
        {0x7FFFFFFF, 0x80000000u,
         "\nMPKIT error from routine mirsys\n"
         "              called from your program\n"
         "Numbers too big\n"},
        {-0x7FFFFFFF - 1, 0,
         "\nMPKIT error from routine mirsys\n"
         "              called from your program\n"
         "Numbers too big\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mirsys(" << c.digits << ", " << c.base << ")");
        const auto outcome = run_in_child([&] {
            mirsys(c.digits, c.base);
            std::puts("not reached");
        });
        EXPECT_EQ(outcome.output, c.report);
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

TEST(Mirsys, EarlierNumbersKeepTheirRoomUnderALaterContext) {
    mirsys(150, 0x80000000u);
    BigNum wide = mirvar(0);
    NumberContext* decimal = mirsys(400, 10);
    decimal->errors_as_codes = true;
    BigNum narrow = mirvar(7);
    // `wide` has 150 words of room: a 45-word result fits.
    BigNum big = mirvar(0);
    cinstr(big, std::string(405, '9').c_str());
    add(big, narrow, wide);  // 10^405 + 6 needs 46 words: refused
    EXPECT_EQ(decimal->error_code, error_overflow);
    decimal->error_code = 0;
    subtract(big, narrow, wide);
    EXPECT_EQ(decimal->error_code, 0);
    EXPECT_EQ(numerator_length(wide), 45);
    EXPECT_EQ(wide->magnitude[0], 999999992u);
    // The block and 45 words, rounded up to the block's alignment: 16 + 180 + 4 bytes of
    // padding with 8-byte pointers, 12 + 180 with 4-byte ones.
    EXPECT_EQ(decimal->bytes_per_number, sizeof(void*) == 8 ? 200 : 192);
}

// Before the first mirsys there is no context: a traced routine called then reports error 18
// from itself, called from the program, and ends the process. Numbers made under a context
// stand in for numbers the caller has; the child then goes back to having no context.
TEST(NoContext, TracedRoutinesReportError18) {
    struct Case {
        const char* routine;
        void (*call)(BigNum x, BigNum y);
    };
    const Case cases[] = {
        {"mirvar", [](BigNum, BigNum) { mirvar(0); }},
        {"cinnum", [](BigNum x, BigNum) { cinnum(x, stdin); }},
        {"cinstr", [](BigNum x, BigNum) { cinstr(x, "12"); }},
        {"instr", [](BigNum x, BigNum) { instr(x, "12"); }},
        {"cbase", [](BigNum x, BigNum y) { cbase(x, y); }},
        {"otnum", [](BigNum x, BigNum) { otnum(x, stdout); }},
        {"otstr",
         [](BigNum x, BigNum) {
             static char text[1025];
             otstr(x, text);
         }},
        {"add", [](BigNum x, BigNum y) { add(x, y, y); }},
        {"subtract", [](BigNum x, BigNum y) { subtract(x, y, y); }},
        {"multiply", [](BigNum x, BigNum y) { multiply(x, y, y); }},
        {"divide", [](BigNum x, BigNum y) { divide(x, y, y); }},
        {"egcd", [](BigNum x, BigNum y) { egcd(x, y, y); }},
        {"premult", [](BigNum x, BigNum y) { premult(x, 3, y); }},
        {"subdiv", [](BigNum x, BigNum y) { subdiv(x, 3, y); }},
        {"isprime", [](BigNum x, BigNum) { isprime(x); }},
        {"gprime", [](BigNum, BigNum) { gprime(1000); }},
        {"powltr", [](BigNum x, BigNum y) { powltr(3, y, x, y); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.routine);
        const auto outcome = run_in_child([&] {
            mirsys(400, 10);
            BigNum x = mirvar(1009);
            BigNum y = mirvar(2);
            detail::current = nullptr;
            c.call(x, y);
            std::puts("not reached");
        });
        EXPECT_EQ(outcome.output, std::string("\nMPKIT error from routine ") + c.routine +
                                      "\n              called from your program\n"
                                      "MPKIT not initialised - no call to mirsys()\n");
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

// The routines without an id, and the trace's own two, fail in the same way with no context:
// error 18, reported under the program (under the routine entered, for enter_routine), as an
// error of an untraced routine is reported under its caller.
TEST(NoContext, UntracedRoutinesReportError18) {
    struct Case {
        const char* name;
        const char* routine;  // the report's failing routine
        void (*call)(BigNum x);
    };
    const Case cases[] = {
        {"set_to_int", "your program", [](BigNum x) { set_to_int(5, x); }},
        {"set_digit_base", "your program", [](BigNum) { set_digit_base(10); }},
        {"digit_at", "your program", [](BigNum x) { digit_at(x, 1); }},
        {"digit_count", "your program", [](BigNum x) { digit_count(x); }},
        {"refuse_text_context", "your program", [](BigNum) { refuse_text_context(); }},
        {"compare", "your program", [](BigNum x) { compare(x, x); }},
        {"enter_routine", "add", [](BigNum) { enter_routine(Routine::add); }},
        {"leave_routine", "your program", [](BigNum) { leave_routine(); }},
        {"report_error(3)", "your program", [](BigNum) { report_error(error_overflow); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = run_in_child([&] {
            mirsys(400, 10);
            BigNum x = mirvar(1009);
            detail::current = nullptr;
            c.call(x);
            std::puts("not reached");
        });
        const std::string called_from_program = std::string(c.routine) == "your program"
                                                    ? ""
                                                    : "              called from your program\n";
        EXPECT_EQ(outcome.output, std::string("\nMPKIT error from routine ") + c.routine + "\n" +
                                      called_from_program +
                                      "MPKIT not initialised - no call to mirsys()\n");
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

// mirsys leaves the scratch block as the C library hands it over. A scratch number's first use
// writes its own slots only, all of them: here over a block filled with a pattern, each number
// comes out zero over its slots, with its header, room and magnitude in place, while the slots
// before it (not prepared yet) keep the pattern; a later use finds it as it was left.
TEST(ScratchNumbers, PreparedOnFirstUseAndOnlyThen) {
    for (const std::int32_t digits : {20, 400, 5000}) {
        SCOPED_TRACE(::testing::Message() << digits << " digits");
        NumberContext* ctx = mirsys(digits, 10);
        const auto bytes = static_cast<std::size_t>(ctx->bytes_per_number);
        auto* block = static_cast<std::uint8_t*>(ctx->scratch_block.get());
        std::fill_n(block, scratch_slot_count * bytes, std::uint8_t{0xA5});
        for (int i = scratch_count - 1; i >= 0; --i) {
            SCOPED_TRACE(::testing::Message() << "scratch " << i);
            const int slots = scratch_first_slot[i + 1] - scratch_first_slot[i];
            BigNum s = scratch_number(ctx, i);
            std::uint8_t* start = block + static_cast<std::size_t>(scratch_first_slot[i]) * bytes;
            std::uint8_t* end = start + static_cast<std::size_t>(slots) * bytes;
            ASSERT_EQ(reinterpret_cast<std::uint8_t*>(s), start);
            EXPECT_EQ(s->header, 0u);
            EXPECT_EQ(s->room, static_cast<std::uint32_t>(slots * ctx->capacity_words));
            EXPECT_EQ(s->magnitude.get(), reinterpret_cast<std::uint32_t*>(s + 1));
            EXPECT_TRUE(std::all_of(s->magnitude.get(), reinterpret_cast<const std::uint32_t*>(end),
                                    [](std::uint32_t w) { return w == 0; }));
            EXPECT_TRUE(std::all_of(block, start, [](std::uint8_t b) { return b == 0xA5; }));
            const std::uint32_t all = (std::uint32_t{1} << scratch_count) - 1;
            EXPECT_EQ(ctx->scratch_prepared, all & (~std::uint32_t{0} << i));  // i and above
            writable_words(s)[0] = 7;
            set_header(s, 1, 0, false);
            EXPECT_EQ(scratch_number(ctx, i), s);
            EXPECT_EQ(s->header, 1u);
            EXPECT_EQ(s->magnitude[0], 7u);
            set_to_zero(s);
        }
    }
}

TEST(KitAlloc, ZeroFilledAndRefusedWhileAnErrorIsRecorded) {
    NumberContext* ctx = mirsys(400, 10);
    auto* block = static_cast<unsigned char*>(kit_alloc(10, 7));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 70; ++i) EXPECT_EQ(block[i], 0);
    kit_free(block);
    ctx->errors_as_codes = true;
    ctx->error_code = error_overflow;
    EXPECT_EQ(kit_alloc(1, 1), nullptr);
    EXPECT_EQ(mirvar(5), nullptr);
    EXPECT_EQ(ctx->trace_depth, 0);
}

// The context's record, a number's block and a scratch claim have the same size and field
// offsets in a file built with assertions as in one built without (layout_probe.hpp lists every
// field: it does not compile without them all). A number's block is its header, its room, its
// base code and its magnitude's pointer, at the same offsets on every target: the room and the
// base code take the padding before an 8-byte pointer, and grow the block by a word where
// pointers have 4 bytes.
TEST(Layout, IsTheSameWithAndWithoutAssertions) {
    const testing_support::Layout with = testing_support::layout_with_assertions();
    const testing_support::Layout without = testing_support::layout_without_assertions();
    EXPECT_EQ(with.context, without.context);
    EXPECT_EQ(with.number, without.number);
    EXPECT_EQ(with.scratch_claim, without.scratch_claim);
    struct Target {
        std::size_t pointer_bytes;
        std::vector<std::size_t> number;  // the block's size, then its fields' offsets
    };
    const Target targets[] = {{8, {16, 0, 4, 6, 8}}, {4, {12, 0, 4, 6, 8}}};
    const auto target = std::find_if(std::begin(targets), std::end(targets), [](const Target& t) {
        return t.pointer_bytes == sizeof(void*);
    });
    ASSERT_NE(target, std::end(targets)) << sizeof(void*) << "-byte pointers";
    EXPECT_EQ(with.number, target->number);
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Every number keeps the room it was made with, under later contexts too: a routine writes a
// result into a number only when it fits both that room and the current capacity, and refuses
// it otherwise (the number left as it was, bit for bit); a result that fits is written in
// either direction. The reader bounds its writes by the room whatever overflow_check says.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::context_of;
using testing_support::parse;
using testing_support::storage_past_words_is_zero;
using testing_support::written;

// Numbers made under three contexts, the 400-digit one (45 words) current at the end. The
// rooms: 3 words under mirsys(20, 10), 45 under mirsys(400, 10), 556 under mirsys(5000, 10).
struct Numbers {
    // Made under the 5000-digit context.
    BigNum large;          // 10^1000: 112 words
    BigNum large_minus_1;  // 10^1000 - 1, odd
    BigNum wide;           // -5, room 556
    // Made under a 400-digit context of base 16 (words of 2^32, room 50): words beyond the
    // radix 10^9 of the current context, standing for values longer than their word counts.
    BigNum hex_22;  // 22 words of 2^32 - 1
    BigNum hex_23;
    BigNum hex_44;
    // Made under the 20-digit context.
    BigNum small;  // 7, room 3
    // Made under the current 400-digit context.
    BigNum full;    // 10^405 - 1: 45 words
    BigNum ten_15;  // 10^15: 2 words
    BigNum ten_18;  // 10^18: 3 words
    BigNum ten_27;  // 10^27: 4 words
    BigNum seven;
    BigNum zero;
    NumberContext* ctx;  // the current context

    std::map<BigNum, int> rooms;
    int returned = -1;  // what a reader returned (-1: no reader called)
};

Numbers make_numbers() {
    Numbers n{};
    context_of(5000);
    n.large = parse("1" + std::string(1000, '0'));
    n.large_minus_1 = parse(std::string(1000, '9'));
    n.wide = parse("-5");
    NumberContext* hex = mirsys(400, 16);
    hex->errors_as_codes = true;
    hex->io_base = 16;
    n.hex_22 = parse(std::string(22 * 8, 'F'));
    n.hex_23 = parse(std::string(23 * 8, 'F'));
    n.hex_44 = parse(std::string(44 * 8, 'F'));
    context_of(20);
    n.small = parse("7");
    n.ctx = context_of(400);
    n.full = parse(std::string(405, '9'));
    n.ten_15 = parse("1" + std::string(15, '0'));
    n.ten_18 = parse("1" + std::string(18, '0'));
    n.ten_27 = parse("1" + std::string(27, '0'));
    n.seven = parse("7");
    n.zero = parse("0");
    for (BigNum x : {n.large, n.large_minus_1, n.wide}) n.rooms[x] = 556;
    n.rooms[n.small] = 3;
    for (BigNum x : {n.hex_22, n.hex_23, n.hex_44}) n.rooms[x] = 50;
    for (BigNum x : {n.full, n.ten_15, n.ten_18, n.ten_27, n.seven, n.zero}) n.rooms[x] = 45;
    return n;
}

// Every number's header and every word of its room.
std::vector<std::vector<std::uint32_t>> states_of(const Numbers& n) {
    std::vector<std::vector<std::uint32_t>> states;
    for (const auto& [x, room] : n.rooms) {
        std::vector<std::uint32_t> state(x->magnitude.get(), x->magnitude.get() + room);
        state.push_back(x->header);
        states.push_back(state);
    }
    return states;
}

FILE* text_stream(const std::string& text) {
    static std::string held;
    held = text + "\n";
    return fmemopen(held.data(), held.size(), "r");
}

struct Case {
    const char* name;
    int error;             // 0: answered
    std::string expected;  // the answer, as otnum writes it, when answered
    // The call; returns the number written (none for isprime).
    std::function<BigNum(Numbers&)> call;
};

const std::string nines_400(400, '9');

// One call a row, as the table reads best: the layout of the rows is kept by hand.
// clang-format off
const Case cases[] = {
    // Into a number made under a smaller context (room 3 under a capacity of 45): a result
    // beyond its room is refused, though it fits the context.
    {"add: 4 words into room 3", 3, "", [](Numbers& n) { add(n.ten_27, n.seven, n.small); return n.small; }},
    {"subtract: 4 words into room 3", 3, "",
     [](Numbers& n) { subtract(n.ten_27, n.wide, n.small); return n.small; }},
    {"multiply: 2 + 2 words into room 3", 3, "",
     [](Numbers& n) { multiply(n.ten_15, n.ten_15, n.small); return n.small; }},
    {"premult: 4 words into room 3", 3, "",
     [](Numbers& n) { premult(n.ten_18, 1000000000, n.small); return n.small; }},
    {"subdiv: 44 words into room 3", 3, "",
     [](Numbers& n) { subdiv(n.full, 7, n.small); return n.small; }},
    {"divide: a quotient of 44 words into room 3", 3, "",
     [](Numbers& n) { divide(n.full, n.seven, n.small); return n.small; }},
    {"egcd: gcd(x, 0) of 45 words into room 3", 3, "",
     [](Numbers& n) { egcd(n.full, n.zero, n.small); return n.small; }},
    {"egcd: gcd of 45 words into room 3", 3, "",
     [](Numbers& n) { egcd(n.full, n.full, n.small); return n.small; }},
    {"cinstr: 400 nines into room 3", 3, "",
     [](Numbers& n) { n.returned = cinstr(n.small, nines_400.c_str()); return n.small; }},
    {"cinnum: 400 nines into room 3", 3, "",
     [](Numbers& n) {
         FILE* stream = text_stream(nines_400);
         n.returned = cinnum(n.small, stream);
         std::fclose(stream);
         return n.small;
     }},
    {"instr: 4 words into room 3", 3, "",
     [](Numbers& n) {
         n.returned = instr(n.small, ("1" + std::string(31, '0')).c_str());
         return n.small;
     }},
    {"putdig: word 3 of room 3", 3, "", [](Numbers& n) { putdig(1, n.small, 28); return n.small; }},
    {"fpack: 4 + 1 words into room 3", 13, "",
     [](Numbers& n) { fpack(n.ten_27, n.seven, n.small); return n.small; }},
    {"powltr: a 45-word power into room 3", 3, "",
     [](Numbers& n) { powltr(3, n.full, n.full, n.small); return n.small; }},
    {"nres_modmult: 7 words into room 3", 3, "",
     [](Numbers& n) {
         prepare_monty(n.full);
         nres_modmult(n.ten_27, n.ten_27, n.small);
         return n.small;
     }},
    // The reader with overflow_check off: the room, not the flag, bounds the writes.
    {"instr, overflow_check off: 800 sevens into room 45", 3, "",
     [](Numbers& n) {
         n.ctx->overflow_check = false;
         n.returned = instr(n.seven, std::string(800, '7').c_str());
         return n.seven;
     }},
    {"putdig, overflow_check off: position 500 of room 45", 3, "",
     [](Numbers& n) {
         n.ctx->overflow_check = false;
         putdig(1, n.seven, 500);
         return n.seven;
     }},
    {"fpack, overflow_check off: 45 + 2 words into room 45", 13, "",
     [](Numbers& n) {
         n.ctx->overflow_check = false;
         fpack(n.full, n.ten_15, n.seven);
         return n.seven;
     }},
    // Words made under another word base: the word counts promise less than the words hold.
    {"premult: 44 words of 2^32 - 1 by 10^9 - 1, read in 10^9, into room 45", 3, "",
     [](Numbers& n) { premult(n.hex_44, 999999999, n.seven); return n.seven; }},
    {"multiply: 22 + 23 words of 2^32 - 1, read in 10^9, into room 45", 3, "",
     [](Numbers& n) { multiply(n.hex_22, n.hex_23, n.seven); return n.seven; }},
    // Results that fit a room of 3 keep working, from operands made under larger contexts.
    {"add: 1 word into room 3", 0, "14", [](Numbers& n) { add(n.seven, n.seven, n.small); return n.small; }},
    {"multiply: 1 + 1 words into room 3", 0, "49",
     [](Numbers& n) { multiply(n.seven, n.seven, n.small); return n.small; }},
    {"subtract: 10^1000 - (10^1000 - 1) into room 3", 0, "1",
     [](Numbers& n) { subtract(n.large, n.large_minus_1, n.small); return n.small; }},
    {"subtract: (10^1000 - 1) - 10^1000 into room 3", 0, "-1",
     [](Numbers& n) { subtract(n.large_minus_1, n.large, n.small); return n.small; }},
    {"subtract: 10^27 - 7, 3 words from 4, into room 3", 0, std::string(26, '9') + "3",
     [](Numbers& n) { subtract(n.ten_27, n.seven, n.small); return n.small; }},
    {"subdiv: 10^27 / 10^9, 3 words of 4, into room 3", 0, "1000000000000000000",
     [](Numbers& n) { subdiv(n.ten_27, 1000000000, n.small); return n.small; }},
    {"subdiv: in place, 3 words of 4", 0, "1000000000000000000",
     [](Numbers& n) { subdiv(n.ten_27, 1000000000, n.ten_27); return n.ten_27; }},
    {"divide: 10^1000 / (10^1000 - 1) into room 3", 0, "1",
     [](Numbers& n) { divide(n.large, n.large_minus_1, n.small); return n.small; }},
    {"egcd: gcd(10^1000, 10^1000 - 1) into room 3", 0, "1",
     [](Numbers& n) { egcd(n.large, n.large_minus_1, n.small); return n.small; }},
    {"fpack: a result shorter than before clears the words above it", 0, "7/1000000000000000",
     [](Numbers& n) { fpack(n.seven, n.ten_15, n.full); return n.full; }},
    // Into a number made under a larger context (room 556): the capacity of 45 still limits.
    {"add: 46 words into room 556", 3, "", [](Numbers& n) { add(n.full, n.seven, n.wide); return n.wide; }},
    {"premult: 46 words into room 556", 3, "",
     [](Numbers& n) { premult(n.full, 10, n.wide); return n.wide; }},
    {"cinstr: 406 digits into room 556", 3, "",
     [](Numbers& n) {
         n.returned = cinstr(n.wide, ("1" + std::string(405, '0')).c_str());
         return n.wide;
     }},
    {"subtract: a difference of 112 words into room 556", 3, "",
     [](Numbers& n) { subtract(n.large, n.seven, n.wide); return n.wide; }},
    {"subdiv: a quotient of 112 words into room 45", 3, "",
     [](Numbers& n) { subdiv(n.large, 7, n.seven); return n.seven; }},
    {"powltr: a modulus of 112 words", 3, "",
     [](Numbers& n) { powltr(3, n.seven, n.large_minus_1, n.wide); return n.wide; }},
    {"nres_modmult after a modulus of 112 words was refused: still no modulus", 20, "",
     [](Numbers& n) {
         powltr(3, n.seven, n.large_minus_1, n.wide);
         n.ctx->error_code = 0;
         nres_modmult(n.seven, n.seven, n.wide);
         return n.wide;
     }},
    {"isprime: 112 words", 3, "", [](Numbers& n) { isprime(n.large_minus_1); return nullptr; }},
    {"cinstr: 405 nines into room 556", 0, std::string(405, '9'),
     [](Numbers& n) {
         n.returned = cinstr(n.wide, std::string(405, '9').c_str());
         return n.wide;
     }},
    {"add: 45 words into room 556", 0, std::string(405, '9'),
     [](Numbers& n) { add(n.full, n.zero, n.wide); return n.wide; }},
};
// clang-format on

TEST(Room, EveryWriterRefusesAResultBeyondItsDestinationsRoomAndWritesOneThatFits) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Numbers n = make_numbers();
        ASSERT_EQ(n.ctx->error_code, 0);
        const auto before = states_of(n);
        const BigNum destination = c.call(n);
        EXPECT_EQ(n.ctx->error_code, c.error);
        EXPECT_EQ(n.ctx->trace_depth, 0);
        if (c.error != 0) {
            EXPECT_TRUE(states_of(n) == before) << "a refused call changed a number";
            if (n.returned != -1) {
                EXPECT_EQ(n.returned, 0) << "a refused text's length";
            }
            continue;
        }
        if (n.returned != -1) {
            EXPECT_EQ(n.returned, static_cast<int>(c.expected.size()));
        }
        ASSERT_NE(destination, nullptr);
        n.ctx->overflow_check = true;
        EXPECT_EQ(written(destination), c.expected);
        EXPECT_TRUE(is_normalized(destination));
        EXPECT_TRUE(storage_past_words_is_zero(destination, n.rooms[destination]));
    }
}

// The room a number records: the capacity it was made under, twice that for the
// double-length scratch numbers.
TEST(Room, IsTheCapacityTheNumberWasMadeUnder) {
    NumberContext* small = context_of(20);
    BigNum x = mirvar(0);
    NumberContext* ctx = context_of(400);
    BigNum y = mirvar(0);
    EXPECT_EQ(x->room, 3u);
    EXPECT_EQ(y->room, 45u);
    for (NumberContext* c : {small, ctx}) {
        for (int i = 0; i < scratch_count; ++i) {
            EXPECT_EQ(scratch_number(c, i)->room,
                      static_cast<std::uint32_t>((is_double_length_scratch(i) ? 2 : 1) *
                                                 c->capacity_words))
                << "scratch " << i;
        }
    }
    freenum(x);
    freenum(y);
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The numbers a program of fuzz_kit_calls works on: six slots that live across the contexts
// it makes, each with the room and the word base the model knows it by; their values, the
// snapshots that tell a changed number, and the check of a result.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "values.hpp"

namespace kit_calls {

using namespace bignum;

constexpr int slot_count = 6;
constexpr int most_words = 4096;  // larger operands are left out of the arithmetic

struct Slot {
    BigNum number = nullptr;
    int room = 0;             // capacity_words of the context it was made under
    std::uint64_t radix = 0;  // the word radix of the context it was last written under
};

inline Slot slots[slot_count];

inline NumberContext* ctx() {
    return current_context();
}

inline std::uint64_t radix() {
    return word_radix(ctx());
}

// The value of a number: its words, in the word base of the context it was last written
// under; false when they are not words of that base or not within its room.
bool value_of(const Slot& slot, Value* value);

// Header and every storage word of a number's room.
std::vector<std::uint32_t> snapshot(const Slot& slot);

// Header and the words in use only: the numbers a call is not given.
std::vector<std::uint32_t> light_snapshot(const Slot& slot);

// The representation rule and the value of a result, which is in the current word base.
void check_result(Slot& slot, const Value& expected);

// The numbers a call reads: each made, under any context, and not beyond the bounds of this
// target (nor beyond the capacity, under large-operand; nor of another word base, under
// other-base). Their values go to `values`.
bool readable(std::initializer_list<int> numbers, Value* values);

// A number a call writes: made, and under small-room not smaller than what the call may
// write (the capacity, or `limit` words).
bool writable(int i, int limit = 0);

// Whether a result of `words` words fits number i: the capacity and the number's room.
bool fits(int i, int words);

}  // namespace kit_calls

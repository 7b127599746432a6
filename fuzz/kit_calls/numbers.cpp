// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "numbers.hpp"

#include <algorithm>

#include "bignum/number.hpp"
#include "failure.hpp"
#include "leave_out.hpp"

namespace kit_calls {

// Reads the numbers in the slots as exact values and holds the results of calls against expected
// ones. value_of does the decoding for both sides: readable gathers operands with it, and
// check_result applies it to a result after checking the stored form. It decodes by the slot's
// radix, so check_result must first set that to the current context's. The snapshots copy raw
// words for comparison before and after a call, while writable and fits weigh a slot's room
// against the current capacity.
bool value_of(const Slot& slot, Value* value) {
    const BigNumBlock* x = slot.number;
    const int numerator_words = numerator_length(x);
    const int denominator_words = denominator_length(x);
    // Tested before a word is read, because the lengths come from the header and could reach past
    // the room.
    if (numerator_words + denominator_words > slot.room) return false;
    const std::uint64_t r = slot.radix;
    for (int i = 0; i < numerator_words + denominator_words; ++i) {
        if (x->magnitude[i] >= r) return false;
    }
    value->numerator = words_value(x->magnitude.get(), numerator_words, r);
    value->denominator = 0;
    if (denominator_words != 0) {
        // A fraction with numerator 1 keeps no numerator words: 1/7 is the single word 7, and its
        // empty numerator would otherwise read as 0.
        if (numerator_words == 0) value->numerator = 1;
        value->denominator =
            words_value(x->magnitude.get() + numerator_words, denominator_words, r);
    }
    if (is_negative(x)) value->numerator = -value->numerator;
    return true;
}

// Copies the whole room, so a change beyond the words in use shows as well; the header goes last.
std::vector<std::uint32_t> snapshot(const Slot& slot) {
    std::vector<std::uint32_t> words(slot.number->magnitude.get(),
                                     slot.number->magnitude.get() + slot.room);
    words.push_back(slot.number->header);
    return words;
}

std::vector<std::uint32_t> light_snapshot(const Slot& slot) {
    // Capped at the room, so a header that claims more words cannot lead the copy past it.
    const int used = std::min(words_in_use(slot.number), slot.room);
    std::vector<std::uint32_t> words(slot.number->magnitude.get(),
                                     slot.number->magnitude.get() + used);
    words.push_back(slot.number->header);
    return words;
}

void check_result(Slot& slot, const Value& expected) {
    slot.radix = radix();
    const BigNumBlock* x = slot.number;
    const int numerator_words = numerator_length(x);
    const int denominator_words = denominator_length(x);
    const int used = numerator_words + denominator_words;
    // Comes first because the checks below index words up to this length.
    check(used <= slot.room, "a result is longer than the room of its number");
    const std::uint64_t r = radix();
    for (int i = 0; i < used; ++i) check(x->magnitude[i] < r, "a word is not below the word base");
    for (int i = used; i < slot.room; ++i) {
        check(x->magnitude[i] == 0, "a storage word beyond the words in use is not zero");
    }
    // A header of the sign bit alone has both lengths zero.
    if (x->header == sign_bit) fail("a negative zero");
    if (denominator_words == 0) {
        check(numerator_words == 0 || x->magnitude[numerator_words - 1] != 0,
              "a leading zero word");
    } else {
        check(numerator_words == 0 || !(numerator_words == 1 && x->magnitude[0] == 1),
              "a fraction's numerator 1 is stored with words");
        check(numerator_words == 0 || x->magnitude[numerator_words - 1] != 0,
              "a leading zero word in a numerator");
        // The denominator's words follow the numerator's, so the last word in use is the
        // denominator's top one.
        check(x->magnitude[used - 1] != 0, "a leading zero word in a denominator");
        check(!(denominator_words == 1 && x->magnitude[numerator_words] == 1),
              "a fraction with denominator 1");
    }
    Value value;
    check(value_of(slot, &value), "a result is not readable");
    check(value.is_fraction() == expected.is_fraction(), "an integer and a fraction differ");
    check(value.numerator == expected.numerator, "a result differs from GMP's");
    check(value.denominator == expected.denominator, "a denominator differs from GMP's");
}

// Values are stored in the order of the list, and an index given twice is decoded twice. After a
// false return, some of them may already be written.
bool readable(std::initializer_list<int> numbers, Value* values) {
    for (const int i : numbers) {
        const Slot& slot = slots[i];
        if (slot.number == nullptr || !value_of(slot, values++)) return false;
        if (words_in_use(slot.number) > most_words) return false;
        if (leave_out_other_base && slot.radix != radix()) return false;
        if (leave_out_large_operand && words_in_use(slot.number) > ctx()->capacity_words) {
            return false;
        }
    }
    return true;
}

bool writable(int i, int limit) {
    if (slots[i].number == nullptr) return false;
    // With a capacity of 10 and a limit of 20, a room of 15 is refused under small-room; with the
    // flag off, a number that exists is enough.
    return !(leave_out_small_room && slots[i].room < std::max<int>(limit, ctx()->capacity_words));
}

// Both bounds are needed, as a slot may have been made under a context of another capacity than
// the current one.
bool fits(int i, int words) {
    return words <= ctx()->capacity_words && words <= slots[i].room;
}

}  // namespace kit_calls

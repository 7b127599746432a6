// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// BigNum: the kit's signed big integer (or a fraction that only text input makes).
//
// One storage block holds the header word, the number's room, a pointer to the magnitude, and
// the magnitude's words: capacity_words of the context that was current when the number was
// made (twice that for the double-length scratch numbers). The room is fixed when the number
// is made, as GMP's integers record their allocation; every routine that writes a number
// does so through its Destination (below), which refuses a result longer than its room (error
// 3, the number left as it was), whatever the current context's capacity, before it hands out
// a word, and nothing reads a number past its words in use.
//
// Representation rule (checked by is_normalized):
//   - header bits 0..15: numerator length in words; bits 16..30: denominator length in
//     words (0 for an integer); bit 31: sign, set for a negative number;
//   - magnitude words are least significant first, numerator words then denominator words,
//     each below word_base (any 32-bit value when word_base is 0, standing for 2^32);
//   - no length counts a leading zero word; zero is header 0: no words and no sign;
//   - a fraction's numerator that is exactly 1 is stored with no words (the 1 is implied);
//   - storage words beyond the words in use are zero;
//   - the words in use never exceed the room.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>

#include "kit.hpp"
#include "number_block.hpp"
#include "word_base.hpp"
#include "words.hpp"

namespace bignum {

// The most words a result written into x may have: its room, and the current capacity.
inline int room_limit(const BigNumBlock* x, int capacity_words) {
    const int room = static_cast<int>(room_words(x));
    return room < capacity_words ? room : capacity_words;
}

inline constexpr std::uint32_t sign_bit = 0x80000000u;

inline int numerator_length(const BigNumBlock* x) {
    return static_cast<int>(header_word(x) & 0xFFFFu);
}
inline int denominator_length(const BigNumBlock* x) {
    return static_cast<int>((header_word(x) >> 16) & 0x7FFFu);
}
inline int words_in_use(const BigNumBlock* x) {
    return numerator_length(x) + denominator_length(x);
}
inline bool is_negative(const BigNumBlock* x) {
    return (header_word(x) & sign_bit) != 0;
}
inline bool is_fraction(const BigNumBlock* x) {
    return denominator_length(x) != 0;
}
inline bool is_zero(const BigNumBlock* x) {
    return header_word(x) == 0;
}

// The most words the header's fields hold: a numerator's, and a denominator's.
inline constexpr int most_numerator_words = 0xFFFF;
inline constexpr int most_denominator_words = 0x7FFF;

// Reports a length that does not fit its field of the header (see BigNumBlock::set_header)
// and ends the process.
[[noreturn]] void refuse_header_lengths();

// Sets the header of x from its three parts, in the word base of `code`; the magnitude words
// are the caller's. Lengths must fit their fields: 0 to 0xFFFF numerator words, 0 to 0x7FFF
// denominator words (every context's capacity is well below). Any other length is a kit
// fault, not a value: it would spill into the next field, so it is reported as error 7 from
// the routine in progress and the process ends with exit status 0, in either error mode.
inline void BigNumBlock::set_header(BigNumBlock* x, int numerator_words, int denominator_words,
                                    bool negative, std::uint16_t code) {
    if (numerator_words < 0 || numerator_words > most_numerator_words || denominator_words < 0 ||
        denominator_words > most_denominator_words) [[unlikely]] {
        refuse_header_lengths();
    }
    header_of(x) = static_cast<std::uint32_t>(numerator_words) |
                   (static_cast<std::uint32_t>(denominator_words) << 16) |
                   (negative ? sign_bit : 0u);
    base_code_of(x) = code;
}

// True when the `length` words hold 1: the one test of "is it one", of a number's magnitude
// (below) and of each part of a fraction (is_normalized).
inline bool is_one_in_words(const std::uint32_t* words, int length) {
    return length == 1 && words[0] == 1;
}

// True when x is the integer +1 or -1: one numerator word, 1, and no denominator.
inline bool is_unit_magnitude(const BigNumBlock* x) {
    return !is_fraction(x) && is_one_in_words(magnitude_words(x), numerator_length(x));
}

// True when x is the integer 1.
inline bool is_one(const BigNumBlock* x) {
    return !is_negative(x) && is_unit_magnitude(x);
}

// set_to_int(n, x): x = n, in the current word base, written once its words are found to fit
// x's room (error 3 from the routine in progress otherwise, x left as it was). |n| <= 2^31
// takes two words at most of every word base a digit base of 2 and up gives (46341 and up),
// and every number has room for two at least. With no context: error 18, and the process
// ends.
void set_to_int(std::int32_t n, BigNum x);

// set_to_zero(x): clears the words in use and the header; none is ignored.
void set_to_zero(BigNum x);

// copy(x, y): y = x, its words and their word base, clearing y's words beyond the copied
// ones. x and y may be the same.
// Refuses x's words in use beyond y's room: error 3 from the routine in progress, y left as
// it was, false returned (a caller that knows the words fit says so, see copy_within_room).
[[nodiscard]] bool copy(const BigNumBlock* x, BigNum y);

// Destination: the door through which a routine writes the number it delivers a result into.
// It knows the most words the number may receive: the lesser of its room and the current
// capacity_words (or the limit the routine's rule gives). Its words are had only as an Output
// (words.hpp), of exactly the words a result takes once they are found to fit (reserve: the
// one door, which a kernel that learns the length as it computes it reaches through Reserving,
// below); a result beyond the limit raises the error
// the routine's rule names (3, or 13 for fpack) before a word is written, so that the number
// is left as it was. Once the words are written, the routine sets the value: the words from
// the new length up to those the number had in use are cleared, and the header is set, with
// the word base the words were written in (the current one, unless the routine works in
// another: the reader, in io_base's). A Destination refers to its number and holds no other
// state a copy could lose: a ResultWords keeps one by value.
class Destination {
  public:
    // x, receiving at most the lesser of its room and `capacity_words` words, in the word base
    // of `code`.
    Destination(BigNum x, int capacity_words, std::uint16_t code = current_base_code())
        : x_(x), old_words_(words_in_use(x)), limit_(room_limit(x, capacity_words)), code_(code) {}

    // x, receiving at most its room, whatever the capacity (copy's rule).
    explicit Destination(BigNum x)
        : x_(x),
          old_words_(words_in_use(x)),
          limit_(static_cast<int>(room_words(x))),
          code_(current_base_code()) {}

    // x, receiving at most its room, in the word base of `code`: for a routine that settles
    // the words x already holds (the reader's placement, a strip of leading zero words).
    static Destination within_room(BigNum x, std::uint16_t code) {
        return Destination(x, static_cast<int>(room_words(x)), code);
    }

    int limit() const { return limit_; }

    // True when a result of `length` words fits; otherwise raises `error` and returns false.
    bool admits(int length, std::int32_t error = error_overflow) const {
        if (length <= limit_) [[likely]]
            return true;
        report_error(error);
        return false;
    }

    // The first `length` words of the number, for a result of `length` words, once it is
    // found to fit; otherwise `error` raised and none.
    std::optional<Output> reserve(int length, std::int32_t error = error_overflow) const {
        if (!admits(length, error)) return std::nullopt;
        return Output(BigNumBlock::words_of(x_), length);
    }

    // The integer held in the first `length` words, with the sign `negative` unless it is 0.
    void set_integer(int length, bool negative) const { set_parts(length, 0, negative); }

    // The numerator's words then the denominator's, `numerator` + `denominator` in all.
    void set_parts(int numerator, int denominator, bool negative) const {
        assert(numerator + denominator <= limit_);
        clear_from(numerator + denominator);
        BigNumBlock::set_header(x_, numerator, denominator,
                                negative && numerator + denominator != 0, code_);
    }

    // The words and header of x, a number in another word base, as copy makes them.
    void set_as(const BigNumBlock* x) const {
        clear_from(words_in_use(x));
        BigNumBlock::header_of(x_) = header_word(x);
        BigNumBlock::base_code_of(x_) = number_code(x);
    }

  private:
    void clear_from(int length) const {
        std::uint32_t* words = BigNumBlock::words_of(x_);
        if (old_words_ > length) std::fill(words + length, words + old_words_, 0u);
    }

    BigNum x_;
    int old_words_;
    int limit_;
    std::uint16_t code_;
};

// A Destination's words as a Reservation (words.hpp), for a kernel that learns its result's
// length as it computes it: reserve(n) is the destination's own, its room test and its error 3.
class Reserving final : public Reservation {
  public:
    explicit Reserving(const Destination& destination) : destination_(destination) {}
    int limit() const override { return destination_.limit(); }
    std::optional<Output> reserve(int length) const override {
        return destination_.reserve(length);
    }

  private:
    const Destination& destination_;
};

// Drops leading zero words of an integer's magnitude (sign dropped when it becomes zero); the
// words stay in the base they are in.
void strip_leading_zero_words(BigNum x);

// The representation rule above, for the word base x's words are in.
bool is_normalized(const BigNumBlock* x);

}  // namespace bignum

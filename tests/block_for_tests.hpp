// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// BlockForTests: how the kit's tests write a number's block as no caller may, to make the
// cases they hand the kit (a word above the radix, a header a routine never writes, lengths
// beyond their fields). Only the tests define it (the test kit_writes_stay_in_the_kit checks
// that no other file does).
#pragma once

#include <cstdint>

#include "bignum/number.hpp"

namespace bignum {

struct BlockForTests {
    static std::uint32_t* words(BigNumBlock* x) { return BigNumBlock::words_of(x); }
    static void set_header_word(BigNumBlock* x, std::uint32_t header) {
        BigNumBlock::header_of(x) = header;
    }
    static void set_header(BigNumBlock* x, int numerator_words, int denominator_words,
                           bool negative, std::uint16_t code) {
        BigNumBlock::set_header(x, numerator_words, denominator_words, negative, code);
    }
};

// The words of x, to write.
inline std::uint32_t* writable_words(BigNumBlock* x) {
    return BlockForTests::words(x);
}

// The header word of x, as it stands.
inline void set_header_word(BigNumBlock* x, std::uint32_t header) {
    BlockForTests::set_header_word(x, header);
}

// The header of x from its three parts, its words in the word base of `code` (the current
// one's by default): the kit's own rule, lengths beyond their fields ending the process.
inline void set_header(BigNumBlock* x, int numerator_words, int denominator_words, bool negative,
                       std::uint16_t code = current_base_code()) {
    BlockForTests::set_header(x, numerator_words, denominator_words, negative, code);
}

// An integer of `length` words in use: the sign kept only when the value is not zero.
inline void set_integer_length(BigNumBlock* x, int length, bool negative) {
    set_header(x, length, 0, negative && length != 0);
}

}  // namespace bignum

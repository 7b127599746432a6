// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The text of numbers on strings, and the digit-level routines beneath it: digits of the
// current context's digit_base (instr, otstr, putdig) or of io_base (cinstr), any base from 2
// to 62 written, from 2 to 256 read. The text form, and cinnum and otnum on streams, are in
// kit.hpp.
#pragma once

#include <cstdint>
#include <cstdio>

#include "number.hpp"

namespace bignum {

// cinstr(x, text): reads one line of `text` (an empty line when `text` is none) into x, in
// io_base, as cinnum (kit.hpp) reads a line of a stream: the same refusals in the same order,
// and the same value returned. x is changed only when the text is accepted.
int cinstr(BigNum x, const char* text);

// instr(x, text): reads one line and parses it into x, right to left. Returns the number of
// characters before the line's newline or NUL, less one for a dropped final "/"; 0 after a
// refusal. Parses in the context's digit_base. Refuses as cinstr does, less the capacity test
// of the parts: with overflow_check off, parts up to twice the capacity are parsed (up to the
// capacity while it is on), and a number longer than x's room is error 3. A refused text
// leaves x as it was.
int instr(BigNum x, const char* text);

// putdig(n, x, p): puts digit value n (below digit_base) at digit position p >= 1 of the
// integer x. Refuses a position below 1 and a value that is not a digit (7), then a fraction
// x (12). Position p lies in word (p - 1) div digits_per_word; that word must be below
// capacity_words (twice that while overflow checking is off) and below x's room, else error
// 3. A refusal leaves x unchanged.
void putdig(int n, BigNum x, int p);

// fpack(numerator, denominator, result): result = numerator / denominator, unreduced, its sign
// the product of the two signs; a denominator of 1 or -1 gives the integer numerator, or its
// negation. Refuses a fraction numerator, else a fraction denominator (12), as putdig does;
// then error 13 for a zero denominator, when the two lengths exceed the capacity (twice the
// capacity while overflow checking is off), and when what result would hold exceeds its
// room; then error 3 for a denominator beyond its field of the header (32767 words), which
// only parts up to twice the capacity let through. result may be the numerator, the
// denominator or both; a refusal leaves it as it was.
void fpack(const BigNumBlock* numerator, const BigNumBlock* denominator, BigNum result);

// otstr(x, text): writes x and a newline into `text`, which needs io_buffer_size + 1
// characters. Refuses as otnum (kit.hpp) does, then an io_buffer_size beyond the buffer (17,
// kit.hpp's settings), and then digits beyond io_buffer (17); `text` is left as it was and 0
// returned. Returns as otnum.
int otstr(const BigNumBlock* x, char* text);

// The digit alphabet, read and written: the character of each digit value, "0" to "9", "A" to
// "Z", then "a" to "z", for the values 0 to 61. The writer writes these; the reader takes them
// back, and in the bases up to 16 takes "a" to "f" for 10 to 15 too. A digit base above 62 has
// digits without a character: no text is written in it, and a text read in it has none of
// those digits.
inline constexpr char digit_characters[] =
    "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::uint32_t highest_written_base = sizeof digit_characters - 1;
static_assert(highest_written_base == 62);

// refuse_text_context(): for otnum and otstr, which write in the current context's digit
// base: raises error 1 when some digit of that base has no character (base 0, or above
// highest_written_base), error 6 when it is 1 (no digit but 0), else error 18 when the context
// is not completely built. True when it raised one. With no context at all, error 18 and the
// process ends.
bool refuse_text_context();

// The bases a text is read in: 2 to 256 (a digit without a character is never read there).
inline constexpr std::uint32_t highest_read_base = 256;

constexpr bool is_read_base(std::uint32_t digit_base) {
    return digit_base >= 2 && digit_base <= highest_read_base;
}

// refuse_text_context(digit_base): the same tests for a text read in `digit_base` (cinstr's
// io_base) instead of the context's, error 1 being for base 0 and bases above
// highest_read_base.
bool refuse_text_context(std::uint32_t digit_base);

// digit_at(x, p): the digit value at position p >= 1 of x's numerator (0 beyond its words,
// and for p < 1), read at its value whatever word base x was made in: any 32-bit value in
// digit base 0 (a digit a word of 2^32). With no context, error 18 and the process ends; so
// for digit_count.
std::uint32_t digit_at(const BigNumBlock* x, int p);

// digit_count(x): position of the most significant non-zero digit of x's numerator; 0 for 0.
int digit_count(const BigNumBlock* x);

}  // namespace bignum

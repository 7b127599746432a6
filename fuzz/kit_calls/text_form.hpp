// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The text form as the model of fuzz_kit_calls reads and writes it: what instr, cinstr and
// cinnum give for a line, the outcome of a reading into a number, and the text otstr and
// otnum write for a value.
#pragma once

#include <cstdint>
#include <string>

#include "outcome.hpp"
#include "values.hpp"

namespace kit_calls {

struct Reading {
    int error = 0;
    Value value;
    int length = 0;
};

// What instr gives for `text` in digit base `base`: putdig's limit of `word_limit` words of
// that base, and fpack's test with overflow checking `checking` at capacity `capacity`.
// A line of more than `longest` characters is refused (17): see longest_line.
Reading read_text(const std::string& text, std::uint32_t base, int word_limit, int capacity,
                  bool checking, int longest);

// What cinstr (and cinnum) read from a line: the digits of io_base with overflow checking
// off, then the capacity test of the parts, then the conversion into the context's word base.
Reading converting_reading(const std::string& text, int longest);

// The outcome of a reading into number z, for a reader that may parse `word_limit` words.
Outcome reader_outcome(const Reading& reading, int z, int word_limit);

// The text of a value in digit base `base` (2 to 62), as otstr and otnum write it before the
// newline: the digits of GMP, whose characters are the kit's ("A" for 10, "a" for 36).
std::string text_of(const Value& v, std::uint32_t base);

}  // namespace kit_calls

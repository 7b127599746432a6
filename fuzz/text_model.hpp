// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// A plain model of the decimal text form that the kit reads in a 400-digit context (capacity
// 45 words of 9 digits): which line a read takes, whether the text is accepted, with which
// error when it is not, and the text otnum writes back for the value. It shares no code with
// the kit, so the reader fuzz target can hold the two against each other.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text_model {

// The characters one read takes from `bytes` at `position`: up to and including a newline or
// NUL, or up to the end. In the string form the bytes end with an implied NUL, which is taken
// too. `overflow` (error 17) when the count reaches the 1024-character buffer: the read then
// stops after that many.
struct LineTaken {
    std::size_t taken = 0;
    bool overflow = false;
};
LineTaken take_line(std::string_view bytes, std::size_t position, bool string_form);

// What reading the text of one line (the characters before its newline or NUL) gives.
struct Reading {
    int error = 0;     // 0 when accepted, else 3, 5 or 13
    std::string text;  // when accepted: what otnum writes, without the newline
    int length = 0;    // what cinstr returns: 0 after an error
};
Reading read_text(std::string_view line);

}  // namespace text_model

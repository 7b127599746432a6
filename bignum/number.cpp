// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "number.hpp"

#include <algorithm>
#include <cstring>

#include "trace.hpp"

namespace bignum {

void set_to_zero(BigNum x) {
    if (x == nullptr) return;
    Destination(x).set_integer(0, false);
}

// Room in y is reserved before anything is written, so a refused copy returns false with y's words
// untouched.
bool copy(const BigNumBlock* x, BigNum y) {
    // Copying a number onto itself needs no room test, and memcpy must not be given overlapping
    // storage.
    if (x == y) return true;
    const Destination destination(y);
    const int new_words = words_in_use(x);
    const std::optional<Output> out = destination.reserve(new_words);
    if (!out) return false;
    // A fraction's denominator words follow its numerator words directly, so one block move
    // carries both.
    std::memcpy(out->words(), magnitude_words(x),
                static_cast<std::size_t>(new_words) * sizeof(std::uint32_t));
    destination.set_as(x);
    return true;
}

void refuse_header_lengths() {
    report_error_and_exit(error_illegal_parameter);
}

// Words run from least significant up, so 5, 0, 0 shrinks from length 3 to 1; x keeps its own word
// base code, not the current context's.
void strip_leading_zero_words(BigNum x) {
    const int length = significant_length(magnitude_words(x), numerator_length(x));
    Destination::within_room(x, number_code(x)).set_integer(length, is_negative(x));
}

bool is_normalized(const BigNumBlock* x) {
    const int numerator = numerator_length(x);
    const int denominator = denominator_length(x);
    // At radix 2^32 every 32-bit word is a valid digit, so the scan is needed only for smaller
    // radices.
    if (const std::uint64_t radix = radix_of_code(number_code(x)); radix <= 0xFFFFFFFFu) {
        for (int i = 0; i < numerator + denominator; ++i) {
            if (magnitude_words(x)[i] >= radix) return false;
        }
    }
    if (numerator > 0 && magnitude_words(x)[numerator - 1] == 0) return false;
    if (denominator == 0) {
        return numerator != 0 || !is_negative(x);  // zero has no sign
    }
    // With 2 numerator and 3 denominator words, the denominator's top word is at index 4.
    if (magnitude_words(x)[numerator + denominator - 1] == 0) return false;
    // A numerator of exactly 1 is implied; a denominator of exactly 1 never makes a fraction.
    return !is_one_in_words(magnitude_words(x), numerator) &&
           !is_one_in_words(magnitude_words(x) + numerator, denominator);
}

}  // namespace bignum

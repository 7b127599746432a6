// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Values as GMP integers: a number's value, the words a value takes in a radix, and the word
// base each digit base has. The model of fuzz_kit_calls works out every answer from these.
#pragma once

#include <gmpxx.h>

#include <cstdint>

namespace kit_calls {

constexpr std::uint64_t radix_2_32 = std::uint64_t{1} << 32;

// A number's value: an integer, or an unreduced fraction numerator / denominator.
struct Value {
    mpz_class numerator;
    mpz_class denominator;  // 0 for an integer
    bool is_fraction() const { return denominator != 0; }
};

// The value of the integer v.
Value integer(const mpz_class& v);

// radix^exponent.
mpz_class power(std::uint64_t radix, int exponent);

// The magnitude held in `length` words of `radix`, least significant first.
mpz_class words_value(const std::uint32_t* words, int length, std::uint64_t radix);

// The number of words of `radix` that |v| needs.
int words_in_radix(const mpz_class& v, std::uint64_t radix);

// The words a value takes in `radix`: an implied numerator 1 takes none.
int value_words(const Value& v, std::uint64_t r);

// The word base and digits per word that set_digit_base gives `base`.
struct DigitBase {
    std::uint32_t word_base;
    int digits_per_word;
};
DigitBase digit_base_of(std::uint32_t base);

// The radix of a word base (0 stands for 2^32).
std::uint64_t radix_of(std::uint32_t word_base);

}  // namespace kit_calls

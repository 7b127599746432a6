// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "values.hpp"

#include <algorithm>
#include <cmath>

namespace kit_calls {

// Turns word arrays into GMP integers and counts the words of a radix that a value occupies. Radix
// 2^32 is handled apart, by import and bit counts, and other radices by multiplication and powers.
// A word base of 0 has to go through radix_of before it can serve as a radix here.
Value integer(const mpz_class& v) {
    return Value{v, 0};
}

mpz_class power(std::uint64_t radix, int exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), static_cast<unsigned long>(radix),
                  static_cast<unsigned long>(exponent));
    return result;
}

mpz_class words_value(const std::uint32_t* words, int length, std::uint64_t radix) {
    mpz_class value;
    if (radix == radix_2_32) {
        mpz_import(value.get_mpz_t(), static_cast<std::size_t>(length), -1, sizeof(std::uint32_t),
                   0, 0, words);
    } else if (length <= 32) {
        for (int i = length - 1; i >= 0; --i) {
            value *= static_cast<unsigned long>(radix);
            value += static_cast<unsigned long>(words[i]);
        }
    } else {
        const int half = length / 2;
        value = words_value(words + half, length - half, radix) * power(radix, half) +
                words_value(words, half, radix);
    }
    return value;
}

int words_in_radix(const mpz_class& v, std::uint64_t radix) {
    if (v == 0) return 0;
    const mpz_class magnitude = abs(v);
    const std::size_t bits = mpz_sizeinbase(magnitude.get_mpz_t(), 2);
    if (radix == radix_2_32) return static_cast<int>((bits + 31) / 32);
    // The logarithm gives only a floating-point estimate, so the loops below settle n exactly,
    // with radix^(n-1) <= |v| < radix^n. For 1000 in radix 10, 9 / 3.32 gives 2, which the first
    // loop raises to 4.
    int n = std::max(1, static_cast<int>(static_cast<double>(bits - 1) / std::log2(radix)));
    while (power(radix, n) <= magnitude) ++n;
    while (n > 1 && power(radix, n - 1) > magnitude) --n;
    return n;
}

int value_words(const Value& v, std::uint64_t r) {
    if (!v.is_fraction()) return words_in_radix(v.numerator, r);
    const int numerator = abs(v.numerator) == 1 ? 0 : words_in_radix(v.numerator, r);
    return numerator + words_in_radix(v.denominator, r);
}

DigitBase digit_base_of(std::uint32_t base) {
    // Tries only exponents that divide 32: base 16 gives {0, 8}, while base 8 goes to the loop
    // below.
    for (int bits = 1; bits <= 16; bits *= 2) {
        if (base == (std::uint32_t{1} << bits)) return {0, 32 / bits};
    }
    DigitBase result{base, 1};
    if (base <= 1) return result;
    // Starting from 2^31 / base keeps word_base within 2^31; base 10 ends at 10^9 with 9 digits.
    for (std::uint32_t t = 0x80000000u / base; t >= base; t /= base) {
        result.word_base *= base;
        ++result.digits_per_word;
    }
    return result;
}

std::uint64_t radix_of(std::uint32_t word_base) {
    return word_base == 0 ? radix_2_32 : word_base;
}

}  // namespace kit_calls

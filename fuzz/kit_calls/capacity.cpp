// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "capacity.hpp"

#include <gmpxx.h>

#include <algorithm>
#include <cstdio>

#include "values.hpp"

namespace kit_calls {

// --- The capacity of a context ----------------------------------------------------------------
//
// Stated as what a context holds, not as the arithmetic mirsys does: built for `digits`
// digits of `base` (digits > 0), it holds every number of that many digits, so its capacity
// is the fewest words of its word base whose range covers base^digits (a digit of base 0 is a
// whole word of 2^32). Built for -digits bytes (digits <= 0), it holds that many bytes in
// words of whole bits, floor(log2(word radix)) bits each: the fewest such words that hold
// 8 * -digits bits. Never fewer than 2 words; above 32767 words mirsys refuses (14).

std::int64_t capacity_for(std::int32_t digits, std::uint32_t base) {
    const std::uint64_t r = radix_of(digit_base_of(base).word_base);
    std::int64_t words = 0;
    if (digits > 0) {
        const mpz_class range = power(base == 0 ? radix_2_32 : base, digits);  // base^digits
        words = words_in_radix(range - 1, r);
    } else {
        const auto whole_bits =
            static_cast<std::int64_t>(mpz_sizeinbase(mpz_class(r).get_mpz_t(), 2) - 1);
        const std::int64_t bits = -8 * std::int64_t{digits};
        while (words * whole_bits < bits) ++words;
    }
    return std::max<std::int64_t>(words, 2);
}

// The contexts the description of the kit tabulates, and its edge cases: the model above
// must give each of them (checked once at the start).
void check_capacity_model() {
    struct Row {
        std::int32_t digits;
        std::uint32_t base;
        std::int64_t capacity;  // above most_capacity: refused
    };
    static constexpr Row rows[] = {
        {150, 0x80000000u, 150},
        {400, 10, 45},
        {5000, 10, 556},
        {0, 10, 2},
        {9, 10, 2},
        {19, 10, 3},
        {294903, 10, 32767},
        {294904, 10, 32768},
        {-64, 0, 16},
        {-64, 10, 18},
        {7, 0, 7},
        {1, 0, 2},
        {17, 16, 3},
        {16, 16, 2},
    };
    for (const Row& row : rows) {
        const std::int64_t capacity = capacity_for(row.digits, row.base);
        const bool agrees =
            row.capacity > most_capacity ? capacity > most_capacity : capacity == row.capacity;
        if (!agrees) {
            std::fprintf(stderr,
                         "fuzz_kit_calls: the capacity model gives %lld for mirsys(%d, %u)\n",
                         static_cast<long long>(capacity), row.digits, row.base);
            __builtin_trap();
        }
    }
}

}  // namespace kit_calls

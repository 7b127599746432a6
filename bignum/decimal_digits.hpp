// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Eight or nine decimal digits and their value, each way, in one place: the reader takes the
// value of a run of digit characters (text, value), the writer the characters of a value
// (value, text). Little-endian machines do either for 8 digits at once in a 64-bit word.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace bignum {

// Whether the 8 characters at `text` are all decimal digits; if so *value receives their
// value, the first being the most significant. Little-endian machines test and convert all 8
// at once in a 64-bit word: a byte is a digit when its high half is 3 and stays 3 after
// adding 6 (which carries out of no byte once every high half is 3); the conversion pairs
// the digits into values below 100, the pairs into values below 10^4 and those into the
// value, each step one multiplication for all lanes (no lane's product reaches the next:
// 10 * 9 + 9 < 2^8, 100 * 99 + 99 < 2^16, and the last products sum below 2^64 with the
// value in the upper half). Other machines take the digits one by one.
inline bool eight_decimal_digits(const char* text, std::uint32_t* value) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t v;
        std::memcpy(&v, text, 8);
        constexpr std::uint64_t high_halves = 0xF0F0F0F0F0F0F0F0u;
        constexpr std::uint64_t threes = 0x3030303030303030u;
        if ((v & high_halves) != threes || ((v + 0x0606060606060606u) & high_halves) != threes) {
            return false;
        }
        v -= threes;
        v = v * 10 + (v >> 8);  // the even bytes: 10 * the digit + the next one
        v = ((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32)) +
             ((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32))) >>
            32;
        *value = static_cast<std::uint32_t>(v);
        return true;
    } else {
        std::uint32_t sum = 0;
        for (int i = 0; i < 8; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c < '0' || c > '9') return false;
            sum = sum * 10 + (c - '0');
        }
        *value = sum;
        return true;
    }
}

// Whether the 9 characters at `text` are all decimal digits; if so *value receives their
// value, below 10^9.
inline bool nine_decimal_digits(const char* text, std::uint32_t* value) {
    const auto first = static_cast<unsigned char>(text[0]);
    std::uint32_t rest = 0;
    if (first < '0' || first > '9' || !eight_decimal_digits(text + 1, &rest)) return false;
    *value = (first - '0') * 100000000u + rest;
    return true;
}

// The 8 decimal digits of a value below 10^8, leading zeros included, all at once: the value
// is split into two halves of 4 digits in the two 32-bit halves of a 64-bit word, each half
// into two pairs in its 16-bit halves, each pair into two digits in its bytes, every split
// by one multiplication for all lanes. The quotients are exact: floor(v * 10486 / 2^20) =
// floor(v / 100) for v < 10^4 and floor(v * 103 / 2^10) = floor(v / 10) for v < 100 (the
// error terms, v * 0.23e-6 and v * 0.59e-3, stay below 1/100 and 1/10). No lane's product
// reaches the next lane: v * 10486 < 2^27 below 2^32 and v * 103 < 2^14 below 2^16, and
// what a shift brings down from a higher lane is masked off. The bytes come out most
// significant digit first in little-endian memory; other machines take the digits one by
// one.
inline void eight_decimal_digits(std::uint32_t value, char* out) {
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t v = value / 10000 | std::uint64_t{value % 10000} << 32;
        const std::uint64_t hundreds = (v * 10486) >> 20 & 0x0000007F0000007Fu;
        v = (v - hundreds * 100) << 16 | hundreds;
        const std::uint64_t tens = (v * 103) >> 10 & 0x000F000F000F000Fu;
        v = (v - tens * 10) << 8 | tens;
        v |= 0x3030303030303030u;
        std::memcpy(out, &v, 8);
    } else {
        for (int i = 7; i >= 0; --i) {
            out[i] = static_cast<char>('0' + value % 10);
            value /= 10;
        }
    }
}

// The 9 decimal digits of a word below 10^9, leading zeros included.
inline void nine_decimal_digits(std::uint32_t word, char* out) {
    const std::uint32_t first = word / 100000000;
    out[0] = static_cast<char>('0' + first);
    eight_decimal_digits(word - first * 100000000, out + 1);
}

}  // namespace bignum

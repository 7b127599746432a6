// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "word_base.hpp"

#include "kit_writes.hpp"

namespace bignum {

namespace detail {
// Both zero before the first context (static storage): code 0, and 2^32 (word base 0) as the
// word base of code 0, then the word bases that have a code, in the order of their codes.
Sealed<std::uint16_t, KitWrites, std::uint16_t> current_code;
Sealed<std::uint32_t[0x10000], KitWrites, const std::uint32_t*> coded_word_bases;
}  // namespace detail

namespace {

constexpr int most_base_codes = 0x10000;
int base_code_count = 1;
using detail::coded_word_bases;

}  // namespace

std::optional<std::uint16_t> word_base_code(std::uint32_t word_base) {
    if (coded_word_bases[detail::current_code] == word_base) return detail::current_code;
    for (int code = 0; code < base_code_count; ++code) {
        if (coded_word_bases[code] == word_base) return static_cast<std::uint16_t>(code);
    }
    if (base_code_count == most_base_codes) [[unlikely]]
        return std::nullopt;
    kit_field(coded_word_bases)[base_code_count] = word_base;
    return static_cast<std::uint16_t>(base_code_count++);
}

int word_base_code_count() {
    return base_code_count;
}

void take_back_word_base_codes(int count) {
    for (; base_code_count > count && base_code_count - 1 != detail::current_code;
         --base_code_count) {
        kit_field(coded_word_bases)[base_code_count - 1] = 0;
    }
}

}  // namespace bignum

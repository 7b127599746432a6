// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Word bases: the radix each stands for, and the code each has for the whole process, which
// a number records for the words it holds (number_block.hpp).
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

#include "sealed.hpp"

namespace bignum {

struct KitWrites;

// The radix of a word base as a 64-bit value: word base 0 stands for 2^32.
constexpr std::uint64_t radix_of_word_base(std::uint32_t word_base) {
    return word_base == 0 ? std::uint64_t{1} << 32 : word_base;
}

// floor(log2(radix)) for radix >= 1: the place of its top bit (32 for 2^32, word base 0's
// radix). The one rule for the bits a word base holds (checked for every radix from 2 to 2^32
// by proofs/floor_log2.py).
constexpr int floor_log2(std::uint64_t radix) {
    return static_cast<int>(std::bit_width(radix)) - 1;
}

// The code of a word base (0 standing for 2^32), the same for the whole process: the codes
// are handed out in the order the word bases are first asked for, 2^32 holding code 0. A
// process has room for 65536 word bases; for one more there is no code (code_of_word_base,
// context.hpp, then reports error 6 and ends the process). Its callers ask for a word base
// only once they use it: set_digit_base for the context's, and cinstr's parse for io_base's
// once the base is accepted, so that a refused call hands out no code.
std::optional<std::uint16_t> word_base_code(std::uint32_t word_base);

// How many codes have been handed out so far (2^32's included).
int word_base_code_count();

// Takes back the codes handed out from `count` on, `count` being word_base_code_count() as it
// was before a call that is then refused: the call hands out no code. Only the call's own
// scratch numbers, zero again once it is refused, were written in their word bases.
void take_back_word_base_codes(int count);

// The registry's own state. Any code reads it; only the kit writes it: both are sealed fields
// (sealed.hpp) whose writer is the context's, KitWrites (kit_writes.hpp), which only the kit's
// files include.
namespace detail {
// The code of the current context's word base: set by set_digit_base only, whenever it sets
// the context's word base (0, for 2^32, before the first context); see word_base_agrees
// (context.hpp).
extern Sealed<std::uint16_t, KitWrites, std::uint16_t> current_code;
// The word base of each code handed out (word_base_code); 0 stands for 2^32.
extern Sealed<std::uint32_t[0x10000], KitWrites, const std::uint32_t*> coded_word_bases;
}  // namespace detail

// The radix of the word base of `code` as a 64-bit value (2^32 for word base 0).
inline std::uint64_t radix_of_code(std::uint16_t code) {
    return radix_of_word_base(detail::coded_word_bases[code]);
}

// The code of the current context's word base.
inline std::uint16_t current_base_code() {
    return detail::current_code;
}

// The current context's word base as the registry holds it (0 stands for 2^32).
inline std::uint32_t current_word_base() {
    return detail::coded_word_bases[detail::current_code];
}

}  // namespace bignum

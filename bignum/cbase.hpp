// cbase: a number rebuilt in the current context's word base.
#pragma once

#include <cstdint>

#include "number.hpp"

namespace bignum {

// cbase(source, source_word_base, destination): destination = source rebuilt in the current
// word_base; a plain copy, untraced, when the two word bases are equal. Error 3, destination
// left as it was, when the result needs more than capacity_words (not tested for the copy,
// whose callers test the capacity) or more than destination's room. source and destination
// may be the same number.
void cbase(const BigNumBlock* source, std::uint32_t source_word_base, BigNum destination);

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// cbase: a number rebuilt in the current context's word base.
#pragma once

#include "number.hpp"

namespace bignum {

// cbase(source, destination): destination = source rebuilt in the current word_base from the
// word base its words say they are in; a plain copy, untraced, when that is the current one.
// Error 3, destination left as it was, when the result needs more than capacity_words (not
// tested for the copy, whose callers test the capacity) or more than destination's room.
// source and destination may be the same number.
void cbase(const BigNumBlock* source, BigNum destination);

}  // namespace bignum

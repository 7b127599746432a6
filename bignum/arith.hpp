// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The kit's arithmetic beyond what kit.hpp gives its users: division by a machine integer and
// comparison. The rules stated there for the arithmetic hold here too.
#pragma once

#include <cstdint>

#include "number.hpp"

namespace bignum {

// subdiv(x, n, z): truncating division by a machine integer: z = trunc(x / n), returning the
// remainder x - n * z, which has the sign of x. Refuses a fraction x (12), n = 0 (2) and a
// quotient longer than capacity_words or z's room (3, possible only for an x made under a
// larger context). z may be x. Linear.
std::int32_t subdiv(const BigNumBlock* x, std::int32_t n, BigNum z);

// compare(x, y): -1, 0 or 1 as the integer x is below, equal to or above y, each read at its
// value whatever word base it was made in. Untraced: with no context, error 18 from the
// program, and the process ends.
int compare(const BigNumBlock* x, const BigNumBlock* y);

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The capacity of a context, stated as what a context holds, not as the arithmetic mirsys
// does (capacity.cpp), and its check against the contexts the kit's description lists.
#pragma once

#include <cstdint>

namespace kit_calls {

constexpr std::int64_t most_capacity = 32767;

// The capacity mirsys(digits, base) must give (above most_capacity: refused).
std::int64_t capacity_for(std::int32_t digits, std::uint32_t base);

// The model above against the contexts the kit's description tabulates, and its edge cases:
// checked once at the start.
void check_capacity_model();

}  // namespace kit_calls

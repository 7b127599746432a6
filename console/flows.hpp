// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The menu's choices and the operation flows it dispatches to.
#pragma once

#include <string_view>

#include "bignum/kit.hpp"

namespace console {

// The menu as it is written: a line for each choice, from the table of choices (flows.cpp).
std::string_view menu_text();

// Runs the flow of menu choice `choice`, a two-operand answer going to `result`. Returns false,
// having done nothing, for the exit (e) and every character the menu does not offer.
bool run_choice(char choice, bignum::BigNum result);

}  // namespace console

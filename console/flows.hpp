// The operation flows the menu dispatches to.
#pragma once

#include "bignum/kit.hpp"

namespace console {

// Runs the two-operand flow for menu choice `choice` when it names one (a, s, m, d, g), the
// answer going to `result`; returns false, having done nothing, otherwise.
bool run_two_operand_flow(char choice, bignum::BigNum result);

// The primality check of menu choice i.
void run_primality_flow();

// The factorial of menu choice f.
void run_factorial_flow();

}  // namespace console

// The calculator's one run: banner, menu, one choice, at most one operation, the closing.
#pragma once

#include "bignum/number.hpp"

namespace console {

// Receives the two-operand operations' answers; made before the banner, never released.
extern bignum::BigNum result;

// Runs the calculator on standard input and output. Returns the exit status, always 0.
int run();

// The closing after a completed operation: a prompt and one character read.
void closing();

// Makes what has been printed visible before a read that may wait for the user.
void show_output();

}  // namespace console

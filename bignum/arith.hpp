// The kit's arithmetic on numbers of the current context.
//
// Every routine refuses fraction operands (error 12) and results longer than capacity_words
// (error 3) as its comment says, never leaves a negative zero, and keeps its operands'
// values unless it says otherwise.
#pragma once

#include "number.hpp"

namespace bignum {

// add(x, y, z): z = x + y. Refuses a fraction in x, else in y (12), and a sum of more than
// capacity_words words (3). Any of x, y and z may be the same number. Linear.
void add(const BigNumBlock* x, const BigNumBlock* y, BigNum z);

// subtract(x, y, z): z = x - y, with the tests and aliasing of add.
void subtract(const BigNumBlock* x, const BigNumBlock* y, BigNum z);

}  // namespace bignum

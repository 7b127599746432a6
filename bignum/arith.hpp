// The kit's arithmetic on numbers of the current context.
//
// Every routine refuses fraction operands (error 12) and results longer than capacity_words
// (error 3) as its comment says, never leaves a negative zero, and keeps its operands'
// values unless it says otherwise. A refused call (in errors_as_codes mode) leaves every
// number it was given as it was, bit for bit, storage past the words in use included.
//
// multiply, divide and egcd compute with GMP, whose storage comes from the kit's: when GMP
// cannot have the memory it asks for, error 8 is reported from the routine in progress and
// the process ends with exit status 0, in either error mode (GMP has no way back from a
// failed allocation).
#pragma once

#include <cstdint>

#include "number.hpp"

namespace bignum {

// add(x, y, z): z = x + y. Refuses a fraction in x, else in y (12), and a sum of more than
// capacity_words words (3). Any of x, y and z may be the same number. Linear.
void add(const BigNumBlock* x, const BigNumBlock* y, BigNum z);

// subtract(x, y, z): z = x - y, with the tests and aliasing of add.
void subtract(const BigNumBlock* x, const BigNumBlock* y, BigNum z);

// multiply(x, y, z): z = x * y. When x or y is zero, z = 0 and nothing else is examined.
// Otherwise refuses a fraction in x, else in y (12), and operands whose word counts add up
// to more than capacity_words (3), even when the product would fit. Any of x, y and z may
// be the same number. Cost: GMP's multiplication.
void multiply(const BigNumBlock* x, const BigNumBlock* y, BigNum z);

// divide(x, y, z): truncating division: z = trunc(x / y) and x = x - y * z, so the
// remainder has the sign of x (or is zero) and the quotient is negative only when the signs
// differ and it is not zero:
//     7 / 2 = 3 rem 1, -7 / 2 = -3 rem -1, 7 / -2 = -3 rem 1, -7 / -2 = 3 rem -1.
// Refuses, in this order: x and y the same number (7), a fraction in x, else in y (12), a
// zero y (2). z may be y; when z is x, x ends holding the quotient. Cost: GMP's division.
void divide(BigNum x, const BigNumBlock* y, BigNum z);

// egcd(x, y, z): z = gcd(|x|, |y|), never negative; gcd(x, 0) = |x|, so a fraction x with a
// zero y comes out as that fraction without its sign. When y is not zero a fraction in x or
// y is refused (12) by the division that starts the algorithm, so the report names divide
// under egcd. Any of x, y and z may be the same number. Returns z's word count.
int egcd(const BigNumBlock* x, const BigNumBlock* y, BigNum z);

// premult(x, k, z): z = x * k for a machine integer k; k = 0 gives 0. Refuses a fraction x
// (12) and a product of more than capacity_words words (3). z may be x. Linear.
void premult(const BigNumBlock* x, std::int32_t k, BigNum z);

// subdiv(x, n, z): truncating division by a machine integer: z = trunc(x / n), returning the
// remainder x - n * z, which has the sign of x. Refuses a fraction x (12) and n = 0 (2).
// z may be x. Linear.
std::int32_t subdiv(const BigNumBlock* x, std::int32_t n, BigNum z);

// compare(x, y): -1, 0 or 1 as the integer x is below, equal to or above y.
int compare(const BigNumBlock* x, const BigNumBlock* y);

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Primality: the small-prime table, trial division and the modular arithmetic of the strong
// probable-prime test that isprime (kit.hpp) makes.
#pragma once

#include <cstdint>

#include "number.hpp"

namespace bignum {

// gprime(maxp): builds the current context's small_primes: 2, then the odd primes up to
// 2 * ((maxp + 1) div 2) + 1 in ascending order (by a sieve of the odd numbers 3, 5, ...,
// one flag each), then a terminating 0. That bound is maxp + 1 for an even maxp and maxp + 2
// for an odd one: gprime(10) includes 11, gprime(1000) ends at 997. The table it replaces is
// released. Error 8 when memory runs out, the old table kept.
void gprime(std::int32_t maxp);

// trial_division(x): divides x by the primes below 1000 in ascending order (building the
// table with gprime(1000) on first use, and again when the context's table is one that a
// caller built with another gprime): 0 when a prime divides x and x is not that prime, 1 when x is
// a table prime or no prime up to p divides it and x div p <= p, 2 when the table is exhausted.
// Refuses a fraction x (12, from subdiv), and a quotient beyond the capacity (3, from subdiv;
// only an x longer than capacity_words); a refused call leaves the table as it was.
int trial_division(const BigNumBlock* x);

// The rounds isprime (kit.hpp) makes for a number of `bits` binary digits.
int primality_round_count(int bits, int rounds);

// prepare_monty(m): makes m (odd, > 1) the modulus of the context's modular arithmetic:
// ctx->modulus and, converted for GMP, ctx->converted_modulus, both made on first use. A
// value equal to the last one is not converted again. Refuses a fraction, a negative m, 0
// and 1 (19), then an m longer than capacity_words in the current word base (3), whether or
// not it is the modulus in use already; error 8 when memory runs out (GMP's ends the process,
// see kit.hpp). m is only read. isprime's rounds use a modulus of their own: the one set here
// stays in use across them.
void prepare_monty(const BigNumBlock* m);

// powltr(a, e, m, w): w = a ^ e mod m for a machine integer a >= 0 and e >= 0; m becomes the
// context's modulus. Refuses a < 0 and a negative or fraction e (7), then an m that
// prepare_monty refuses (19), then a power longer than w's room (3). w may be e. Cost: GMP's
// modular powering.
void powltr(std::int32_t a, const BigNumBlock* e, const BigNumBlock* m, BigNum w);

// nres_modmult(x, y, w): w = x * y mod the context's modulus, in [0, m) whatever the signs of
// x and y (|x| and |y| below m); after prepare_monty or powltr. Refuses a fraction x, else y
// (12), then, before either has set a modulus in the context, any call (20), and a result
// longer than w's room (3); a refusal leaves w as it was. Any of x, y and w may be the same
// number.
void nres_modmult(const BigNumBlock* x, const BigNumBlock* y, BigNum w);

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The primality verdicts the kit documents, worked out plainly: the primes below 1000, the
// rounds of isprime, its verdict and trial_division's.
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <vector>

namespace kit_calls {

constexpr int most_prime_bits = 2048;  // larger operands are left out of isprime

const std::vector<int>& primes_below_1000();

// The rounds of isprime for x of `bits` bits (rule rounds): primality_rounds, or 2 + 10 *
// primality_rounds div (bits - 210) above 220 bits, in whole numbers, from 0 to the 167
// bases of the table.
int round_count(int bits, std::int32_t primality_rounds);

// isprime's decision for an integer x >= 2: trial division by the primes below 1000, then
// strong probable-prime rounds to the bases 3, 5, 7, ... (used only where GMP's own test
// disagrees with the kit, that is for a strong pseudoprime to those bases, or where the
// context's primality_rounds leaves few rounds).
int documented_verdict(const mpz_class& x, std::int32_t primality_rounds);

// trial_division's answer for an integer x: 0 when a prime below 1000 divides x and x is not
// that prime, 1 when x is such a prime or no prime up to p divides it and x div p <= p, 2
// when the primes are exhausted.
int trial_verdict(const mpz_class& x);

}  // namespace kit_calls

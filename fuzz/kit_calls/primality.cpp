// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "primality.hpp"

#include <algorithm>

namespace kit_calls {

// Builds the prime table once, on first use, and shares it by reference. Both verdict functions
// divide by it in ascending order; documented_verdict then draws its bases from the same table, as
// many as round_count allows, where trial_verdict answers 2.
const std::vector<int>& primes_below_1000() {
    static const std::vector<int> primes = [] {
        std::vector<int> found;
        for (int n = 2; n < 1000; ++n) {
            bool prime = true;
            for (const int p : found) prime = prime && n % p != 0;
            if (prime) found.push_back(n);
        }
        return found;
    }();
    return primes;
}

int round_count(int bits, std::int32_t primality_rounds) {
    std::int64_t rounds = primality_rounds;
    // Needs 64 bits, as ten times a large setting overflows 32; 6 rounds at 256 bits give 2 + 60 /
    // 46 = 3.
    if (bits > 220) rounds = 2 + 10 * rounds / (bits - 210);
    return static_cast<int>(std::clamp<std::int64_t>(rounds, 0, 167));
}

int documented_verdict(const mpz_class& x, std::int32_t primality_rounds) {
    const std::vector<int>& primes = primes_below_1000();
    for (const int p : primes) {
        const mpz_class q = x / p;
        if (x % p == 0) return q == 1 ? 1 : 0;
        // A larger factor would need a cofactor already tried: 101 stops at p = 11, q = 9.
        if (q <= p) return 1;
    }
    const mpz_class x_minus_1 = x - 1;
    mpz_class d = x_minus_1;
    int s = 0;
    while (mpz_even_p(d.get_mpz_t())) {
        d /= 2;
        ++s;
    }
    const int bits = static_cast<int>(mpz_sizeinbase(x.get_mpz_t(), 2));
    const int rounds = round_count(bits, primality_rounds);
    for (int n = 1; n <= rounds; ++n) {
        mpz_class y;
        // Index 0, the prime 2, is skipped; index 167 is the last entry.
        const mpz_class base = primes[static_cast<std::size_t>(n)];
        mpz_powm(y.get_mpz_t(), base.get_mpz_t(), d.get_mpz_t(), x.get_mpz_t());
        if (y == 1 || y == x_minus_1) continue;
        for (int j = 1;; ++j) {
            if (j == s) return 0;
            y = y * y % x;
            if (y == x_minus_1) break;
            // A square root of 1 other than 1 or x - 1 proves x composite.
            if (y == 1) return 0;
        }
    }
    return 1;
}

int trial_verdict(const mpz_class& x) {
    for (const int p : primes_below_1000()) {
        const mpz_class q = x / p;
        if (x % p == 0) return q == 1 ? 1 : 0;
        if (q <= p) return 1;
    }
    return 2;
}

}  // namespace kit_calls

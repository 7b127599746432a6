# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""Numbers for the primality sessions, built deterministically: primes of chosen sizes,
products of two primes above 1000, Carmichael numbers, and composites that pass the strong
rounds for exactly the bases the check uses at their size.

The generator's own primality test below (many bases, random ones included) serves only to
build candidates; the verdict a session expects always comes from the oracle.
"""

import math
import random

SMALL = [p for p in range(3, 1000, 2) if all(p % q for q in range(3, int(p ** 0.5) + 1, 2))]
SMALL_PRODUCT = math.prod(SMALL) * 2
CHECK_BASES = [2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47]


def is_probable_prime(n, rng=None):
    if n < 2:
        return False
    if n < 1000:
        return n == 2 or (n % 2 == 1 and n in SMALL)
    if math.gcd(n, SMALL_PRODUCT) != 1:
        return False
    d, s = n - 1, 0
    while d % 2 == 0:
        d, s = d // 2, s + 1
    rng = rng or random.Random(n)
    bases = CHECK_BASES + [rng.randrange(2, n - 1) for _ in range(4)]
    for a in bases:
        y = pow(a, d, n)
        if y in (1, n - 1):
            continue
        for _ in range(s - 1):
            y = y * y % n
            if y == n - 1:
                break
        else:
            return False
    return True


def next_prime(n):
    n = max(n, 2)
    if n > 2 and n % 2 == 0:
        n += 1
    while not is_probable_prime(n):
        n += 1 if n == 2 else 2
    return n


def random_prime(rng, bits):
    """A prime of exactly `bits` bits."""
    while True:
        p = next_prime(rng.getrandbits(bits) | (1 << (bits - 1)))
        if p.bit_length() == bits:
            return p


def jacobi(a, m):
    assert m > 0 and m % 2 == 1
    a %= m
    result = 1
    while a:
        while a % 2 == 0:
            a //= 2
            if m % 8 in (3, 5):
                result = -result
        a, m = m, a
        if a % 4 == 3 and m % 4 == 3:
            result = -result
        a %= m
    return result if m == 1 else 0


def chernick_carmichael(rng, bits):
    """(6k+1)(12k+1)(18k+1) with all three factors prime and above 1000: a Carmichael number."""
    k = max(rng.getrandbits(max(bits // 3 - 6, 8)), 200)
    while True:
        factors = (6 * k + 1, 12 * k + 1, 18 * k + 1)
        if all(is_probable_prime(f) for f in factors):
            return math.prod(factors)
        k += 1


# Strong pseudoprimes: n = p1 p2 p3 with p_i = k_i (p1 - 1) + 1, every p_i = 3 mod 4 and
# (a | p_i) = -1 for every base a that must pass, and n = 1 mod each p_i - 1. Then n - 1 = 2d
# with d odd and a^d = -1 mod every p_i, so each such round passes. A base c that must fail gets
# (c | p1) = 1 and (c | p2) = -1: c^d is then neither 1 nor -1 modulo n.
K2, K3 = 41, 101


def _crt(residues):
    r, m = 0, 1
    for ri, mi in residues:
        t = ((ri - r) * pow(m, -1, mi)) % mi
        r, m = r + m * t, m * mi
    return r % m, m


def _allowed_residues(a, passes):
    """Residues of p1 mod a that give every p_i the character wanted for base a."""
    allowed = []
    for r in range(4 * a):
        if r % 4 != 3:
            continue
        ps = [r, (K2 * (r - 1) + 1) % (4 * a), (K3 * (r - 1) + 1) % (4 * a)]
        chars = [jacobi(a, p) for p in ps]
        if passes and chars == [-1, -1, -1]:
            allowed.append(r % a)
        if not passes and chars[0] == 1 and chars[1] == -1 and chars[2] != 0:
            allowed.append(r % a)
    return sorted(set(allowed))


def strong_pseudoprime(rng, bits, passing, failing=None):
    """A composite of `bits` bits, free of factors below 1000, that passes the strong round for
    each base in `passing` and fails it for `failing` (when given)."""
    residues = [(3, 4)]
    for a in passing:
        residues.append((rng.choice(_allowed_residues(a, True)), a))
    if failing is not None:
        residues.append((rng.choice(_allowed_residues(failing, False)), failing))
    # n = 1 mod K2 and mod K3: p1 p3 = 1 mod K2 and p1 p2 = 1 mod K3.
    residues.append(((-pow(K3, -1, K2)) % K2, K2))
    residues.append(((-pow(K2, -1, K3)) % K3, K3))
    r, m = _crt(residues)
    low = _cube_root_floor((1 << (bits - 1)) // (K2 * K3))
    high = _cube_root_floor((1 << bits) // (K2 * K3))
    first = low - low % m + r
    p1 = first + m * rng.randrange(0, max((high - low) // (2 * m), 1))
    for _ in range(10 ** 6):
        p2, p3 = K2 * (p1 - 1) + 1, K3 * (p1 - 1) + 1
        n = p1 * p2 * p3
        if n.bit_length() > bits:
            p1 = first
        elif n.bit_length() == bits and all(is_probable_prime(p) for p in (p1, p2, p3)):
            return n
        p1 += m
    raise ValueError(f"no strong pseudoprime of {bits} bits in the search")


def _cube_root_floor(x):
    lo, hi = 0, 1 << (x.bit_length() // 3 + 2)
    while lo < hi:
        mid = (lo + hi + 1) // 2
        if mid ** 3 <= x:
            lo = mid
        else:
            hi = mid - 1
    return lo


if __name__ == "__main__":
    import argparse

    # No command of its own: generator.py imports it for the primality sessions.
    argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0] + " A module of the differential test, imported "
        "by generator.py; it has no command of its own.").parse_args()

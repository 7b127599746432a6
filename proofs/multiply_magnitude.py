# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""multiply_magnitude (bignum/word_arith.cpp), the carry chain of the radixes other than 10^9: its
64-bit intermediate t = x[i] * k + carry never wraps, and the carry stays at most k, for every
radix from 2 to 2^32, every word below the radix and 0 <= k <= 2^31 (premult's |k|). With
carry <= k: t <= (radix - 1) * k + k = radix * k <= 2^63, and the next carry, floor(t / radix),
is at most k again (it starts at 0).

Method: z3 on the statement of t read from the file, over the reals (what holds for every real
of the domain holds for its whole numbers; the statement has no division): t <= radix * k,
radix * k <= 2^63 < 2^64, and t / radix <= k, whose floor is the next carry.
"""

import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402

FILE = "bignum/word_arith.cpp"
radix, k, word, carry = z3.Reals("radix k word carry")
t = _source.evaluate(_source.statement(FILE, "multiply_magnitude", "t"),
                     {"x[i]": word, "k": k, "carry": carry, "radix": radix}, _source.Reals())
domain = [radix >= 2, radix <= 2**32, k >= 0, k <= 2**31, word >= 0, word <= radix - 1,
          carry >= 0, carry <= k]
_source.prove(t <= radix * k, domain, "multiply_magnitude: t <= radix * k")
_source.prove(radix * k <= 2**63, domain, "multiply_magnitude: radix * k <= 2^63")
_source.prove(t / radix <= k, domain, "multiply_magnitude: the next carry at most k")
print("multiply_magnitude: t below 2^64 and the carry at most k, for every radix 2..2^32 and k <= 2^31")

# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""divide_magnitude (bignum/word_arith.cpp): proves the comment of its intermediate,
t = remainder * radix + x[i] "< 2^31 * 2^32 + 2^32" (so within 64 bits), and that the quotient
word t / n fits its 32 bits, for every radix from 2 to 2^32, every word below the radix, every
divisor n from 1 to 2^31 (subdiv's |n|) and remainder < n (it starts at 0 and is t % n after).

Method: z3 on the statement of t read from the file, over the reals (what holds for every real
of the domain holds for its whole numbers; the statement has no division): t < 2^31 * 2^32 +
2^32 <= 2^64, and t < n * radix, so t / n < radix <= 2^32.
"""

import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402

FILE = "bignum/word_arith.cpp"
radix, n, word, remainder = z3.Reals("radix n word remainder")
t = _source.evaluate(_source.statement(FILE, "divide_magnitude", "t"),
                     {"x[i]": word, "remainder": remainder, "radix": radix}, _source.Reals())
domain = [radix >= 2, radix <= 2**32, n >= 1, n <= 2**31, word >= 0, word <= radix - 1,
          remainder >= 0, remainder <= n - 1]
_source.prove(t < 2**31 * 2**32 + 2**32, domain, "divide_magnitude: t < 2^31 * 2^32 + 2^32")
_source.prove(t < n * radix, domain, "divide_magnitude: t < n * radix, the quotient word below the radix")
print("divide_magnitude: t below 2^31 * 2^32 + 2^32 and each quotient word below the radix")

# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""primality_round_count (bignum/prime.cpp): proves its comment, "In 64 bits: 10 * rounds passes
an int for rounds above 214748364": for every 32-bit rounds and every bit count above 220, the
products and the quotient of its statement stay within 64 bits, while 10 * rounds leaves a
32-bit int from rounds = 214748365 on (so the 64-bit count is needed).

Method: z3 over whole numbers on the statement read from the file (its product, then the
quotient by bits - 210 >= 11, which is at most the product in size), and the comment's number
against the 32-bit range.
"""

import re
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/prime.cpp"
body = _source.function_body(FILE, "primality_round_count")
step = re.search(r"if\s*\(\s*bits\s*>\s*(\d+)\s*\)\s*count\s*=\s*([^;]*);", body)
product = re.search(r"\(([^()]*\bcount\b[^()]*)\)\s*/\s*\(([^()]*)\)", step.group(2) if step else "")
if not step or not product:
    harness.fail("primality_round_count: no step count = ... (k * count) / (bits - c) for large bits")
if not re.search(r"std::int64_t\s+count\s*=\s*rounds\s*;", body):
    harness.fail("primality_round_count: count is not a 64-bit integer")
rounds, bits = z3.Ints("rounds bits")
whole = _source.Integers()
names = {"count": rounds, "bits": bits}
domain = [rounds >= -2**31, rounds <= 2**31 - 1, bits > int(step.group(1)), bits <= 2**31 - 1]
wide = _source.evaluate(product.group(1), names, whole)
divisor = _source.evaluate(product.group(2), names, whole)
_source.prove(z3.And(wide >= -2**63, wide <= 2**63 - 1), domain, "primality_round_count: the product within 64 bits")
_source.prove(divisor >= 1, domain, "primality_round_count: the divisor positive")
# |product / divisor| <= |product| for a divisor >= 1, so the sum adds at most 2 to that.
_source.prove(z3.And(wide + 2 <= 2**63 - 1, wide - 2 >= -2**63), domain,
              "primality_round_count: the count within 64 bits")
narrow = _source.evaluate(product.group(1), {"count": 214748364, "bits": 221}, whole)
beyond = _source.evaluate(product.group(1), {"count": 214748365, "bits": 221}, whole)
if not (z3.simplify(narrow).as_long() <= 2**31 - 1 < z3.simplify(beyond).as_long()):
    harness.fail("primality_round_count: 214748364 is not the last rounds whose product fits an int")
print("primality_round_count: within 64 bits for every 32-bit rounds; an int from 214748365 on would not be")

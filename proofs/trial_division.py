# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""trial_division, at_most and isprime's rounds (bignum/prime.cpp): proves the constants' comments
"The primes below 1000, which trial division visits" (trial_division_primes is their count) and
"167 of them below 1000" (most_rounds); at_most's "a machine integer p below every word base"
for every prime trial division visits (so x <= p is one word's test); and isprime's "x is odd,
above 995005 and free of factors below 1000" after trial division (x passes the last prime p
only with x div p above p: x >= p * (p + 1)); and gprime's sieve, "Flag i stands for the odd
number 2i + 3" with "Odd multiples of 2i + 3 from its triple on": the first flag and the stride
of its inner loop, read from the file, stand for 3 (2i + 3) and steps of 2 (2i + 3).

Method: the constants read from the file, the primes below trial_division_limit counted here
(a sieve in Python), the least word base the kit's digit_format gives
(_source.least_word_base), and z3 over whole numbers for the sieve's indices.
"""

import re
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/prime.cpp"
limit = _source.constant(FILE, "trial_division_limit")
count = _source.constant(FILE, "trial_division_primes")
rounds = _source.constant(FILE, "most_rounds")
primes = [p for p in range(2, limit) if all(p % q for q in range(2, int(p**0.5) + 1))]
if count != len(primes):
    harness.fail(f"trial_division_primes is {count}; there are {len(primes)} primes below {limit}")
if rounds != len(primes) - 1:
    harness.fail(f"most_rounds is {rounds}; the bases below {limit} from the second prime on are {len(primes) - 1}")
least = _source.least_word_base()
if primes[-1] >= least:
    harness.fail(f"the prime {primes[-1]} is not below every word base (the least is {least})")
last = primes[-1]
if not last * (last + 1) > 995005:
    harness.fail(f"a number past trial division is at least {last * (last + 1)}, not above 995005")

body = _source.function_body(FILE, "gprime")
loop = re.search(r"for\s*\(\s*std::int64_t\s+j\s*=\s*([^;]*);[^;]*;\s*j\s*\+=\s*([^)]*)\)", body)
if not loop:
    harness.fail("gprime: no inner loop over j")
i = z3.Int("i")
names = {"i": i}
first = _source.evaluate(loop.group(1), names, _source.Integers())
stride = _source.evaluate(loop.group(2), names, _source.Integers())
_source.prove(z3.And(2 * first + 3 == 3 * (2 * i + 3), 2 * stride == 2 * (2 * i + 3)), [i >= 0],
              "gprime: the first flag is the triple of 2i + 3, and the stride its odd multiples")
print(f"trial_division: {count} primes below {limit}, each below the least word base {least}; "
      f"past them x >= {last * (last + 1)}; the sieve's flags right")

# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""add_magnitudes and subtract_magnitudes (bignum/word_arith.cpp): their 64-bit intermediates
never wrap and every word they write is below the radix, with a carry or borrow of 0 or 1: for
every radix from 2 to 2^32 and all words below it. add_magnitudes: s = x[i] + y[i] + carry
< 2 * radix, less the radix when at least it. subtract_magnitudes: subtrahend = y[i] + borrow
<= radix, and word + (borrow ? radix : 0) - subtrahend in [0, radix).

Method: z3 over 64-bit words (and 192-bit ones, where nothing wraps, for the values' exact
sums), on the statements read from the file; the tests of the carry and the borrow and the
words written are the file's too.
"""

import re
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/word_arith.cpp"
narrow, wide = _source.Words(64), _source.Words(192)
radix, a, b, carry, i, la, lb = z3.BitVecs("radix a b carry i la lb", 64)
domain = [z3.UGE(radix, 2), z3.ULE(radix, 2**32), z3.ULT(a, radix), z3.ULT(b, radix), z3.ULE(carry, 1)]


def both(source, names):
    """The expression in 64 bits, and whether that is its exact value."""
    value = _source.evaluate(source, names, narrow)
    exact = _source.evaluate(source, {k: z3.ZeroExt(128, v) for k, v in names.items()}, wide)
    return value, z3.ZeroExt(128, value) == exact


def loop_step(function, name):
    """The test that sets `name` in the loop of `function`, and the expression of the word it
    writes, r[i] = static_cast<std::uint32_t>(...)."""
    body = _source.function_body(FILE, function)
    test = re.search(r"[;{}]\s*" + name + r"\s*=\s*([^;]*);", body)
    put = re.search(r"r\[i\]\s*=\s*static_cast<std::uint32_t>\((.*)\);", body)
    if not test or not put:
        harness.fail(f"{function}: no test of the {name} or no word written")
    return test.group(1), put.group(1)


names = {"x[i]": a, "y[i]": b, "carry": carry, "i": i, "la": la, "lb": lb}
s, s_exact = both(_source.statement(FILE, "add_magnitudes", "s"), names)
_source.prove(s_exact, domain, "add_magnitudes: s within 64 bits")
test, put = loop_step("add_magnitudes", "carry")
if not re.search(r"if\s*\(carry\)\s*s\s*-=\s*radix;", _source.function_body(FILE, "add_magnitudes")):
    harness.fail("add_magnitudes: no s -= radix after the carry test")
next_carry = _source.evaluate(test, {"s": s, "radix": radix}, narrow)
word = _source.evaluate(put, {"s": z3.If(next_carry != 0, s - radix, s)}, narrow)
_source.prove(z3.And(z3.ULE(next_carry, 1), z3.ULT(word, radix)), domain,
              "add_magnitudes: a word below the radix and a carry of 0 or 1")

borrow = carry
subtrahend, subtrahend_exact = both(_source.statement(FILE, "subtract_magnitudes", "subtrahend"),
                                    {"y[i]": b, "borrow": borrow, "i": i, "lb": lb})
_source.prove(z3.And(subtrahend_exact, z3.ULE(subtrahend, radix)), domain,
              "subtract_magnitudes: subtrahend <= radix")
test, put = loop_step("subtract_magnitudes", "borrow")
names = {"word": _source.evaluate(_source.statement(FILE, "subtract_magnitudes", "word"), {"x[i]": a}, narrow),
         "subtrahend": subtrahend, "radix": radix}
names["borrow"] = _source.evaluate(test, names, narrow)
difference, difference_exact = both(put, names)
_source.prove(z3.And(difference_exact, z3.ULT(difference, radix), z3.ULE(names["borrow"], 1)), domain,
              "subtract_magnitudes: a word in [0, radix) and a borrow of 0 or 1")
print("add_magnitudes, subtract_magnitudes: within 64 bits, every word below the radix")

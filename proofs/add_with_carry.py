"""add_with_carry and subtract_with_borrow (bignum/word_arith.cpp): their 64-bit intermediates
never wrap and every word they hand on is below the radix, with a carry or borrow of 0 or 1:
for every radix from 2 to 2^32 and all words below it. add_with_carry: s = a[i] + b[i] + carry
< 2 * radix, less the radix when at least it. subtract_with_borrow: subtrahend = b[i] + borrow
<= radix, and word + (borrow ? radix : 0) - subtrahend in [0, radix).

Method: z3 over 64-bit words (and 192-bit ones, where nothing wraps, for the values' exact
sums), on the statements read from the file; the tests of the carry and the borrow are the
file's too.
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


names = {"a[i]": a, "b[i]": b, "carry": carry, "i": i, "la": la, "lb": lb}
s, s_exact = both(_source.statement(FILE, "add_with_carry", "s"), names)
_source.prove(s_exact, domain, "add_with_carry: s within 64 bits")
body = _source.function_body(FILE, "add_with_carry")
test = re.search(r"[;{}]\s*carry\s*=\s*([^;]*);", body)
if not test or not re.search(r"if\s*\(carry\)\s*s\s*-=\s*radix;", body):
    harness.fail("add_with_carry: no carry test followed by s -= radix")
next_carry = _source.evaluate(test.group(1), {"s": s, "radix": radix}, narrow)
word = z3.If(next_carry != 0, s - radix, s)
_source.prove(z3.And(z3.ULE(next_carry, 1), z3.ULT(word, radix)), domain,
              "add_with_carry: a word below the radix and a carry of 0 or 1")

borrow = carry
subtrahend, subtrahend_exact = both(_source.statement(FILE, "subtract_with_borrow", "subtrahend"),
                                    {"b[i]": b, "borrow": borrow, "i": i, "lb": lb})
_source.prove(z3.And(subtrahend_exact, z3.ULE(subtrahend, radix)), domain,
              "subtract_with_borrow: subtrahend <= radix")
body = _source.function_body(FILE, "subtract_with_borrow")
test = re.search(r"[;{}]\s*borrow\s*=\s*([^;]*);", body)
put = re.search(r"put\(i,\s*static_cast<std::uint32_t>\((.*)\)\);", body)
if not test or not put:
    harness.fail("subtract_with_borrow: no borrow test or no word put")
names = {"word": a, "subtrahend": subtrahend, "radix": radix}
names["borrow"] = _source.evaluate(test.group(1), names, narrow)
difference, difference_exact = both(put.group(1), names)
_source.prove(z3.And(difference_exact, z3.ULT(difference, radix), z3.ULE(names["borrow"], 1)), domain,
              "subtract_with_borrow: a word in [0, radix) and a borrow of 0 or 1")
print("add_with_carry, subtract_with_borrow: within 64 bits, every word below the radix")

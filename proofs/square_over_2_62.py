# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""square_over_2_62 (bignum/gmp_bridge.cpp): proves its comment, "(m * m) >> 62 for m < 2^63 ...
in 64-bit words alone", with "high < 2^31: below 2^64" for the cross product: for every m below
2^63 the routine as written returns floor(m^2 / 2^62) exactly (which is below 2^64 there).

Method: z3 over bit-vectors, on the routine's statements read from the file. The three products
of two unknowns (high * high, 2 * high * low, low * low) are first shown not to wrap: z3 finds
the largest value of each factor for m < 2^63, and their product is below 2^64. They then stand
for names of their own, exact, and z3 proves, over 192-bit words, that the sums, shifts and the
carry of the routine give the top 64 bits of high^2 * 2^64 + 2 * high * low * 2^32 + low^2 =
(high * 2^32 + low)^2 = m^2 shifted right by 62 (the first identity is algebra; z3 proves
high * 2^32 + low = m). Last, the compiled routine (kernel::square_shifted_62) is run on m at
the edges and on a walk through the domain, against Python's exact square: the text proved is
the one the kit is built from.
"""

import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/gmp_bridge.cpp"
ROUTINE = "square_over_2_62"
m = z3.BitVec("m", 64)
domain = [z3.ULT(m, 2**63)]

products = {}


def product(left, right, a, b):
    name = z3.BitVec(f"({left})*({right})", 64)
    products[(left, right)] = (name, a, b)
    return name


result, names = _source.straight_line(FILE, ROUTINE, {"m": m}, _source.Words(64), {"*": product})
_source.prove(names["high"] * 2**32 + names["low"] == m, domain, "high * 2^32 + low == m")

for (left, right), (name, a, b) in products.items():
    most = _source.largest(a, domain) * _source.largest(b, domain)
    if most >= 2**64:
        harness.fail(f"{ROUTINE}: {left} * {right} can reach {most:#x}, beyond 64 bits")

# m^2 from the exact products, by the weights of the schoolbook square.
weights = {("high", "high"): 2**64, ("(2 * high)", "low"): 2**32, ("low", "low"): 1}
if set(products) != set(weights):
    harness.fail(f"{ROUTINE}: its products are {sorted(products)}, not high^2, 2 high low, low^2")
wide = _source.Words(192)
square = sum(z3.ZeroExt(128, products[key][0]) * weight for key, weight in weights.items())
bounds = []
for (left, right), (name, a, b) in products.items():
    bounds.append(z3.ULE(name, _source.largest(a, domain) * _source.largest(b, domain)))
_source.prove(result == z3.Extract(63, 0, z3.LShR(square, 62)), bounds, f"{ROUTINE}(m) == m^2 >> 62")

samples = [0, 1, 2**32 - 1, 2**32, 2**62, 2**62 + 1, 2**63 - 1, 2**63 - 2**32, 0x5A5A5A5A5A5A5A5A & (2**63 - 1)]
x = 0x0123456789ABCDEF
for _ in range(2000):
    x = (x * 6364136223846793005 + 1442695040888963407) % 2**64
    samples.append(x >> 1)
program = """
#include <cstdio>
#include <cstdlib>
""" + _source.KIT_SOURCES + """
int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::printf("%llu\\n", static_cast<unsigned long long>(
            bignum::kernel::square_shifted_62(std::strtoull(argv[i], nullptr, 10))));
    }
}
"""
out = harness.run("square_over_2_62", program, samples).split()
for value, got in zip(samples, out):
    if int(got) != (value * value) >> 62:
        harness.fail(f"{ROUTINE}({value:#x}) = {int(got):#x}, not {(value * value) >> 62:#x}")
print(f"{ROUTINE}: exact for every m < 2^63; the build agrees on {len(samples)} values")

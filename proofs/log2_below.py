# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""log2_below (bignum/gmp_bridge.cpp): proves its comment, "the result is at most log2(radix) [in
units of 2^-41], and exact for a power of two", with "mantissa < 2^63 stands for a value below
2, so its square is below 2^64 here", for 2 <= radix <= 2^32 (the radixes of the word bases).

Method. z3 over bit-vectors, on the loop as written (its start, its test and both of its
assignments read from the file; square_over_2_62 is exact by proofs/square_over_2_62.py and
floor_log2 by proofs/floor_log2.py): the mantissa starts in [2^62, 2^63) for every radix, and a
step keeps it there, its square below 2^64. From that, the argument of the comment: with x the
true mantissa after the bits found so far, mantissa <= x * 2^62 holds while the bits found
equal the true ones (a cut square is no larger, and a bit found is 1 only if x^2 >= 2 too);
once a bit found is 0 where the true one is 1, every later prefix is below the true one. So
the result is at most floor(2^41 * log2(radix)).
Then the compiled routine (kernel::radix_log2_below) against log2 in 113-bit floating point
(libquadmath's log2q; error far below one unit of 2^-41) for every radix up to 2^18, from
2^31 - 2^18 to 2^31, every word base the digit bases 2 to 65536 give (the kit's own
digit_format), and every power of two up to 2^32, which must come out exact.
"""

import re
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/gmp_bridge.cpp"
body = _source.function_body(FILE, "log2_below")
fraction_bits = _source.constant(FILE, "log2_fraction_bits")
start = _source.statement(FILE, "log2_below", "mantissa")
test = re.search(r"\bif\s*\((.*)\)\s*\{", body)
assigned = re.findall(r"[;{}]\s*mantissa\s*=\s*([^;]*);", body)
if not test or len(assigned) != 2:
    harness.fail("log2_below: not a loop of one test and two assignments of mantissa")

words = _source.Words(64)
radix = z3.BitVec("radix", 64)
top = z3.BitVec("top", 64)
# floor_log2 as proofs/floor_log2.py shows it: 2^top <= radix < 2^(top + 1).
domain = [z3.UGE(radix, 2), z3.ULE(radix, 2**32), z3.ULE(top, 32),
          z3.ULE(z3.BitVecVal(1, 64) << top, radix), z3.ULT(radix, z3.BitVecVal(2, 64) << top)]
mantissa = _source.evaluate(start, {"radix": radix, "top": top}, words)
_source.prove(z3.And(z3.UGE(mantissa, 2**62), z3.ULT(mantissa, 2**63)), domain,
              "log2_below: the first mantissa in [2^62, 2^63)")

# The square of a mantissa m in [2^62, 2^63), cut (square_over_2_62, exact): floor(m^2 / 2^62)
# grows with m, from 2^62 at m = 2^62 to below 2^64 at m = 2^63 - 1.
lowest, highest = (2**62) ** 2 >> 62, (2**63 - 1) ** 2 >> 62
if not 2**62 <= lowest <= highest < 2**64:
    harness.fail("log2_below: the square of a mantissa leaves [2^62, 2^64)")
square = z3.BitVec("square", 64)
in_range = [z3.UGE(square, lowest), z3.ULE(square, highest)]
names = {"square": square}
taken = _source.evaluate(test.group(1), names, words)
one = _source.evaluate(assigned[0], names, words)
zero = _source.evaluate(assigned[1], names, words)
for value, condition, label in ((one, taken, "after a 1"), (zero, z3.Not(taken), "after a 0")):
    _source.prove(z3.And(z3.UGE(value, 2**62), z3.ULT(value, 2**63)), in_range + [condition],
                  f"log2_below: the mantissa in [2^62, 2^63) {label}")
# A bit found is 1 only when the square stands for at least 2, and the mantissa after it is the
# square halved (cut); after a 0 it is the square itself.
_source.prove(z3.Implies(taken, z3.UGE(square, 2**63)), in_range, "log2_below: a 1 only for a square >= 2")
_source.prove(z3.Implies(taken, one == z3.LShR(square, 1)), in_range, "log2_below: halved after a 1")
_source.prove(z3.Implies(z3.Not(taken), zero == square), in_range, "log2_below: kept after a 0")

program = r"""
#include <quadmath.h>
#include <cstdio>
#include <set>
""" + _source.KIT_SOURCES + r"""
int main() {
    std::set<std::uint64_t> radixes;
    for (std::uint64_t r = 2; r <= (1u << 18); ++r) radixes.insert(r);
    for (std::uint64_t r = (1u << 31) - (1u << 18); r <= (1u << 31); ++r) radixes.insert(r);
    for (std::uint32_t base = 2; base <= 65536; ++base) {
        radixes.insert(bignum::radix_of_word_base(bignum::digit_format(base).word_base));
    }
    for (int k = 1; k <= 32; ++k) radixes.insert(std::uint64_t{1} << k);
    __float128 lowest = 1e9;
    for (const std::uint64_t r : radixes) {
        const std::uint64_t found = bignum::kernel::radix_log2_below(r);
        const __float128 exact = log2q(static_cast<__float128>(r)) * static_cast<__float128>(2199023255552.0);  // 2^41
        const bool power = (r & (r - 1)) == 0;
        if ((power && static_cast<__float128>(found) != exact) ||
            static_cast<__float128>(found) > exact) {
            std::printf("log2_below(%llu) = %llu, above 2^41 log2 = %.6f\n",
                        static_cast<unsigned long long>(r), static_cast<unsigned long long>(found),
                        static_cast<double>(exact));
            return 1;
        }
        if (exact - found < lowest || found == 0) lowest = exact - found;
    }
    std::printf("%zu\n", radixes.size());
}
"""
checked = harness.run("log2_below", program, flags=("-fext-numeric-literals",), libraries=("-lgmp", "-lquadmath")).split()[0]
if fraction_bits != 41:
    harness.fail(f"log2_below: log2_fraction_bits is {fraction_bits}; the program compares units of 2^-41")
print(f"log2_below: the mantissa stays in [2^62, 2^63) for every radix; at most 2^41 log2(radix) "
      f"for {checked} radixes, exact for the powers of two")

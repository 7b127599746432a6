"""most_product_words (bignum/word_arith.cpp): proves its comment: for length >= 1 words below
the radix with top word `top`, and 0 < k <= 2^31, a * k < (top + 1) * k * radix^(length - 1), and
the words it returns, length + extra, hold that: (top + 1) * k <= radix^extra, with
(top + 1) * k <= 2^63 (no wrap); and "every word base is at least 46341 > 2^15.5", which
makes k < radix^2.

Domain: every digit base mirsys takes (0, 2 to 2^31), every top word below the radix, every k
from 1 to 2^31. Method: the least word base is the kit's own: digit_format is called for every
digit base up to 65536, and z3 proves, on its loop as written, that for every base above that
its loop never runs (the word base is the base). Then z3 on the returned expression read from the
file, for every radix from that least word base to 2^32, over the reals (what holds for every
real of the domain holds for its whole numbers; the expression has no division).
"""

import re
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

program = r"""
#include <cstdio>
""" + _source.KIT_SOURCES + r"""
int main() {
    std::uint64_t least = std::uint64_t{1} << 32;
    for (std::uint32_t base = 2; base <= 65536; ++base) {
        const std::uint64_t radix = bignum::radix_of_word_base(bignum::digit_format(base).word_base);
        if (radix < least) least = radix;
    }
    std::printf("%llu\n", static_cast<unsigned long long>(least));
}
"""
least = int(harness.run("most_product_words", program))
loop = re.search(r"for\s*\(\s*std::uint32_t\s+t\s*=\s*([^;]*);([^;]*);",
                 _source.function_body("bignum/context.cpp", "digit_format"))
if not loop:
    harness.fail("digit_format: no loop over t")
base = z3.BitVec("base", 32)
runs = _source.evaluate(loop.group(2), {"base": base, "t": _source.evaluate(loop.group(1), {"base": base}, _source.Words(32))},
                        _source.Words(32))
_source.prove(z3.Not(runs), [z3.UGT(base, 65536), z3.ULE(base, 2**31)],
              "digit_format: the word base is the base above 65536")
least = min(least, 65537)

FILE = "bignum/word_arith.cpp"
expression = _source.returned(FILE, "most_product_words")
radix, top, k = z3.Reals("radix top k")
extra = _source.evaluate(expression, {"length": 0, "top": top, "k": k, "radix": radix}, _source.Reals())
domain = [radix >= least, radix <= 2**32, top >= 0, top <= radix - 1, k >= 1, k <= 2**31]
if (2**32) * 2**31 >= 2**64:
    harness.fail("most_product_words: (top + 1) * k can wrap")
held = (top + 1) * k
_source.prove(z3.And(extra >= 0, extra <= 2), domain, "most_product_words: 0 to 2 words more")
_source.prove(z3.If(extra == 0, held <= radix, z3.If(extra == 1, held <= radix * radix, held <= radix * radix * radix)),
              domain, "most_product_words: (top + 1) * k <= radix^extra")
print(f"most_product_words: enough words for every radix from {least} (the least word base) to 2^32")

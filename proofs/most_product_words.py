# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""most_product_words (bignum/word_arith.cpp): proves its comment: for `length` >= 1 words a
below the radix with top word `top`, and 0 < k <= 2^31 < radix^2 ("the word base of every digit
base of 2 and up is at least 46341 > 2^15.5"), a * k < (top + 1) * k * radix^(length - 1), and
the words it returns, length + extra, hold that: (top + 1) * k <= radix^extra, with
(top + 1) * k <= 2^32 * 2^31 = 2^63 (no wrap); so its assertion k / radix < radix holds.

Domain: every digit base mirsys takes (0, 2 to 2^31), every top word below the radix, every k
from 1 to 2^31. Method: the least word base is the kit's own (_source.least_word_base: the
compiled digit_format for every digit base up to 65536, z3 on its loop as written above that).
Then z3 on the returned expression read from the file, with `top` and `radix` the file's (the
top word of a, a's radix), for every radix from that least word base to 2^32, over the reals
(what holds for every real of the domain holds for its whole numbers; the expression has no
division).
"""

import re
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/word_arith.cpp"
least = _source.least_word_base()
for name, reads in (("radix", "a.radix()"), ("top", "a.data()[a.length() - 1]")):
    if re.sub(r"\s+", "", _source.statement(FILE, "most_product_words", name)) != re.sub(r"\s+", "", reads):
        harness.fail(f"most_product_words: {name} is no longer {reads}")
radix, top, k = z3.Reals("radix top k")
# The words beyond a's length: the returned expression with a.length() as 0.
extra = _source.evaluate(_source.returned(FILE, "most_product_words"), {"top": top, "k": k, "radix": radix},
                         _source.Reals(), {"a.length": lambda: 0})
domain = [radix >= least, radix <= 2**32, top >= 0, top <= radix - 1, k >= 1, k <= 2**31]
held = (top + 1) * k
_source.prove(k < radix * radix, domain, "most_product_words: k < radix^2")
_source.prove(held <= 2**63, domain, "most_product_words: (top + 1) * k <= 2^63")
_source.prove(z3.And(extra >= 0, extra <= 2), domain, "most_product_words: 0 to 2 words more")
_source.prove(z3.If(extra == 0, held <= radix, z3.If(extra == 1, held <= radix * radix, held <= radix * radix * radix)),
              domain, "most_product_words: (top + 1) * k <= radix^extra")
print(f"most_product_words: enough words for every radix from {least} (the least word base) to 2^32")

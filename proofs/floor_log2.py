# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""floor_log2 (bignum/word_base.hpp): proves its comment, "floor(log2(radix)) ... the place of its
top bit (32 for 2^32)", for every radix a word base can stand for: every radix from 2 to 2^31
(digit_format makes each of them the word base of some digit base) and 2^32 (word base 0).
Every bit a word holds in the kit (mirsys's bits_per_word, digit_format's digits of the
power-of-two bases, store's and words_for_bits' word counts, log2_below's whole part) is read
from this one function.

Method: exhaustive. The kit's own function is compiled and called for each radix; the check is
2^f <= radix < 2^(f+1) for its value f, tested by shifts, not by another log2. It also proves
floor_log2 is used where the bits of a radix are taken: no other loop or bit_width for it in
bignum/.
"""

import re
import sys

sys.dont_write_bytecode = True
import _source  # noqa: E402
import harness  # noqa: E402

program = r"""
#include <cstdint>
#include <cstdio>
#include "bignum/word_base.hpp"
// Whether 2^f <= radix < 2^(f + 1) for f = floor_log2(radix), for every radix in [first, last].
static std::uint64_t first_wrong(std::uint64_t first, std::uint64_t last) {
    for (std::uint64_t radix = first; radix <= last; ++radix) {
        const int f = bignum::floor_log2(radix);
        if (f < 0 || f > 62 || (std::uint64_t{1} << f) > radix || (std::uint64_t{2} << f) <= radix) {
            return radix;
        }
    }
    return 0;
}
int main() {
    const std::uint64_t wrong = first_wrong(2, std::uint64_t{1} << 31);
    const std::uint64_t whole = first_wrong(std::uint64_t{1} << 32, std::uint64_t{1} << 32);
    if (wrong != 0 || whole != 0) {
        const std::uint64_t radix = wrong != 0 ? wrong : whole;
        std::printf("floor_log2(%llu) = %d\n", static_cast<unsigned long long>(radix),
                    bignum::floor_log2(radix));
        return 1;
    }
    std::printf("%d %d %d\n", bignum::floor_log2(2), bignum::floor_log2(std::uint64_t{1} << 31),
                bignum::floor_log2(std::uint64_t{1} << 32));
}
"""
ends = harness.run("floor_log2", program).split()
if ends != ["1", "31", "32"]:
    harness.fail(f"floor_log2 of 2, 2^31, 2^32: {ends}")

# Every place of bignum/ that takes the bits of a radix goes through floor_log2.
for path in sorted((_source.ROOT / "bignum").glob("*.[ch]pp")):
    text = _source.text_of(path.relative_to(_source.ROOT))
    for pattern in (r"bit_width\s*\(", r"for\s*\([^;]*;\s*\w+\s*>\s*1\s*;[^)]*(>>=\s*1|/=\s*2)"):
        for match in re.finditer(pattern, text):
            if path.name == "word_base.hpp" and "bit_width" in match.group(0):
                continue
            line = text[: match.start()].count("\n") + 1
            harness.fail(f"bignum/{path.name}:{line}: the bits of a radix taken without floor_log2")
print("floor_log2: 2^f <= radix < 2^(f+1) for every radix 2..2^31 and 2^32")

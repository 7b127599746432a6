"""DigitPlacer (bignum/text_input.cpp): proves its comment "weights_[r] = digit_base^r;
digits_per_word <= 32": for every base the reader takes, the digits of a word fit weights_ (its
size read from the file), each weight digit_base^r (r below digits_per_word) is exact in the 32
bits it is computed in, and the digits of a word, placed by adding digit * weight, add up below
2^32 (base^digits_per_word <= 2^32), so no place wraps; and the whole words of 9 decimal digits
that place_words writes are the words of base 10 (9 digits a word).

Domain: every base from 2 to the reader's highest, 256 (read from refuse_text_context in
text_output.cpp, as written).

Method: exhaustive, calling the kit's own digit_format (context.cpp) for every base; the array's
size, the weights' statement and the reader's highest base are read from the files as written
(the check fails when they changed).
"""

import re
import sys

sys.dont_write_bytecode = True
import harness  # noqa: E402

PROGRAM = r"""
#include "bignum/context.cpp"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    const auto highest = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    for (std::uint32_t base = 2; base <= highest; ++base) {
        const bignum::DigitFormat format = bignum::digit_format(base);
        std::printf("%u %u %d\n", base, format.word_base, format.digits_per_word);
    }
}
"""

UNLINKED = ("-no-pie", "-Wl,--unresolved-symbols=ignore-all")


def read(path, pattern, what):
    found = re.findall(pattern, re.sub(r"\s+", " ", (harness.ROOT / path).read_text()))
    if len(found) != 1:
        harness.fail(f"digit_placer: {what} is no longer in the form this check reads ({path})")
    return found[0]


size = int(read("bignum/text_input.cpp", r"std::uint32_t weights_\[(\d+)\]; // weights_\[r\] = digit_base\^r", "weights_"))
read("bignum/text_input.cpp", r"(weights_\[r\] = weights_\[r - 1\] \* format\.digits\.digit_base;)", "the weights' statement")
read("bignum/text_input.cpp", r"(whole_decimal_words_\(format\.digits\.digit_base == 10 && per_word_ == 9\))", "the whole decimal words' test")
highest = int(read("bignum/text_output.cpp", r"bool refuse_text_context\(std::uint32_t digit_base\) \{ return refuse_text_base\(digit_base, (\d+)\); \}", "the reader's highest base"))
output = harness.run("digit_placer", PROGRAM, [highest], flags=("-fno-pie",), libraries=UNLINKED)
for line in output.splitlines():
    base, word_base, per_word = map(int, line.split())
    if not 1 <= per_word <= size:
        harness.fail(f"digit_placer: base {base} has {per_word} digits a word: weights_ holds {size}")
    if base ** (per_word - 1) >= 2**32 or base**per_word > 2**32:
        harness.fail(f"digit_placer: base {base}, {per_word} digits a word: the weights or the word's digits pass 2^32")
    if base == 10 and (per_word != 9 or word_base != 10**9):
        harness.fail(f"digit_placer: base 10 has {per_word} digits a word, word base {word_base}: not 9 and 10^9")

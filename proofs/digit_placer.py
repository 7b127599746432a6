# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""DigitPlacer (bignum/text_input.cpp): proves its comment "weights_[r] = digit_base^r;
digits_per_word <= 32": for every base the reader takes, the digits of a word fit weights_ (its
size read from the file), each weight digit_base^r (r below digits_per_word) is exact in the 32
bits it is computed in, and the digits of a word, placed by adding digit * weight, add up below
2^32 (base^digits_per_word <= 2^32), so no place wraps; and the whole words of 9 decimal digits
that place_words writes are the words of base 10 (9 digits a word). With whole_decimal_words'
"those below the limit, so that no digit of them would meet putdig's error" and place_words'
"text[-9k, -9k + 9) for the k-th": the words that parse_digits has place_words write straight
in all lie below the word limit (so within the number's room) and within the Output's room,
which is also the words the line's digits fill ("as many as the characters can fill below the
part's word limit"), and the text they are read from lies within the part of the line not yet
parsed.

Domain: every base from 2 to the reader's highest, 256 (read from highest_read_base in
text.hpp, as written); for the whole words, every position in the line and every word
and word limit (integers without bound).

Method: exhaustive, calling the kit's own digit_format (context.cpp) for every base; the array's
size, the weights' statement and the reader's highest base are read from the files as written
(the check fails when they changed). The whole words by z3 over the integers, on the
expressions read from the file: the count whole_decimal_words returns, parse_digits' minimum
with the digits left, the index place_words writes and the text it reads, the Output's room the
constructor asks for. What the placer has placed is modelled by its state as place() keeps it
(digit in_word_ of word word_ is the placed_-th since the number was last zero, at most one
digit for each character parse_digits has read right to left).
"""

import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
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


def read(path, pattern, what):
    return _source.one_match(path, pattern, what, "digit_placer")


size = int(read("bignum/text_input.cpp", r"std::uint32_t weights_\[(\d+)\]; // weights_\[r\] = digit_base\^r", "weights_"))
read("bignum/text_input.cpp", r"(weights_\[r\] = weights_\[r - 1\] \* format\.digits\.digit_base;)", "the weights' statement")
read("bignum/text_input.cpp", r"(whole_decimal_words_\(format\.digits\.digit_base == 10 && per_word_ == 9\))", "the whole decimal words' test")
highest = int(read("bignum/text.hpp", r"inline constexpr std::uint32_t highest_read_base = (\d+);", "the reader's highest base"))
output = harness.run("digit_placer", PROGRAM, [highest], **harness.UNLINKED)
for line in output.splitlines():
    base, word_base, per_word = map(int, line.split())
    if not 1 <= per_word <= size:
        harness.fail(f"digit_placer: base {base} has {per_word} digits a word: weights_ holds {size}")
    if base ** (per_word - 1) >= 2**32 or base**per_word > 2**32:
        harness.fail(f"digit_placer: base {base}, {per_word} digits a word: the weights or the word's digits pass 2^32")
    if base == 10 and (per_word != 9 or word_base != 10**9):
        harness.fail(f"digit_placer: base 10 has {per_word} digits a word, word base {word_base}: not 9 and 10^9")


def prove_whole_words():
    path = "bignum/text_input.cpp"
    count_of = read(path, r"int whole_decimal_words\(\) const \{ if \(!whole_decimal_words_ \|\| in_word_ != per_word_ - 1\) return 0; "
                          r"return std::max\(([^;]*), 0\); \}", "whole_decimal_words")
    per_run = int(read(path, r"const int words = std::min\(\(i \+ 1 - span\.start\) / (\d+), placer\.whole_decimal_words\(\)\);", "parse_digits' count of whole words"))
    read_at = read(path, r"nine_decimal_digits\(text - ([^,]*), &value\)", "place_words' reads")
    written = read(path, r"out_\.words\(\)\[([^\]]*)\] = value;", "place_words' writes")
    read(path, r"(i -= 9 \* placer\.place_words\(line \+ i \+ 1, words\);)", "parse_digits' call of place_words")
    room_of = read(path, r"out_\(target\.output\(std::min\(word_limit_, (.*?)\)\)\), format_\(format\),", "the Output's room")
    read(path, r"(DigitPlacer placer\(ctx, format, numerator, span\.end - span\.start\);)", "parse_digits' placer")
    word, limit, i, start, end, k, placed = z3.Ints("word_ word_limit_ i start end k placed_")
    names = {"word_": word, "word_limit_": limit, "k": k, "digits": end - start, "format.digits.digits_per_word": 9}
    room = _source.evaluate(room_of, names, _source.Integers())
    whole = _source.evaluate(count_of, names, _source.Integers())
    count = z3.If(whole > 0, whole, 0)
    words = z3.If((i + 1 - start) / per_run < count, (i + 1 - start) / per_run, count)
    index = _source.evaluate(written, names, _source.Integers())
    first_read = i + 1 - _source.evaluate(read_at, names, _source.Integers())  # text = line + i + 1
    solver = z3.Solver()
    # Whole words only after whole words (in_word_ == per_word_ - 1, per_word_ == 9): placed_
    # = 9 * (word_ + 1), no more than the characters line[i + 1, end) read so far.
    state = [word >= -1, placed == 9 * (word + 1), placed <= end - 1 - i]
    solver.add(*state, start >= 0, i >= start, i < end, k >= 0, k < words)
    solver.add(z3.Or(index < 0, index >= limit, index >= room, first_read < start, first_read + 9 > i + 1))
    if solver.check() != z3.unsat:
        harness.fail(f"digit_placer: a whole word is written beyond the limit or the Output's room, "
                     f"or read outside the line: {solver.model()}")


prove_whole_words()

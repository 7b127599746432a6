# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""write_words_in_base and write_decimal_words (bignum/text_output.cpp), with the TextSink they
write into: proves the comments "any digit base that has text (2 to 62, holding 5 to 32 digits
in a word)", "The most characters one reservation may ask for: at least the digits of a word (32
in base 2)" (every reservation the writers make fits: a word's digits in its base, the top
decimal word's at most 9, and words_at_once words of 9), and digit_character's "The character of
a digit value below highest_written_base ... as the reader takes them": the reader's digit_value
(text_input.cpp) gives back every value the writer writes.

Domain: every base from 2 to highest_written_base (read from the compiled text.hpp), every digit
value below the base.

Method: exhaustive, calling the kit's own digit_format (context.cpp), digit_character and
digit_value, with TextSink::max_reserved as compiled; words_at_once is read from the file as
written (the check fails when its statement changed).
"""

import re
import sys

sys.dont_write_bytecode = True
import _source  # noqa: E402
import harness  # noqa: E402

PROGRAM = r"""
#include "bignum/text_input.cpp"
#include "bignum/text_output.cpp"
#include "bignum/context.cpp"

#include <cstdio>

int main() {
    using namespace bignum;
    long wrong = 0;
    int most = 0;
    for (std::uint32_t base = 2; base <= highest_written_base; ++base) {
        const int per_word = digit_format(base).digits_per_word;
        if ((per_word < 5 || per_word > 32) && wrong++ < 3) {
            std::printf("base %u: %d digits in a word, not 5 to 32\n", base, per_word);
        }
        most = per_word > most ? per_word : most;
        for (std::uint32_t value = 0; value < base; ++value) {
            const char c = digit_character(value);
            const int read = digit_value(static_cast<unsigned char>(c), base);
            if (read != static_cast<int>(value) && wrong++ < 3) {
                std::printf("base %u: value %u written as '%c', read as %d\n", base, value, c, read);
            }
        }
    }
    std::printf("max_reserved %d most %d\nwrong %ld\n", TextSink::max_reserved, most, wrong);
}
"""

# The files refer to routines of others that no call here reaches.
lines = harness.run_cases("write_words_in_base", PROGRAM, **harness.UNLINKED)
max_reserved, most = map(int, re.match(r"max_reserved (\d+) most (\d+)", lines[-2]).groups())
text = _source.squeezed("bignum/text_output.cpp")
batch = re.findall(r"constexpr int words_at_once = TextSink::max_reserved / (\d+);", text)
if batch != ["9"] or "room = sink.reserve(9 * batch, true);" not in text:
    harness.fail("write_words_in_base: the decimal writer's batches are no longer in the form this check reads")
words_at_once = max_reserved // 9
if not (max_reserved >= most and max_reserved >= 32 and words_at_once >= 1 and 9 * words_at_once <= max_reserved):
    harness.fail(f"write_words_in_base: max_reserved = {max_reserved} does not hold a word's digits "
                 f"({most}) or words_at_once = {words_at_once} words of 9")

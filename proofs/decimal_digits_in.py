# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""decimal_digits_in (bignum/text_output.cpp): proves its comment "Number of decimal digits of a
word from 1 to 10^9 - 1" (the count write_decimal_words takes of the top word's nine digits).

Domain: every word from 1 to 10^9 - 1.

Method: exhaustive, calling the file's own function (the file is included, so its unnamed
namespace is reached; the routines of other files it refers to are left unlinked, as nothing
here calls them), against a count that steps up at each power of 10.
"""

import sys

sys.dont_write_bytecode = True
import harness  # noqa: E402

PROGRAM = r"""
#include "bignum/text_output.cpp"

#include <cstdio>

int main() {
    long wrong = 0;
    int expected = 1;
    std::uint32_t next_power = 10;
    for (std::uint32_t word = 1; word < 1000000000u; ++word) {
        if (word == next_power) {
            ++expected;
            next_power *= 10;
        }
        const int count = bignum::decimal_digits_in(word);
        if (count != expected && wrong++ < 3) std::printf("%u: %d digits, not %d\n", word, count, expected);
    }
    std::printf("wrong %ld\n", wrong);
}
"""

# text_output.cpp refers to routines of other files that no call here reaches.
harness.run_cases("decimal_digits_in", PROGRAM, **harness.UNLINKED)

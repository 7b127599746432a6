# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""nine_decimal_digits (bignum/decimal_digits.hpp), both directions: proves the comments "Whether
the 9 characters at `text` are all decimal digits; if so *value receives their value, below 10^9"
and "The 9 decimal digits of a word below 10^9, leading zeros included".

Domain: every text of 9 bytes whose last 8 are digits (the first byte any of 256), and every
word below 10^9.

Method: both are the first digit and eight_decimal_digits, which the check of that name proves
over all its domain; what is left is the split and the join with the first digit. z3 over 32-bit
words (as the code computes) proves, with the header's constant read from it: the reader's
first * C + rest is the exact value and below 10^9 for a digit and rest below 10^8; the writer's
first = word / C is a digit and word - first * C is below 10^8, the eight-digit writer's domain.
Then the compiled functions are run on every first byte (reader) and every first digit (writer),
each with the rests 0, 1, 99999999 and others, against the exact values: the text proved is the
one the kit is built from. (All 10^9 values would take some 10 s here.)
"""

import re
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

HEADER = "bignum/decimal_digits.hpp"

PROGRAM = r"""
#include "bignum/decimal_digits.hpp"
#include <cstdio>
#include <cstring>

int main() {
    const std::uint32_t rests[] = {0, 1, 9, 10, 99999999, 12345678, 90000000, 99999990, 50000001};
    long wrong = 0;
    for (std::uint32_t rest : rests) {
        char text[10];
        std::snprintf(text, sizeof text, "0%08u", rest);
        for (int first = 0; first < 256; ++first) {
            text[0] = static_cast<char>(first);
            std::uint32_t value = ~0u;
            const bool digit = first >= '0' && first <= '9';
            const bool taken = bignum::nine_decimal_digits(text, &value);
            const std::uint32_t expected = digit ? (first - '0') * 100000000u + rest : 0;
            if ((taken != digit || (digit && value != expected)) && wrong++ == 0) {
                std::printf("reader: byte %d then %08u gives %d %u\n", first, rest, taken, value);
            }
        }
        for (std::uint32_t first = 0; first < 10; ++first) {
            const std::uint32_t word = first * 100000000u + rest;
            char out[9], expected[10];
            bignum::nine_decimal_digits(word, out);
            std::snprintf(expected, sizeof expected, "%09u", word);
            if (std::memcmp(out, expected, 9) != 0 && wrong++ == 0) {
                std::printf("writer: %u gives %.9s\n", word, out);
            }
        }
    }
    std::printf("wrong %ld\n", wrong);
}
"""


def constants():
    """The constant of the first digit in the reader and in the writer."""
    text = _source.squeezed(HEADER)
    reader = re.search(r"\*value = \(first - '0'\) \* (\d+)u \+ rest;", text)
    writer_first = re.search(r"const std::uint32_t first = word / (\d+);", text)
    writer_rest = re.search(r"eight_decimal_digits\(word - first \* (\d+), out \+ 1\);", text)
    if not (reader and writer_first and writer_rest):
        harness.fail("nine_decimal_digits: the code is no longer in the form this check reads")
    return int(reader.group(1)), int(writer_first.group(1)), int(writer_rest.group(1))


def prove(claim, assumptions, name):
    _source.prove(claim, assumptions, f"nine_decimal_digits: {name}")


reader_weight, writer_divisor, writer_weight = constants()
digit, rest, word = z3.BitVecs("digit rest word", 32)
wide = lambda x: z3.ZeroExt(32, x)  # noqa: E731
value = digit * reader_weight + rest  # 32-bit, as the code computes
prove(z3.And(wide(value) == wide(digit) * 10**8 + wide(rest), z3.ULT(value, 10**9)),
      [z3.ULE(digit, 9), z3.ULT(rest, 10**8)], "the reader's value (exact, below 10^9)")
first = z3.UDiv(word, writer_divisor)
prove(z3.And(z3.ULE(first, 9), wide(word) == wide(first) * 10**8 + wide(word - first * writer_weight),
             z3.ULT(word - first * writer_weight, 10**8)),
      [z3.ULT(word, 10**9)], "the writer's split (a digit, then 8 digits of the rest)")
harness.run_cases("nine_decimal_digits", PROGRAM)

# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""eight_decimal_digits (bignum/decimal_digits.hpp), both directions: proves the comments "Whether
the 8 characters at `text` are all decimal digits; if so *value receives their value" (with "a
byte is a digit when its high half is 3 and stays 3 after adding 6 ... no lane's product reaches
the next") and "The 8 decimal digits of a value below 10^8, leading zeros included ... The
quotients are exact".

Domain: the writer, every value below 10^8; the reader, every text of 8 digits (all 10^8 of them)
for the value, and every 8 bytes (all 2^64) for the digit test.

Method: exhaustive, calling the header's own functions, for the 10^8 values and texts; the digit
test of the little-endian form by z3 over 64-bit words, its three constants read from the header,
and the test as compiled run on every byte value at every position (around digits '0' and '9'),
against the same rule. The writer's stated constants facts (10486 / 2^20 and 103 / 2^10 against
/100 and /10, and the lanes' products) are checked over their whole domains too.
"""

import re
import sys
from fractions import Fraction

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

HEADER = "bignum/decimal_digits.hpp"

PROGRAM = r"""
#include "bignum/decimal_digits.hpp"
#include <cstdio>
#include <cstring>
#include <initializer_list>

int main() {
    // text: the 8 digits of v, counted up like an odometer, independent of the kit's code
    char text[9] = "00000000";
    long written_wrong = 0, read_wrong = 0;
    for (std::uint32_t v = 0; v < 100000000u; ++v) {
        char out[8];
        bignum::eight_decimal_digits(v, out);
        if (std::memcmp(out, text, 8) != 0 && written_wrong++ == 0) {
            std::printf("writer: %u gives %.8s\n", v, out);
        }
        std::uint32_t value = ~0u;
        if ((!bignum::eight_decimal_digits(text, &value) || value != v) && read_wrong++ == 0) {
            std::printf("reader: %.8s gives %u\n", text, value);
        }
        for (int i = 7; i >= 0 && ++text[i] > '9'; --i) text[i] = '0';
    }
    // The digit test: every byte at every position, the others all '0' or all '9'.
    long test_wrong = 0;
    for (int position = 0; position < 8; ++position) {
        for (char other : {'0', '9'}) {
            for (int byte = 0; byte < 256; ++byte) {
                char bytes[8];
                std::memset(bytes, other, 8);
                bytes[position] = static_cast<char>(byte);
                std::uint32_t value = 0;
                const bool digit = byte >= '0' && byte <= '9';
                if (bignum::eight_decimal_digits(bytes, &value) != digit && test_wrong++ == 0) {
                    std::printf("digit test: byte %d at %d taken as %s\n", byte, position,
                                digit ? "not a digit" : "a digit");
                }
            }
        }
    }
    std::printf("wrong %ld %ld %ld\n", written_wrong, read_wrong, test_wrong);
}
"""


def digit_test_constants():
    """The digit test's mask, its expected bytes and the addend, as the header writes them."""
    text = _source.squeezed(HEADER)
    body = text[text.index("inline bool eight_decimal_digits"):text.index("inline bool nine_decimal_digits")]
    mask = re.search(r"high_halves\s*=\s*(0x[0-9A-Fa-f]+)u", body)
    threes = re.search(r"threes\s*=\s*(0x[0-9A-Fa-f]+)u", body)
    test = re.search(r"if \(\(v & high_halves\) != threes \|\| \(\(v \+ (0x[0-9A-Fa-f]+)u\) & high_halves\) != threes\)", body)
    if not (mask and threes and test):
        harness.fail("eight_decimal_digits: the digit test is no longer in the form this check reads")
    return int(mask.group(1), 16), int(threes.group(1), 16), int(test.group(1), 16)


def prove_digit_test():
    mask, threes, addend = digit_test_constants()
    v = z3.BitVec("v", 64)
    accepted = z3.And(v & mask == threes, (v + addend) & mask == threes)
    all_digits = z3.And(*[
        z3.And(z3.UGE(z3.Extract(8 * i + 7, 8 * i, v), ord("0")), z3.ULE(z3.Extract(8 * i + 7, 8 * i, v), ord("9")))
        for i in range(8)])
    solver = z3.Solver()
    solver.add(accepted != all_digits)
    if solver.check() != z3.unsat:
        bad = solver.model()[v].as_long()
        harness.fail(f"eight_decimal_digits: the digit test takes {bad.to_bytes(8, 'little')!r} wrongly")


def check_writer_facts():
    # floor(v * 10486 / 2^20) = floor(v / 100) for v < 10^4, floor(v * 103 / 2^10) = floor(v / 10)
    # for v < 100, and the products below their lanes' next one (2^27 below 2^32, 2^14 below 2^16).
    text = _source.squeezed(HEADER)
    hundreds = re.search(r"\(v \* (\d+)\) >> (\d+) & 0x([0-9A-Fa-f]+)u;", text[text.index("hundreds ="):])
    tens = re.search(r"\(v \* (\d+)\) >> (\d+) & 0x([0-9A-Fa-f]+)u;", text[text.index("tens ="):])
    if not (hundreds and tens):
        harness.fail("eight_decimal_digits: the writer's splits are no longer in the form this check reads")
    # The comment's figures: the error terms v * 0.23e-6 and v * 0.59e-3 (below 1/100 and 1/10
    # over the domain) and the products below 2^27 and 2^14.
    splits = ((hundreds.groups(), 100, 10**4, 32, Fraction("0.23e-6"), 27),
              (tens.groups(), 10, 100, 16, Fraction("0.59e-3"), 14))
    for (multiplier, shift, _), divisor, limit, lane, error, below in splits:
        multiplier, shift = int(multiplier), int(shift)
        for v in range(limit):
            if v * multiplier >> shift != v // divisor:
                harness.fail(f"eight_decimal_digits: v * {multiplier} >> {shift} != v / {divisor} for v = {v}")
        term = Fraction(multiplier, 2**shift) - Fraction(1, divisor)
        if not (0 <= term <= error and (limit - 1) * error < Fraction(1, divisor)):
            harness.fail(f"eight_decimal_digits: the error term of * {multiplier} >> {shift} is {float(term):.3g}")
        if (limit - 1) * multiplier >= 2**below or below >= lane:
            harness.fail(f"eight_decimal_digits: v * {multiplier} reaches 2^{below}, the next lane")
    # The reader's lanes: 10 * 9 + 9 < 2^8 and 100 * 99 + 99 < 2^16 (its products' sum below 2^64
    # is every 8-digit text's value coming out right, which the enumeration shows).
    if not (10 * 9 + 9 < 2**8 and 100 * 99 + 99 < 2**16):
        harness.fail("eight_decimal_digits: the reader's pairs reach the next lane")


prove_digit_test()
check_writer_facts()
output = harness.run("eight_decimal_digits", PROGRAM)
if output.splitlines()[-1] != "wrong 0 0 0":
    harness.fail("eight_decimal_digits: " + output.strip().replace("\n", "; "))

# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""carry_excess (bignum/word_kernels.cpp): proves its comment "Each word is read as a signed 32-bit
value, which is its true value for words in (-10^9, 2 * 10^9 + 2^22) (2 * 10^9 + 2^22 < 2^31);
the carries then stay in {-1, 0, 1, 2}", with "floor(word / radix), for a word of either sign":
each word it leaves is in [0, 10^9) and the value is kept (word + carry in = word out + carry out
* 10^9).

Domain: every 32-bit word whose value is in (-10^9, 2 * 10^9 + 2^22), every carry in {-1, 0, 1,
2} (the carry into the first word is 0), radix read from the compiled file.

Method: z3, on the routine's statements (found in the file as written; the check fails when they
changed): over 32-bit words, the signed reading gives the true value; over the integers, the
test `static_cast<std::uint64_t>(word) < radix` (shown over 64-bit words to be 0 <= word < radix)
and the two branches give floor(word / radix) in {-1, 0, 1, 2} and a word in [0, 10^9) (C++'s
division truncates, which is the floor for the non-negative dividends both branches divide).
Then the compiled carry_excess is run on every edge of the domain after every carry in, and on a
run of words that passes a carry up, against Python's floor division.
"""

import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/word_kernels.cpp"
LOW, HIGH = -10**9, 2 * 10**9 + 2**22  # the comment's open interval

STATEMENTS = [
    "const std::int64_t word = static_cast<std::int32_t>(r[i]) + carry;",
    "if (static_cast<std::uint64_t>(word) < radix) [[likely]] {",
    "r[i] = static_cast<std::uint32_t>(word);",
    "carry = 0;",
    "carry = word >= 0 ? word / std::int64_t{radix} : -1 - (-(word + 1)) / std::int64_t{radix};",
    "r[i] = static_cast<std::uint32_t>(word - carry * std::int64_t{radix});",
]

PROGRAM = r"""
#include "bignum/word_kernels.cpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    // argv: n, then n words (as signed values), for each case; prints the words and the carry
    std::printf("%llu\n", static_cast<unsigned long long>(bignum::kernel::radix));
    for (int i = 1; i < argc;) {
        const int n = std::atoi(argv[i++]);
        std::vector<std::uint32_t> r(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) r[j] = static_cast<std::uint32_t>(std::strtoll(argv[i++], nullptr, 10));
        const std::int64_t carry = bignum::kernel::carry_excess(r.data(), n);
        for (std::uint32_t word : r) std::printf("%u ", word);
        std::printf("%lld\n", static_cast<long long>(carry));
    }
}
"""


def prove(claim, assumptions, name):
    _source.prove(claim, assumptions, f"carry_excess: {name}")


def proofs(radix):
    if not HIGH < 2**31:
        harness.fail("carry_excess: 2 * 10^9 + 2^22 reaches 2^31")
    # The signed reading of the 32-bit word holding a value of the domain is that value.
    stored = z3.BitVec("stored", 32)
    value = z3.Int("value")
    prove(z3.BV2Int(stored, is_signed=True) == value,
          [value > LOW, value < HIGH, stored == z3.Int2BV(value, 32)], "the signed reading")
    # The test: a 64-bit word below the radix unsigned is one in [0, radix).
    word64 = z3.BitVec("word64", 64)
    prove(z3.ULT(word64, radix) == z3.And(word64 >= 0, word64 < radix), [], "the test of the word")
    # The branches, over the integers: the floor (carry * radix <= word < carry * radix +
    # radix), carries in {-1, 0, 1, 2}, the word in [0, radix).
    carry_in = z3.Int("carry_in")
    word = value + carry_in
    carry = z3.If(z3.And(word >= 0, word < radix), 0,
                  z3.If(word >= 0, word / radix, -1 - (-(word + 1)) / radix))
    left = word - carry * radix
    prove(z3.And(carry >= -1, carry <= 2, left >= 0, left < radix, carry * radix <= word, word < carry * radix + radix,
                 word + 1 > -2**63, word < 2**63),
          [value > LOW, value < HIGH, carry_in >= -1, carry_in <= 2], "the carry and the word left")



def main():
    radix = 10**9
    edges = [LOW + 1, LOW + 2, -radix // 2, -2, -1, 0, 1, radix - 2, radix - 1, radix, radix + 1,
             radix + 2**21 - 1, 2 * radix - 2, 2 * radix - 1, 2 * radix, 2 * radix + 1, HIGH - 2, HIGH - 1]
    runs = [[carry * radix, word] for carry in (-1, 0, 1, 2) for word in edges]
    runs.append([radix + 2**21 - 1] + [radix - 1] * 6 + [2 * radix, LOW + 1, 5])
    runs.append([HIGH - 1, HIGH - 1, HIGH - 1, 0])
    arguments = []
    for words in runs:
        arguments += [len(words), *words]
    lines = harness.run("carry_excess", PROGRAM, arguments).splitlines()
    if int(lines[0]) != radix:
        harness.fail(f"carry_excess: the radix is {lines[0]}, not the 10^9 this check's cases are made for")
    proofs(radix)
    for words, line in zip(runs, lines[1:]):
        expected, carry = [], 0
        for word in words:
            total = word + carry
            carry = total // radix
            expected.append(total - carry * radix)
        if list(map(int, line.split())) != expected + [carry]:
            harness.fail(f"carry_excess: words {words}: {line}, not {' '.join(map(str, expected + [carry]))}")
    _source.require_statements(FILE, STATEMENTS, "carry_excess")


main()

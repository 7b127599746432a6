# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""multiply_portable and split_products (bignum/word_kernels.cpp), the portable form's 64-bit
intermediates: proves the comments "a[i] * k ... below 2^30 * 2^31", "word i first becomes
(a[i] * k) mod 10^9 plus (a[i-1] * k) div 10^9, below 10^9 + k < 2^32" (so the 32-bit word
keeps it) and "The words are below 10^9 + 2^31 < 2^31 + 2^31 ... carry them as unsigned here"
(the carry pass: its sums stay far below 2^64, its carries small, its words below 10^9).

Domain: every word and previous word below the radix (read from the compiled file) and every
multiplier k up to 2^31 (word_kernels.hpp's contract, 0 <= k <= 2^31).

Method: z3, on the routine's statements (the check first finds them in the file, as written,
and fails when they changed), over the integers: the products a * k and a[i-1] * k are names
bounded by (radix - 1) * k, the quotients by their definition (h * radix <= P < h * radix +
radix); z3 proves every step of the expressions in [0, 2^64), where the code's 64-bit words
compute them exactly, and the bounds above. Then the compiled multiply_portable
is run on words at the edges (every word 10^9 - 1 with k = 2^31, words whose first-pass word is
exactly 10^9 or 10^9 - 1, ...) against Python's exact product: the text proved is the one the
kit is built from.
"""

import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/word_kernels.cpp"
K_MAX = 2**31  # word_kernels.hpp: 0 <= k <= 2^31

# The statements proved, as the file writes them (spaces aside).
STATEMENTS = [
    "const std::uint64_t product = a[i] * k;",
    "const std::uint64_t high = product / radix;",
    "const std::uint64_t word = product - high * radix + previous_high;",
    "r[i] = static_cast<std::uint32_t>(word);",
    "in_range &= word < radix;",
    "previous_high = high;",
    "const std::uint64_t word = r[i] + carry;",
    "r[i] = static_cast<std::uint32_t>(word % radix);",
    "carry = word / radix;",
    "return previous_high + carry;",
]

PROGRAM = r"""
#include "bignum/word_kernels.cpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    // argv: k, n, then n words, for each case; prints the words and the carry of each
    std::printf("%llu\n", static_cast<unsigned long long>(bignum::kernel::radix));
    for (int i = 1; i < argc;) {
        const std::uint64_t k = std::strtoull(argv[i++], nullptr, 10);
        const int n = std::atoi(argv[i++]);
        std::vector<std::uint32_t> a(static_cast<std::size_t>(n)), r(a.size());
        for (int j = 0; j < n; ++j) a[j] = static_cast<std::uint32_t>(std::strtoul(argv[i++], nullptr, 10));
        const std::uint64_t carry = bignum::kernel::multiply_portable(a.data(), n, k, r.data());
        for (std::uint32_t word : r) std::printf("%u ", word);
        std::printf("%llu\n", static_cast<unsigned long long>(carry));
    }
}
"""


def prove(claim, assumptions, name):
    _source.prove(claim, assumptions, f"multiply_portable: {name}")



def proofs(radix):
    # The products fit: a < radix, k <= 2^31, (radix - 1) * 2^31 < 2^30 * 2^31 = 2^61.
    if not radix <= 2**30 or not (radix - 1) * K_MAX < 2**61:
        harness.fail("multiply_portable: a[i] * k reaches 2^30 * 2^31")
    # Over the integers (linear: the products are names): every step of the code's expression
    # stays in [0, 2^64), so the 64-bit words compute it exactly.
    k, product, high, below, previous_high = z3.Ints("k product high below previous_high")
    domain = [0 <= k, k <= K_MAX, 0 <= product, product <= (radix - 1) * k,
              high * radix <= product, product < high * radix + radix,
              0 <= below, below <= (radix - 1) * k,
              previous_high * radix <= below, below < previous_high * radix + radix]
    fits = lambda x: z3.And(0 <= x, x < 2**64)  # noqa: E731
    steps = [product, high, high * radix, product - high * radix, product - high * radix + previous_high]
    prove(z3.And(*map(fits, steps)), domain, "the first pass's 64-bit steps never wrap")
    word = steps[-1]
    prove(z3.And(word - previous_high < radix, word < radix + k, radix + k < 2**32), domain,
          "a first-pass word is a * k mod 10^9 plus the high part below it, below 10^9 + k < 2^32")
    # The carry pass: words below 10^9 + 2^31 (the first pass's, held in 32 bits), carries at
    # most 3 in and out.
    first, carry = z3.Ints("first carry")
    total = first + carry
    prove(z3.And(fits(total), total < 2**32, total / radix <= 3, total % radix < radix),
          [0 <= first, first < radix + K_MAX, 0 <= carry, carry <= 3],
          "the carry pass's words and carries (sum below 2^32, carry at most 3)")
    if not radix + K_MAX <= 2**31 + 2**31:
        harness.fail("multiply_portable: the words reach 2^31 + 2^31")


def cases(radix):
    """(k, words): the edges and the first-pass words at 10^9 - 1, 10^9 and the largest."""
    top = radix - 1
    found = [(K_MAX, [top] * 9), (K_MAX - 1, [top] * 9), (1, [top] * 3), (0, [top] * 3), (K_MAX, [0, top, 0, top]),
             (2, [radix // 2] * 5), (K_MAX, [1] * 4)]
    for k in (K_MAX - 1, 999999999 * 2 + 1, 2**21 + 1, 3):
        if k % 2 == 0 or k % 5 == 0:
            continue
        inverse = pow(k, -1, radix)
        for below in (radix // 3, radix // 7, 12345):
            previous_high = below * k // radix
            if previous_high > radix:
                continue
            for target in (radix, radix - 1, radix + 1):
                a = (target - previous_high) * inverse % radix
                found.append((k, [below, a, below, a, top]))
    return found


def main():
    runs = cases(10**9)  # the radix is checked against the compiled file's below
    arguments = []
    for k, words in runs:
        arguments += [k, len(words), *words]
    lines = harness.run("multiply_portable", PROGRAM, arguments).splitlines()
    radix = int(lines[0])
    if radix != 10**9:
        harness.fail(f"multiply_portable: the radix is {radix}, not the 10^9 this check's cases are made for")
    proofs(radix)
    for (k, words), line in zip(runs, lines[1:]):
        value = sum(w * radix**i for i, w in enumerate(words)) * k
        expected = [value // radix**i % radix for i in range(len(words))] + [value // radix**len(words)]
        if list(map(int, line.split())) != expected:
            harness.fail(f"multiply_portable: k = {k}, words {words}: {line}, not {' '.join(map(str, expected))}")
    _source.require_statements(FILE, STATEMENTS, "multiply_portable")


main()

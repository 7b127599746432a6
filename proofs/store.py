# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""store (bignum/gmp_bridge.cpp), the split of a value longer than basecase_limbs limbs: proves
its comment "Words needed, from above: bits / floor(log2(radix)) + 1" (with f = floor(log2
radix), radix^w >= 2^(f w) > 2^bits > |value| for w = floor(bits / f) + 1), and checks the split
"|value| = high * radix^half + low, low below radix^half: half words, zero padded": the words
written load back to the value, the top one nonzero, none beyond.

Domain and method. z3 over whole numbers, on the expression of the bound read from the file,
for every f from 1 to 31 (every radix below 2^32) and every bit count: f * bound > bits.
Compiled: store for every value radix^n - 1, radix^n and 2^b - 1 of basecase_limbs + 1 limbs
up to 4 * basecase_limbs limbs (n and b taking every value there), in the word bases of the
digit bases 3, 7, 10, 36, 46341 and 2^31 - 1: the words load back (load, itself checked in
proofs/load_basecase.py for each step of its split) and a guard word after them stays; built
with AddressSanitizer, so that a write past store_basecase's limbs fails too.
"""

import os
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/gmp_bridge.cpp"
bound = _source.statement(FILE, "store", "bound")
bits = z3.Int("bits")
for f in range(1, 32):
    value = _source.evaluate(bound, {"value": 0, "radix": 0}, _source.Integers(),
                             {"mpz_sizeinbase": lambda v, b: bits, "floor_log2": lambda r, f=f: z3.IntVal(f)})
    _source.prove(f * value > bits, [bits >= 1], f"store: the bound's words hold 2^bits (f = {f})")

program = r"""
#include <cstdio>
#include <vector>
""" + _source.KIT_SOURCES + r"""
using namespace bignum::kernel;
static int check(mpz_srcptr value, std::uint64_t radix) {
    std::vector<std::uint32_t> words(64 * basecase_limbs * 4 + 2, 0xA5A5A5A5u);
    const int length = store(value, words.data(), radix);
    mpz_t back;
    mpz_init(back);
    load(back, words.data(), length, radix);
    const bool right = mpz_cmp(back, value) == 0 && words[length - 1] != 0 &&
                       words[static_cast<std::size_t>(length)] == 0xA5A5A5A5u;
    mpz_clear(back);
    if (!right) std::printf("store: wrong words for a value of %zu bits, radix %llu\n",
                            mpz_sizeinbase(value, 2), static_cast<unsigned long long>(radix));
    return right ? 0 : 1;
}
int main() {
    const std::uint32_t bases[] = {3, 7, 10, 36, 46341, 2147483647};
    const std::size_t first = basecase_limbs + 1, last = 4 * basecase_limbs;
    mpz_t value;
    mpz_init(value);
    for (const std::uint32_t base : bases) {
        const std::uint64_t radix = bignum::radix_of_word_base(bignum::digit_format(base).word_base);
        for (unsigned long n = 1;; ++n) {
            mpz_ui_pow_ui(value, radix, n);
            if (mpz_size(value) > last) break;
            if (mpz_size(value) >= first && check(value, radix) != 0) return 1;
            mpz_sub_ui(value, value, 1);
            if (mpz_size(value) >= first && check(value, radix) != 0) return 1;
        }
        for (unsigned long b = 64 * first - 63; b <= 64 * last; ++b) {
            mpz_ui_pow_ui(value, 2, b);
            mpz_sub_ui(value, value, 1);
            if (check(value, radix) != 0) return 1;
        }
    }
    mpz_clear(value);
}
"""
os.environ["ASAN_OPTIONS"] = "detect_leaks=0"  # a failed check returns without clearing
harness.run("store", program, flags=("-fsanitize=address",))
print("store: the bound's words hold every value; the split's words right for every size up to "
      "4 * basecase_limbs limbs")

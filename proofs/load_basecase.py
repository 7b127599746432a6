# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""load_basecase and store_basecase (bignum/gmp_bridge.cpp): proves the carry limit of the limb
loop, "limbs * step + next < 2^(limb bits * size) * step: the carry stays below step" (so the
carry of mpn_mul_1 plus that of mpn_add_1 fits a limb and the value grows by one limb a step at
most), with step = radix^words_per_step below 2^64; and checks both routines at the values
that carry most.

Domain and method. z3, over the reals (what holds for every real of the domain holds for its
whole numbers): step_radix's expression read from the file gives a step below 2^64 for every
radix below 2^32, for one and two words a step; for every value of `size` limbs (below
B = 2^(64 size), any B >= 2^64) and next < step, value * step + next < B * step.
Compiled: load_basecase for every length from 1 to basecase_words of words all radix - 1 (the
largest value, the largest carries of the multiplication) and of a top word 1 over zeros, in
the word bases of the digit bases 2 to 36, 46341, 2^31 - 1, and 10^9's; the value must be
GMP's, in at most
ceil(length / words_per_step) + 1 limbs (the room it asks for). store_basecase for every value
2^(64 k) - 1, k up to basecase_limbs, and radix^n - 1 and radix^n up to that size, in the same
word bases: the words must load back to the value, the top one nonzero, no word written above
it (a guard word after them stays).
"""

import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/gmp_bridge.cpp"
radix, value, following, size_limit = z3.Reals("radix value next B")
for per_step in (1, 2):
    step = _source.evaluate(_source.returned(FILE, "step_radix"), {"radix": radix, "words_per_step": per_step},
                            _source.Reals())
    domain = [radix >= 2, radix <= 2**32 - 1]
    _source.prove(step <= 2**64 - 1, domain, f"step_radix: below 2^64 ({per_step} words a step)")
    domain += [size_limit >= 2**64, value >= 0, value <= size_limit - 1, following >= 0, following <= step - 1]
    _source.prove(value * step + following < size_limit * step, domain,
                  f"load_basecase: the carry below step ({per_step} words a step)")

program = r"""
#include <cstdio>
#include <vector>
""" + _source.KIT_SOURCES + r"""
using namespace bignum::kernel;
static int failed(const char* what, std::uint64_t radix, long n) {
    std::printf("%s: radix %llu, %ld\n", what, static_cast<unsigned long long>(radix), n);
    return 1;
}
static int load_all(std::uint64_t radix) {
    mpz_t expected, got;
    mpz_inits(expected, got, nullptr);
    for (int length = 1; length <= basecase_words; ++length) {
        for (int shape = 0; shape < 2; ++shape) {
            std::vector<std::uint32_t> words(static_cast<std::size_t>(length),
                                             shape == 0 ? static_cast<std::uint32_t>(radix - 1) : 0u);
            if (shape == 1) words.back() = 1;
            mpz_ui_pow_ui(expected, radix, static_cast<unsigned long>(shape == 0 ? length : length - 1));
            if (shape == 0) mpz_sub_ui(expected, expected, 1);
            mpz_set_ui(got, 7);
            load_basecase(got, words.data(), length, radix);
            if (mpz_cmp(got, expected) != 0) return failed("load_basecase: a wrong value", radix, length);
            const long room = (length + words_per_step - 1) / words_per_step + 1;
            if (static_cast<long>(mpz_size(got)) > room) return failed("load_basecase: beyond its room", radix, length);
        }
    }
    mpz_clears(expected, got, nullptr);
    return 0;
}
static int store_one(mpz_srcptr value, std::uint64_t radix) {
    std::vector<std::uint32_t> words(4 * basecase_limbs * 64 + 1, 0xA5A5A5A5u);
    const int length = store_basecase(value, words.data(), radix);
    mpz_t back;
    mpz_init(back);
    load(back, words.data(), length, radix);
    const bool right = mpz_cmp(back, value) == 0 && (length == 0 || words[length - 1] != 0) &&
                       words[static_cast<std::size_t>(length)] == 0xA5A5A5A5u;
    mpz_clear(back);
    return right ? 0 : failed("store_basecase: wrong words", radix, length);
}
static int store_all(std::uint64_t radix) {
    mpz_t value;
    mpz_init(value);
    for (int k = 1; k <= basecase_limbs; ++k) {
        mpz_ui_pow_ui(value, 2, 64 * static_cast<unsigned long>(k));
        mpz_sub_ui(value, value, 1);
        if (store_one(value, radix) != 0) return 1;
    }
    for (unsigned long n = 1;; ++n) {
        mpz_ui_pow_ui(value, radix, n);
        if (mpz_size(value) > static_cast<std::size_t>(basecase_limbs)) break;
        if (store_one(value, radix) != 0) return 1;
        mpz_sub_ui(value, value, 1);
        if (store_one(value, radix) != 0) return 1;
    }
    mpz_clear(value);
    return 0;
}
int main() {
    std::vector<std::uint32_t> bases = {46341, 2147483647, 10};
    for (std::uint32_t base = 2; base <= 36; ++base) bases.push_back(base);
    for (const std::uint32_t base : bases) {
        const std::uint64_t radix = bignum::radix_of_word_base(bignum::digit_format(base).word_base);
        if (is_whole_word_radix(radix)) continue;
        if (load_all(radix) != 0 || store_all(radix) != 0) return 1;
    }
}
"""
harness.run("load_basecase", program)
print("load_basecase, store_basecase: the carry below step; right values, no word beyond, at the "
      "largest values of every length")

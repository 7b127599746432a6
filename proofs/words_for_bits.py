# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""words_for_bits (bignum/gmp_bridge.cpp): proves its comment, "|value| < 2^bits <= radix^w for
every w >= bits / log2(radix), so floor(bits / log2(radix)) + 1 words hold it; a log2 taken from
below only raises the quotient", and the one of log2_fraction_bits, "counts below 2^22 ... stay
within 64 bits": the words it returns hold every value below 2^bits.

Domain and method. z3 over bit-vectors, with the constants and the expression of the fixed-point
branch read from the file: for every count below shifted_bits_limit and every log2 that
log2_below can give (from 2^41, radix 2, to 32 * 2^41), the shifted count does not wrap.
Exhaustive, on the compiled routine: for every count from 1 to shifted_bits_limit + 4096 (both
branches) and each of the word bases of the digit bases 2, 3, 7, 10, 16, 36, 46341 and 2^31 - 1
(digit_format's, the calculator's 10^9 among them) and 2^31, the words returned are at least
the fewest that hold 2^bits - 1: ceil(bits / log2(radix)), in 113-bit floating point, with an
exact test by GMP where the quotient comes within 10^-20 of a whole number.
"""

import re
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/gmp_bridge.cpp"
fraction_bits = _source.constant(FILE, "log2_fraction_bits")
limit = _source.constant(FILE, "shifted_bits_limit")
body = _source.function_body(FILE, "words_for_bits")
shifted = [e for e in re.findall(r"\breturn\s+([^;]*);", body) if "log2_fraction_bits" in e]
if len(shifted) != 1:
    harness.fail("words_for_bits: not one return of the fixed-point quotient")
bits = z3.BitVec("bits", 64)
log2 = z3.BitVec("last_log2", 64)
names = {"bits": bits, "last_log2": log2, "log2_fraction_bits": fraction_bits}
domain = [z3.UGE(bits, 1), z3.ULT(bits, limit), z3.UGE(log2, 2**fraction_bits),
          z3.ULE(log2, 32 * 2**fraction_bits)]
tree = _source.parse(shifted[0])
# The shift, the one step that can wrap: its value in 64 bits is the exact one.
shift = [n for n in re.findall(r"\(\s*static_cast<std::uint64_t>\(bits\)\s*<<\s*log2_fraction_bits\s*\)", shifted[0])]
if len(shift) != 1:
    harness.fail("words_for_bits: the fixed-point quotient does not shift the count")
narrow = _source.evaluate(shift[0], names, _source.Words(64))
wide = _source.evaluate(shift[0], {k: z3.ZeroExt(128, v) if z3.is_bv(v) else v for k, v in names.items()},
                        _source.Words(192))
_source.prove(z3.ZeroExt(128, narrow) == wide, domain, "words_for_bits: the shifted count within 64 bits")

program = r"""
#include <quadmath.h>
#include <cstdio>
""" + _source.KIT_SOURCES + r"""
// The fewest words of `radix` that hold 2^bits - 1: the least w with radix^w >= 2^bits.
static long fewest(std::size_t bits, std::uint64_t radix, __float128 log2) {
    if ((radix & (radix - 1)) == 0) {
        const std::size_t k = static_cast<std::size_t>(bignum::floor_log2(radix));
        return static_cast<long>((bits + k - 1) / k);
    }
    const __float128 quotient = static_cast<__float128>(bits) / log2;
    long w = static_cast<long>(ceilq(quotient));
    const __float128 gap = quotient - floorq(quotient);
    if (gap < 1e-20Q || gap > 1 - 1e-20Q) {  // exact: the least w with radix^w >= 2^bits
        mpz_t power;
        mpz_init(power);
        for (w = 0;; ++w) {
            mpz_ui_pow_ui(power, radix, static_cast<unsigned long>(w));
            if (mpz_sizeinbase(power, 2) > bits || (mpz_popcount(power) == 1 && mpz_sizeinbase(power, 2) == bits + 1)) break;
        }
        mpz_clear(power);
    }
    return w;
}
int main(int argc, char** argv) {
    const std::size_t last = std::strtoull(argv[1], nullptr, 10);
    for (int i = 2; i < argc; ++i) {
        const auto base = static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10));
        const std::uint64_t radix = bignum::radix_of_word_base(bignum::digit_format(base).word_base);
        const __float128 log2 = log2q(static_cast<__float128>(radix));
        for (std::size_t bits = 1; bits <= last; ++bits) {
            const int words = bignum::kernel::words_for_bits(bits, radix);
            if (words < fewest(bits, radix, log2)) {
                std::printf("words_for_bits(%zu, %llu) = %d, below %ld\n", bits,
                            static_cast<unsigned long long>(radix), words, fewest(bits, radix, log2));
                return 1;
            }
        }
    }
}
"""
bases = [2, 3, 7, 10, 16, 36, 46341, 2**31 - 1, 2**31]
harness.run("words_for_bits", program, [limit + 4096, *bases], flags=("-fext-numeric-literals",),
            libraries=("-lgmp", "-lquadmath"))
print(f"words_for_bits: the shift within 64 bits below {limit}; enough words for every count up to "
      f"{limit + 4096} in {len(bases)} word bases")

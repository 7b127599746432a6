# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""quotient_factor and the vector forms' quotients (bignum/word_kernels.cpp): proves the comment
"Why the vector forms' quotients are exact", its floating-point half: for a word a < 10^9 and a
multiplier k up to 2^21 itself, q' = trunc(fl(a * f)) = floor(a * k / 10^9), where f is the
factor of k (quotient_factor's "f = fl_up(k * fl(10^-9))" for the AVX2 form, the rounded-up
product of the AVX-512 form). (The integer half, the 32-bit lanes, is first_pass_block's check.)

Domain: every k from 0 to vector_multiplier_limit (read from the compiled file) and every a
below the radix.

Method, step by step as the comment argues:
- f: the compiled quotient_factor is called for every k; its value must be the product k * c
  rounded up (c the code's literal for 10^-9, read from the file), the AVX-512 form's factor
  (_mm_mul_round_sd toward +infinity, read from the file, computed here in that rounding mode,
  and by the instruction itself on a processor with AVX-512) must be the same double, and
  exactly, in integers: k * c <= f < k * c * (1 + 2^-52) and f = (k / 10^9)(1 + g) with
  0 <= g < 2.86e-16; c = 10^-9 (1 + d) with 0 < d < 6.3e-17.
- the rounding of a * f: Gappa proves fl(a * f) - x in [-2.4e-10, 8.4e-10] for x = a * k / 10^9
  in [0, (10^9 - 1) * limit / 10^9] (below 2^21) and g in [0, 2.86e-16].
- a * k = q * 10^9 + r: for r != 0 z3 proves (linear arithmetic) that a value within those
  bounds of x lies strictly between q and q + 1, so q' = q; the case r = 0, where the comment
  argues from the rounding's monotonicity, is enumerated: every a with a * k = 0 mod 10^9 (for
  each k, gcd(k, 10^9) of them, 7.3e7 in all), trunc(fl(a * f)) = q with the kit's f.
Needs a processor with AVX2 and FMA, to call quotient_factor.
"""

import fractions
import re
import subprocess
import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/word_kernels.cpp"
F = fractions.Fraction

# The comment's bounds, the claims this check proves.
D_BOUND = F("6.3e-17")
G_BOUND = F("2.86e-16")
ABOVE = F("8.4e-10")   # fl(a * f) - x < 8.4e-10
BELOW = F("2.4e-10")   # x - fl(a * f) <= 2.4e-10

PROGRAM = r"""
#include "bignum/word_kernels.cpp"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <vector>

using namespace bignum::kernel;
using u128 = unsigned __int128;

// x = m * 2^-s with m an integer below 2^53 (x > 0)
static void split(double x, u128& m, int& s) {
    int e = 0;
    const double mantissa = std::frexp(x, &e);
    m = static_cast<u128>(std::ldexp(mantissa, 53));
    s = 53 - e;
}

static long wrong_instruction = 0;

__attribute__((target("avx512f"))) static double rounded_up(std::uint64_t k, double inverse) {
    return _mm_cvtsd_f64(_mm_mul_round_sd(_mm_set_sd(static_cast<double>(k)), _mm_set_sd(inverse),
                                          _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC));
}

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    // the two forms' literals for 10^-9, and the bound of g as a fraction
    const double inverse_avx2 = std::strtod(argv[1], nullptr);
    const double inverse_avx512 = std::strtod(argv[2], nullptr);
    const u128 g_numerator = std::strtoull(argv[3], nullptr, 10);
    const u128 g_denominator = std::strtoull(argv[4], nullptr, 10);
    std::printf("radix %llu limit %llu\n", static_cast<unsigned long long>(radix),
                static_cast<unsigned long long>(vector_multiplier_limit));
    if (!word_kernel_available(WordKernel::avx2)) {
        std::printf("this processor has no AVX2 and FMA: quotient_factor cannot be called\n");
        return 1;
    }
    const std::uint64_t limit = vector_multiplier_limit;
    // The AVX-512 form's factor: k * c rounded up, as _mm_mul_round_sd does it.
    std::vector<double> upward(limit + 1);
    std::fesetround(FE_UPWARD);
    for (std::uint64_t k = 0; k <= limit; ++k) {
        volatile double multiplier = static_cast<double>(k), inverse = inverse_avx512;
        volatile double product = multiplier * inverse;
        upward[k] = product;
    }
    std::fesetround(FE_TONEAREST);
    // On a processor with AVX-512, the instruction itself too.
    if (word_kernel_available(WordKernel::avx512)) {
        for (std::uint64_t k = 0; k <= limit; ++k) {
            if (rounded_up(k, inverse_avx512) != upward[k] && wrong_instruction++ < 3) {
                std::printf("k = %llu: _mm_mul_round_sd gives %a, not %a\n",
                            static_cast<unsigned long long>(k), rounded_up(k, inverse_avx512), upward[k]);
            }
        }
    }
    u128 mc = 0;
    int sc = 0;
    split(inverse_avx2, mc, sc);
    long wrong = 0;
    long double largest_g = 0;
    std::uint64_t zero_remainders = 0;
    for (std::uint64_t k = 0; k <= limit; ++k) {
        const double f = _mm_cvtsd_f64(quotient_factor(k));
        if (f != upward[k] && wrong++ < 3) {
            std::printf("k = %llu: the AVX2 form's factor %a, the AVX-512 form's %a\n",
                        static_cast<unsigned long long>(k), f, upward[k]);
        }
        if (k == 0) {
            if (f != 0.0 && wrong++ < 3) std::printf("k = 0: factor %a\n", f);
            continue;  // then every quotient is 0
        }
        u128 m = 0;
        int s = 0;
        split(f, m, s);
        // k * c = k * mc * 2^-sc and f = m * 2^-s, s <= sc: compare at 2^-sc.
        const u128 f_scaled = m << (sc - s);
        const u128 kc = k * mc;
        // k * c <= f < k * c * (1 + 2^-52)
        if ((f_scaled < kc || (f_scaled << 52) >= kc * ((u128{1} << 52) + 1)) && wrong++ < 3) {
            std::printf("k = %llu: f = %a is not k * c rounded up\n",
                        static_cast<unsigned long long>(k), f);
        }
        // g = f * 10^9 / k - 1 = (m * 10^9 - k * 2^s) / (k * 2^s): 0 <= g < the bound
        const u128 scale = k * (u128{1} << s);
        const u128 top = m * radix;
        if (top < scale) {
            if (wrong++ < 3) std::printf("k = %llu: f below k / 10^9\n", static_cast<unsigned long long>(k));
            continue;
        }
        const u128 g_top = top - scale;
        if (g_top * g_denominator >= scale * g_numerator && wrong++ < 3) {
            std::printf("k = %llu: g = %Lg, not below the bound\n", static_cast<unsigned long long>(k),
                        static_cast<long double>(g_top) / static_cast<long double>(scale));
        }
        largest_g = std::max(largest_g, static_cast<long double>(g_top) / static_cast<long double>(scale));
        // Every a with a * k = q * 10^9 exactly: the quotient from the rounded product.
        const std::uint64_t step = radix / std::gcd(k, radix);
        for (std::uint64_t a = 0; a < radix; a += step) {
            ++zero_remainders;
            const double product = static_cast<double>(a) * f;
            if (static_cast<std::uint64_t>(static_cast<std::int32_t>(product)) != a * k / radix &&
                wrong++ < 3) {
                std::printf("k = %llu, a = %llu: quotient %d, not %llu\n",
                            static_cast<unsigned long long>(k), static_cast<unsigned long long>(a),
                            static_cast<std::int32_t>(product),
                            static_cast<unsigned long long>(a * k / radix));
            }
        }
    }
    std::printf("largest g %.6Lg, words with a zero remainder %llu\n", largest_g,
                static_cast<unsigned long long>(zero_remainders));
    std::printf("wrong %ld\n", wrong + wrong_instruction);
}
"""

GAPPA = """
@rnd = float<ieee_64, ne>;
y = x + x * g;  # a * f, exactly: x (1 + g)
p = rnd(y);     # fl(a * f)
{{ x in [0, {x_max}] /\\ g in [0, {g_max}] -> p - x in [-{below}, {above}] }}
p - x -> (p - y) + x * g;
"""


def literals():
    """The two forms' literals for 10^-9, read from the file (its text without spaces)."""
    text = _source.unspaced(FILE)
    avx2 = re.findall(r"const__m128dinverse=_mm_set_sd\(([0-9.eE+-]+)\);", text)
    avx512 = re.findall(r"_mm_mul_round_sd\(_mm_set_sd\(static_cast<double>\(k\)\),_mm_set_sd\(([0-9.eE+-]+)\),"
                        r"_MM_FROUND_TO_POS_INF\|_MM_FROUND_NO_EXC\)", text)
    if len(avx2) != 1 or len(avx512) != 1:
        harness.fail("quotient_factor: the factors are no longer computed in the form this check reads")
    return avx2[0], avx512[0]


def decimal(value):
    """A fraction whose denominator divides a power of 10, written exactly in decimal."""
    digits = 0
    while (value * 10**digits).denominator != 1:
        digits += 1
        if digits > 60:
            harness.fail(f"quotient_factor: {value} has no short decimal form")
    whole = value * 10**digits
    return f"{whole.numerator}e-{digits}"


def prove_integer_step(radix, below, above):
    # a * k = q * radix + r with 0 < r < radix, p within [x - below, x + above]: q < p < q + 1.
    q, r = z3.Ints("q r")
    p = z3.Real("p")
    x = q + z3.ToReal(r) / radix
    solver = z3.Solver()
    solver.add(q >= 0, r > 0, r < radix, p >= x - z3.RealVal(below), p <= x + z3.RealVal(above))
    solver.add(z3.Or(p <= q, p >= q + 1))
    if solver.check() != z3.unsat:
        harness.fail(f"quotient_factor: a quotient can be wrong for r != 0: {solver.model()}")
    # r = 0: p < q + 1 needs above < 1 (p >= q is the enumeration's)
    if above >= 1:
        harness.fail("quotient_factor: the bound above reaches 1")


avx2_literal, avx512_literal = literals()
c = F(float(avx2_literal))
if not c > F(1, 10**9):
    harness.fail("quotient_factor: c = fl(10^-9) is not above 10^-9")
d = c * 10**9 - 1
if not (0 < d < D_BOUND) or not f"{float(c):.20e}".startswith("1.00000000000000006228e-09"):
    harness.fail(f"quotient_factor: c = 10^-9 (1 + d) with d = {float(d):.3g}, not in (0, 6.3e-17)")
if not d + F(1, 2**52) + d / 2**52 < G_BOUND:
    harness.fail("quotient_factor: d + 2^-52 + d * 2^-52 is not below 2.86e-16")
lines = harness.run_cases("quotient_factor", PROGRAM,
                          [avx2_literal, avx512_literal, G_BOUND.numerator, G_BOUND.denominator])
radix, limit = map(int, re.match(r"radix (\d+) limit (\d+)", lines[0]).groups())
x_max = F((radix - 1) * limit, radix)
gappa = subprocess.run(["gappa"], input=GAPPA.format(x_max=decimal(x_max), g_max=decimal(G_BOUND),
                                                      below=decimal(BELOW), above=decimal(ABOVE)),
                       capture_output=True, text=True)
if gappa.returncode != 0:
    harness.fail("quotient_factor: Gappa does not prove fl(a * f) - x in [-2.4e-10, 8.4e-10]: "
                 + (gappa.stdout + gappa.stderr).strip().replace("\n", "; "))
prove_integer_step(radix, BELOW, ABOVE)
if not x_max < 2**21:
    harness.fail(f"quotient_factor: x = a * k / 10^9 reaches {float(x_max)}, not below 2^21")
if BELOW >= F(1, radix) or ABOVE >= F(1, radix):
    harness.fail("quotient_factor: the error bounds reach 1 / radix")

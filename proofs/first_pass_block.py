# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""first_pass_block and first_pass_words (bignum/word_kernels.cpp): proves the integer half of the
comment "Why the vector forms' quotients are exact": "The low part r = a * k - q * 10^9 is then
taken in 32-bit integer lanes: both products wrap modulo 2^32, but their difference is r < 2^30,
so it comes out exact. So each word of the first pass is r plus the previous word's quotient
(below 2^21), in [0, 10^9 + 2^21): never negative", and that the forms' single test of the
largest word (unsigned) finds a word that reached 10^9; with carry_excess's "The vector forms'
first pass leaves words in [0, 10^9 + 2^21)" and its reading them as signed 32-bit values.

Domain: every word a and previous word below the radix, every k up to vector_multiplier_limit
(radix and limit read from the compiled file), the quotients exact (quotient_factor's check).

Method: z3 over bit-vectors: the lanes as the instructions compute them, 32-bit products
(mullo: the low 32 bits of the product), 32-bit subtraction and addition, against the exact
values in 64 bits. Then the compiled code is run: the AVX2 form's first_pass_block (and, on a
processor with AVX-512, quotients_of and first_pass_words) on words at the edges, on words z3
picks at the largest lane value and at 10^9 exactly, and on a walk through the words, for
multipliers at the edges and across the range: every lane must be a * k mod 10^9 plus the
previous word's quotient, as proved.
"""

import sys

sys.dont_write_bytecode = True
import z3  # noqa: E402

import _source  # noqa: E402
import harness  # noqa: E402

FILE = "bignum/word_kernels.cpp"

PROGRAM = r"""
#include "bignum/word_kernels.cpp"

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace bignum::kernel;

static long wrong = 0;

// The lanes the first pass must leave: a * k mod 10^9 plus the quotient of the word below.
static void expect(const std::uint32_t* a, const std::uint32_t* r, int n, std::uint64_t k,
                   std::uint64_t first_previous, const char* form) {
    for (int i = 0; i < n; ++i) {
        const std::uint64_t previous = i == 0 ? first_previous : a[i - 1] * k / radix;
        const std::uint64_t expected = a[i] * k % radix + previous;
        if (r[i] != expected && wrong++ < 3) {
            std::printf("%s: k = %llu, a = %u (below it %llu): lane %u, not %llu\n", form,
                        static_cast<unsigned long long>(k), a[i],
                        static_cast<unsigned long long>(i == 0 ? 0 : a[i - 1]), r[i],
                        static_cast<unsigned long long>(expected));
        }
    }
}

__attribute__((target("avx2,fma"))) static void run_avx2(const std::vector<std::uint32_t>& a,
                                                          std::uint64_t k) {
    const int n = static_cast<int>(a.size()) / 8 * 8;
    std::vector<std::uint32_t> r(a.size());
    const Avx2Factors factors{
        _mm256_broadcastsd_pd(quotient_factor(k)), _mm256_set1_epi32(static_cast<int>(k)),
        _mm256_set1_epi32(static_cast<int>(radix)), _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6)};
    __m256i previous = _mm256_setzero_si256();
    __m256i largest = _mm256_setzero_si256();
    for (int i = 0; i < n; i += 8) first_pass_block(a.data(), r.data(), i, factors, previous, largest);
    expect(a.data(), r.data(), n, k, 0, "first_pass_block");
}

__attribute__((target("avx512f,avx512vl"))) static void run_avx512(
    const std::vector<std::uint32_t>& a, std::uint64_t k) {
    const int n = static_cast<int>(a.size()) / 16 * 16;
    std::vector<std::uint32_t> r(a.size());
    const __m512d factor = _mm512_broadcastsd_pd(quotient_factor(k));
    const __m512i multiplier_lanes = _mm512_set1_epi32(static_cast<int>(k));
    const __m512i radix_lanes = _mm512_set1_epi32(static_cast<int>(radix));
    __m512i previous = _mm512_setzero_si512();
    for (int i = 0; i < n; i += 16) {
        const __m512i words = _mm512_loadu_si512(a.data() + i);
        const __m512i quotients = quotients_of(words, factor);
        _mm512_storeu_si512(r.data() + i, first_pass_words(words, quotients, previous,
                                                           multiplier_lanes, radix_lanes));
        previous = quotients;
    }
    expect(a.data(), r.data(), n, k, 0, "first_pass_words");
}

int main(int argc, char** argv) {
    // argv: k, n, then n words, for each k; without them, the radix and the limit of k
    if (argc == 1) {
        std::printf("%llu %llu\n", static_cast<unsigned long long>(radix),
                    static_cast<unsigned long long>(vector_multiplier_limit));
        return 0;
    }
    if (!word_kernel_available(WordKernel::avx2)) {
        std::printf("this processor has no AVX2 and FMA: first_pass_block cannot be called\n");
        return 1;
    }
    const bool avx512 = word_kernel_available(WordKernel::avx512);
    for (int i = 1; i < argc;) {
        const std::uint64_t k = std::strtoull(argv[i++], nullptr, 10);
        const int n = std::atoi(argv[i++]);
        std::vector<std::uint32_t> a(static_cast<std::size_t>(n));
        for (int j = 0; j < n; ++j) a[j] = static_cast<std::uint32_t>(std::strtoul(argv[i++], nullptr, 10));
        run_avx2(a, k);
        if (avx512) run_avx512(a, k);
    }
    std::printf("%s\nwrong %ld\n", avx512 ? "AVX2 and AVX-512 run" : "AVX2 run (no AVX-512 here)", wrong);
}
"""


def prove(claim, assumptions, name):
    _source.prove(claim, assumptions, f"first_pass_block: {name}")


def lanes(radix, limit):
    """The lane of a word: P = a * k and Q = q * 10^9 the exact products (in 64 bits: a * k is
    below 2^30 * 2^22), mullo their low 32 bits; p the quotient of the word below, at most
    floor((10^9 - 1) * limit / 10^9). Returns the lane, its exact value and the domain."""
    P, Q = z3.BitVecs("P Q", 64)
    p = z3.BitVec("p", 32)
    domain = [z3.ULE(Q, P), z3.ULT(P - Q, radix), z3.ULT(P, 2**52), z3.ULE(p, (radix - 1) * limit // radix)]
    low = lambda x: z3.Extract(31, 0, x)  # noqa: E731
    lane = low(P) - low(Q) + p  # mullo, mullo, sub, add: all modulo 2^32
    exact = P - Q + z3.ZeroExt(32, p)
    return lane, exact, domain


def witnesses(radix, limit):
    """(k, b, a): for the largest multiplier the forms take, the words below which a's lane is
    the largest one (a * k mod 10^9 = 10^9 - 1 over b's largest quotient) and exactly 10^9."""
    k = limit - 1
    while k % 2 == 0 or k % 5 == 0:
        k -= 1
    inverse = pow(k, -1, radix)
    b = radix - 1
    p = b * k // radix
    return [(k, b, (radix - 1) * inverse % radix), (k, b, (radix - p) * inverse % radix),
            (k, radix // 3, (radix - radix // 3 * k // radix) * inverse % radix)]


def main():
    radix, limit = map(int, harness.run("first_pass_block", PROGRAM).split())
    lane, exact, domain = lanes(radix, limit)
    prove(z3.ZeroExt(32, lane) == exact, domain, "the 32-bit lanes give the exact value")
    prove(z3.ULT(lane, radix + 2**21), domain, "a lane below 10^9 + 2^21")
    prove(z3.ULT(lane, 2**31), domain, "a lane read as signed is its value")
    # The AVX2 form's test: max_epu32(largest, radix) == largest exactly when largest >= radix
    # unsigned, and the largest lane reaches the radix exactly when some lane does.
    _source.require_statements(FILE, ["_mm256_cmpeq_epi32(_mm256_max_epu32(largest, factors.radix_lanes), largest)",
                                      "largest = _mm256_max_epu32(largest, sum);",
                                      "_mm512_cmpge_epu32_mask(largest, radix_lanes) == 0"], "first_pass_block")
    largest, x, y = z3.BitVecs("largest x y", 32)
    umax = lambda u, v: z3.If(z3.UGE(u, v), u, v)  # noqa: E731
    prove(z3.And((umax(largest, radix) == largest) == z3.UGE(largest, radix),
                  z3.UGE(umax(x, y), radix) == z3.Or(z3.UGE(x, radix), z3.UGE(y, radix))), [],
          "the test of the largest word")
    # The compiled code on words at the edges, z3's witnesses and a walk through the words.
    runs = []
    edge_words = [0, 1, 2, radix - 1, radix - 2, radix // 2, radix // 2 - 1, 999999937, 12345678,
                  radix - 1, 0, radix - 1, 1, radix - 1, radix - 1, 500000001]
    for k in (0, 1, 2, 3, 7, 10, 1000, 999999, 2**20, limit - 3, limit - 2, limit - 1):
        runs.append((k, edge_words))
    for k, b, a in witnesses(radix, limit):
        runs.append((k, [b, a] * 8))
    walk = [(i * 2654435761 + 12345) % radix for i in range(256)]
    for k in range(5, limit, limit // 61):
        runs.append((k, walk))
    arguments = []
    for k, words in runs:
        arguments += [k, len(words), *words]
    harness.run_cases("first_pass_block", PROGRAM, arguments)


main()

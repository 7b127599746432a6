// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "word_kernels.hpp"

#include <atomic>

#include "word_kernels_for_tests.hpp"

// The vector forms are x86-64 code, each function of a form built for its instruction set
// (MQF_TARGET_*); MQF_PORTABLE_KERNEL (the CMake option) leaves them out. A test build
// compiles them once more over portable definitions of the same intrinsics, from the header
// that MQF_INTRINSICS_HEADER names (tests/CMakeLists.txt, MQF_SIMDE_TESTS), to run every form
// on any processor: there no function is built for an instruction set, which would let the
// compiler use that set's instructions in it.
#if defined(MQF_INTRINSICS_HEADER)
#define MQF_VECTOR_KERNELS 1
#define MQF_TARGET_AVX2
#define MQF_TARGET_AVX512
#include MQF_INTRINSICS_HEADER
#elif defined(__x86_64__) && !defined(MQF_PORTABLE_KERNEL)
#define MQF_VECTOR_KERNELS 1
#define MQF_TARGET_AVX2 __attribute__((target("avx2,fma")))
#define MQF_TARGET_AVX512 __attribute__((target("avx512f,avx512vl")))
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace bignum::kernel {

namespace {

constexpr std::uint64_t radix = decimal_radix;

// A form of the kernel: r = a * k, returning the carry beyond the top word.
using MultiplyWords = std::uint64_t (*)(const std::uint32_t* a, int length, std::uint64_t k,
                                        std::uint32_t* r);

// The first pass over words [begin, end): word i becomes (a[i] * k) mod 10^9 plus the high
// part of word i - 1 (previous_high for the first). Clears in_range when a word reaches 10^9.
// Returns the high part of the last word.
std::uint64_t split_products(const std::uint32_t* a, int begin, int end, std::uint64_t k,
                             std::uint32_t* r, std::uint64_t previous_high, bool& in_range) {
    for (int i = begin; i < end; ++i) {          // reads a[i] before writing r[i]
        const std::uint64_t product = a[i] * k;  // below 2^30 * 2^31
        const std::uint64_t high = product / radix;
        const std::uint64_t word = product - high * radix + previous_high;
        r[i] = static_cast<std::uint32_t>(word);
        in_range &= word < radix;
        previous_high = high;
    }
    return previous_high;
}

// Two passes instead of one carry chain: word i first becomes (a[i] * k) mod 10^9 plus
// (a[i-1] * k) div 10^9, below 10^9 + k < 2^32, which needs nothing from word i - 1's result,
// so the products overlap in the processor; then the rare words that reached 10^9 pass
// their excess up.
std::uint64_t multiply_portable(const std::uint32_t* a, int length, std::uint64_t k,
                                std::uint32_t* r) {
    bool in_range = true;
    const std::uint64_t previous_high = split_products(a, 0, length, k, r, 0, in_range);
    if (in_range) return previous_high;
    // The words are below 10^9 + 2^31 < 2^31 + 2^31: read as signed they may look negative,
    // so carry them as unsigned here.
    std::uint64_t carry = 0;
    for (int i = 0; i < length; ++i) {
        const std::uint64_t word = r[i] + carry;
        r[i] = static_cast<std::uint32_t>(word % radix);
        carry = word / radix;
    }
    return previous_high + carry;
}

#if defined(MQF_VECTOR_KERNELS)

// Passes the excess of words outside [0, 10^9) up, radix by radix, and returns the carry out
// of the top word. Each word is read as a signed 32-bit value, which is its true value for
// words in (-10^9, 2 * 10^9 + 2^22) (2 * 10^9 + 2^22 < 2^31); the carries then stay in
// {-1, 0, 1, 2}. The vector forms' first pass leaves words in [0, 10^9 + 2^21).
std::int64_t carry_excess(std::uint32_t* r, int length) {
    std::int64_t carry = 0;
    for (int i = 0; i < length; ++i) {
        const std::int64_t word = static_cast<std::int32_t>(r[i]) + carry;
        if (static_cast<std::uint64_t>(word) < radix) [[likely]] {
            r[i] = static_cast<std::uint32_t>(word);
            carry = 0;
        } else {
            // floor(word / radix), for a word of either sign
            carry =
                word >= 0 ? word / std::int64_t{radix} : -1 - (-(word + 1)) / std::int64_t{radix};
            r[i] = static_cast<std::uint32_t>(word - carry * std::int64_t{radix});
        }
    }
    return carry;
}

// The vector forms take the multipliers below this one and hand the others to the portable
// form. The proof below holds for every k up to 2^21 itself, so both forms are exact at
// k = 2^21 - 1 and at k = 2^21: a test one off either way would change no result.
constexpr std::uint64_t vector_multiplier_limit = std::uint64_t{1} << 21;

// Ends a vector form's pass over words [0, done): the scalar tail from the high part of word
// done - 1, then, only where a word reached 10^9, the carry pass. Words then lie in
// [0, 10^9 + 2^21), where carry_excess reads them exactly.
std::uint64_t finish_vector_pass(const std::uint32_t* a, int done, int length, std::uint64_t k,
                                 std::uint32_t* r, std::uint32_t previous_high, bool in_range) {
    const std::uint64_t carry_in = split_products(a, done, length, k, r, previous_high, in_range);
    if (in_range) return carry_in;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(carry_in) +
                                      carry_excess(r, length));
}

// Why the vector forms' quotients are exact.
//
// For a word a < 10^9 and a multiplier k <= 2^21, x = a * k / 10^9 < 2^21. The forms compute
// q' = trunc(fl(a * f)), where f = fl_up(k * c) is k * c rounded up to a double,
// c = fl(10^-9), and fl rounds to nearest (the default mode); they need q' = floor(x).
//
// c = 10^-9 * (1 + d) with 0 < d < 6.3e-17: c is 1.00000000000000006228e-9, rounded up. So
// k / 10^9 <= k * c <= f < k * c * (1 + 2^-52), that is f = (k / 10^9) * (1 + g) with
// 0 <= g < d + 2^-52 + d * 2^-52 < 2.86e-16. The product a * f rounds once,
// fl(a * f) = a * f * (1 + e) = x * (1 + g) * (1 + e) with |e| <= 2^-53, so
//     fl(a * f) - x < x * (g + 2^-53 + g * 2^-53) < 2^21 * 3.98e-16 < 8.4e-10, and
//     x - fl(a * f) <= x * 2^-53 < 2.4e-10.
// Write a * k = q * 10^9 + r with 0 <= r < 10^9.
//   - r != 0: x lies r / 10^9 >= 1e-9 above q and (10^9 - r) / 10^9 >= 1e-9 below q + 1. The
//     computed value is less than 2.4e-10 below x and 8.4e-10 above it, so strictly between
//     q and q + 1: q' = q.
//   - r = 0: x = q, an integer below 2^21 and so a double. a * f >= x = q, and rounding to
//     nearest never lands below a double that lies under the exact value: fl(a * f) >= q.
//     It is below q + 1 by the bound above: q' = q.
// The low part r = a * k - q * 10^9 is then taken in 32-bit integer lanes: both products
// wrap modulo 2^32, but their difference is r < 2^30, so it comes out exact. So each word of
// the first pass is r plus the previous word's quotient (below 2^21), in [0, 10^9 + 2^21):
// never negative, and the carry pass runs only where a word reached 10^9. The vector forms
// track the largest word of the pass (unsigned) and test it once, at the end.

// f = fl_up(k * fl(10^-9)), for k < 2^53: the product rounded to nearest, then one step up
// when it fell below the exact product (the fused multiply-subtract gives the rounding's
// error exactly, so its sign says which way it went).
MQF_TARGET_AVX2 inline __m128d quotient_factor(std::uint64_t k) {
    const __m128d multiplier = _mm_set_sd(static_cast<double>(k));
    const __m128d inverse = _mm_set_sd(1e-9);
    const __m128d nearest = _mm_mul_sd(multiplier, inverse);
    if (_mm_comigt_sd(_mm_fmsub_sd(multiplier, inverse, nearest), _mm_setzero_pd()) == 0) {
        return nearest;
    }
    // a positive double, so the next one up has the next bit pattern
    return _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(nearest), _mm_set_epi64x(0, 1)));
}

// The constants of one call of the AVX2 form.
struct Avx2Factors {
    __m256d factor;            // f above, in every lane
    __m256i multiplier_lanes;  // k
    __m256i radix_lanes;       // 10^9
    __m256i rotate_up;         // lane j to lane j + 1, lane 7 to lane 0
};

// Words [i, i + 8) of the first pass of the AVX2 form, the quotients in two halves of four
// doubles, the rest in 32-bit lanes. previous_rotated holds the quotient of word i - 1 in
// lane 0, and takes that of word i + 7; largest takes the largest word written.
MQF_TARGET_AVX2
inline void first_pass_block(const std::uint32_t* a, std::uint32_t* r, int i,
                             const Avx2Factors& factors, __m256i& previous_rotated,
                             __m256i& largest) {
    const __m128i low_words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i high_words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i + 4));
    const __m128i low_quotients =
        _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(low_words), factors.factor));
    const __m128i high_quotients =
        _mm256_cvttpd_epi32(_mm256_mul_pd(_mm256_cvtepi32_pd(high_words), factors.factor));
    const __m256i words = _mm256_setr_m128i(low_words, high_words);
    const __m256i quotients = _mm256_setr_m128i(low_quotients, high_quotients);
    const __m256i rotated = _mm256_permutevar8x32_epi32(quotients, factors.rotate_up);
    const __m256i carried_in = _mm256_blend_epi32(rotated, previous_rotated, 1);
    const __m256i remainders = _mm256_sub_epi32(_mm256_mullo_epi32(words, factors.multiplier_lanes),
                                                _mm256_mullo_epi32(quotients, factors.radix_lanes));
    const __m256i sum = _mm256_add_epi32(remainders, carried_in);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(r + i), sum);
    largest = _mm256_max_epu32(largest, sum);
    previous_rotated = rotated;
}

// Sixteen words at a time, then eight, then one by one.
MQF_TARGET_AVX2
std::uint64_t multiply_avx2(const std::uint32_t* a, int length, std::uint64_t k, std::uint32_t* r) {
    if (k >= vector_multiplier_limit) return multiply_portable(a, length, k, r);
    const Avx2Factors factors{
        _mm256_broadcastsd_pd(quotient_factor(k)), _mm256_set1_epi32(static_cast<int>(k)),
        _mm256_set1_epi32(static_cast<int>(radix)), _mm256_setr_epi32(7, 0, 1, 2, 3, 4, 5, 6)};
    __m256i previous_rotated = _mm256_setzero_si256();  // lane 0: the quotient of word i - 1
    __m256i largest = _mm256_setzero_si256();
    int i = 0;
    for (; i + 16 <= length; i += 16) {
        first_pass_block(a, r, i, factors, previous_rotated, largest);
        first_pass_block(a, r, i + 8, factors, previous_rotated, largest);
    }
    if (i + 8 <= length) {
        first_pass_block(a, r, i, factors, previous_rotated, largest);
        i += 8;
    }
    const __m256i reached_radix =
        _mm256_cmpeq_epi32(_mm256_max_epu32(largest, factors.radix_lanes), largest);
    return finish_vector_pass(a, i, length, k, r,
                              static_cast<std::uint32_t>(_mm256_extract_epi32(previous_rotated, 0)),
                              _mm256_testz_si256(reached_radix, reached_radix) != 0);
}

// The same sixteen words at a time, the last block of fewer words under a mask. (g++ 12 warns
// falsely about the undefined vectors inside its own AVX-512 intrinsics, its bug 105593; and
// without optimisation its intrinsics are macros whose mask argument, (__mmask8) -1,
// -Wsign-conversion flags.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#endif
// The quotients of sixteen words, in 32-bit lanes, for the factor f above.
MQF_TARGET_AVX512 inline __m512i quotients_of(__m512i words, __m512d factor) {
    const __m256i low = _mm512_cvttpd_epi32(
        _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(words)), factor));
    const __m256i high = _mm512_cvttpd_epi32(
        _mm512_mul_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(words, 1)), factor));
    return _mm512_inserti64x4(_mm512_castsi256_si512(low), high, 1);
}

// Sixteen words of the first pass: a * k - q * 10^9 plus the quotient of the word below,
// which for lane 0 is lane 15 of the block below.
MQF_TARGET_AVX512
inline __m512i first_pass_words(__m512i words, __m512i quotients, __m512i previous_quotients,
                                __m512i multiplier_lanes, __m512i radix_lanes) {
    return _mm512_add_epi32(_mm512_sub_epi32(_mm512_mullo_epi32(words, multiplier_lanes),
                                             _mm512_mullo_epi32(quotients, radix_lanes)),
                            _mm512_alignr_epi32(quotients, previous_quotients, 15));
}

MQF_TARGET_AVX512
std::uint64_t multiply_avx512(const std::uint32_t* a, int length, std::uint64_t k,
                              std::uint32_t* r) {
    if (k >= vector_multiplier_limit) return multiply_portable(a, length, k, r);
    // f = fl_up(k * fl(10^-9)) in one rounding up
    const __m512d factor =
        _mm512_broadcastsd_pd(_mm_mul_round_sd(_mm_set_sd(static_cast<double>(k)), _mm_set_sd(1e-9),
                                               _MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC));
    const __m512i multiplier_lanes = _mm512_set1_epi32(static_cast<int>(k));
    const __m512i radix_lanes = _mm512_set1_epi32(static_cast<int>(radix));
    __m512i previous_quotients = _mm512_setzero_si512();  // lane 15: the quotient of word i - 1
    __m512i largest = _mm512_setzero_si512();
    int i = 0;
    for (; i + 16 <= length; i += 16) {
        const __m512i words = _mm512_loadu_si512(a + i);
        const __m512i quotients = quotients_of(words, factor);
        const __m512i sum =
            first_pass_words(words, quotients, previous_quotients, multiplier_lanes, radix_lanes);
        _mm512_storeu_si512(r + i, sum);
        largest = _mm512_max_epu32(largest, sum);
        previous_quotients = quotients;
    }
    // The carry beyond the top word is the top word's quotient: lane 15 of the last block, or
    // of the last block below, under the mask, when words are left.
    __m512i top_lane = _mm512_set1_epi32(15);
    if (i < length) {
        const int left = length - i;
        const auto mask = static_cast<__mmask16>((1u << left) - 1);
        const __m512i words = _mm512_maskz_loadu_epi32(mask, a + i);
        const __m512i quotients = quotients_of(words, factor);
        const __m512i sum =
            first_pass_words(words, quotients, previous_quotients, multiplier_lanes, radix_lanes);
        _mm512_mask_storeu_epi32(r + i, mask, sum);
        largest = _mm512_mask_max_epu32(largest, mask, largest, sum);
        previous_quotients = quotients;
        top_lane = _mm512_set1_epi32(left - 1);
    }
    const auto carry = static_cast<std::uint32_t>(_mm_cvtsi128_si32(
        _mm512_castsi512_si128(_mm512_permutexvar_epi32(top_lane, previous_quotients))));
    if (_mm512_cmpge_epu32_mask(largest, radix_lanes) == 0) return carry;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(carry) + carry_excess(r, length));
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

#endif

// The forms the processor runs and the operating system has enabled.
struct VectorSupport {
    bool avx2 = false;    // AVX, AVX2 and FMA, with the XMM and YMM state enabled
    bool avx512 = false;  // AVX-512 F and VL, with the XMM, YMM, opmask and ZMM state enabled
};

#if defined(MQF_INTRINSICS_HEADER)

// Over portable intrinsics every form runs, whatever the processor.
constexpr VectorSupport probe_vector_support() {
    return {true, true};
}

#elif defined(MQF_VECTOR_KERNELS)

// Bits of XCR0, the register state the operating system saves across context switches.
constexpr std::uint64_t ymm_state = 0x06;  // XMM (bit 1), upper halves of YMM0-15 (bit 2)
constexpr std::uint64_t zmm_state = 0xe0;  // opmask (5), upper halves of ZMM0-15 (6), ZMM16-31 (7)

// Read once with CPUID and XGETBV (the compiler's <cpuid.h>, so any C library will do).
VectorSupport probe_vector_support() {
    VectorSupport support;
    if (__get_cpuid_max(0, nullptr) < 7) return support;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    __cpuid(1, eax, ebx, ecx, edx);
    // XGETBV faults unless the operating system has turned on XSAVE (OSXSAVE).
    if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return support;
    const bool fma = (ecx & bit_FMA) != 0;
    unsigned xcr0_low = 0, xcr0_high = 0;
    __asm__("xgetbv" : "=a"(xcr0_low), "=d"(xcr0_high) : "c"(0));
    const std::uint64_t xcr0 = (std::uint64_t{xcr0_high} << 32) | xcr0_low;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    const bool ymm = (xcr0 & ymm_state) == ymm_state;
    support.avx2 = ymm && fma && (ebx & bit_AVX2) != 0;
    support.avx512 = ymm && (xcr0 & zmm_state) == zmm_state && (ebx & bit_AVX512F) != 0 &&
                     (ebx & bit_AVX512VL) != 0;
    return support;
}

#else

// The portable form alone.
constexpr VectorSupport probe_vector_support() {
    return {};
}

#endif

// The function of each form.
MultiplyWords form_function(WordKernel form) {
#if defined(MQF_VECTOR_KERNELS)
    switch (form) {
        case WordKernel::avx2:
            return multiply_avx2;
        case WordKernel::avx512:
            return multiply_avx512;
        case WordKernel::portable:
            break;
    }
#else
    static_cast<void>(form);
#endif
    return multiply_portable;
}

// The form the program runs: the fastest one the processor has. A build of the kit for the
// benchmarks may hold it to the AVX2 form (MQF_AVX2_KERNEL, see bench/CMakeLists.txt), to
// time that form in whole runs on a processor with AVX-512.
WordKernel fastest_form() {
#if !defined(MQF_AVX2_KERNEL)
    if (word_kernel_available(WordKernel::avx512)) return WordKernel::avx512;
#endif
    if (word_kernel_available(WordKernel::avx2)) return WordKernel::avx2;
    return WordKernel::portable;
}

std::uint64_t multiply_first_time(const std::uint32_t* a, int length, std::uint64_t k,
                                  std::uint32_t* r);

// The kernel that multiply_decimal_words runs: at first the routine below, which probes the
// processor, puts the fastest form here and runs it; from then on that form, with no test.
std::atomic<MultiplyWords> fastest{multiply_first_time};

std::uint64_t multiply_first_time(const std::uint32_t* a, int length, std::uint64_t k,
                                  std::uint32_t* r) {
    const MultiplyWords form = form_function(fastest_form());
    fastest.store(form, std::memory_order_relaxed);
    return form(a, length, k, r);
}

}  // namespace

// Probes the processor the first time a form is asked for, not at start-up: runs that never
// reach the kernel run no CPUID, which is slow under virtual machines.
bool word_kernel_available(WordKernel form) {
    static const VectorSupport support = probe_vector_support();
    switch (form) {
        case WordKernel::portable:
            return true;
        case WordKernel::avx2:
            return support.avx2;
        case WordKernel::avx512:
            return support.avx512;
    }
    return false;
}

std::uint64_t multiply_decimal_words_with(WordKernel form, const std::uint32_t* a, int length,
                                          std::uint64_t k, std::uint32_t* r) {
    return form_function(form)(a, length, k, r);
}

void use_word_kernel(WordKernel form) {
    fastest.store(form_function(form), std::memory_order_relaxed);
}

WordKernel fastest_word_kernel() {
    return fastest_form();
}

std::uint64_t detail::multiply_decimal_words_fastest(const std::uint32_t* a, int length,
                                                     std::uint64_t k, std::uint32_t* r) {
    return fastest.load(std::memory_order_relaxed)(a, length, k, r);
}

}  // namespace bignum::kernel

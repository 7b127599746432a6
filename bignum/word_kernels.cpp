#include "word_kernels.hpp"

// The vector forms are x86-64 code; MQF_PORTABLE_KERNEL (the CMake option) leaves them out.
#if defined(__x86_64__) && !defined(MQF_PORTABLE_KERNEL)
#define MQF_VECTOR_KERNELS 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace bignum::kernel {

namespace {

constexpr std::uint64_t radix = decimal_radix;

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
// {-1, 0, 1, 2}. The vector forms' first pass leaves words in [0, 10^9 + 2^22).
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
// form. The proof below holds for every k up to 2^22 itself, so both forms are exact at
// k = 2^22 - 1 and at k = 2^22: a test one off either way would change no result.
constexpr std::uint64_t vector_multiplier_limit = std::uint64_t{1} << 22;

// Ends a vector form's pass over words [0, done): the scalar tail from the high part of word
// done - 1, then, only where a word reached 10^9, the carry pass. Words then lie in
// [0, 10^9 + 2^22), where carry_excess reads them exactly.
std::uint64_t finish_vector_pass(const std::uint32_t* a, int done, int length, std::uint64_t k,
                                 std::uint32_t* r, std::uint32_t previous_high, bool in_range) {
    const std::uint64_t carry_in = split_products(a, done, length, k, r, previous_high, in_range);
    if (in_range) return carry_in;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(carry_in) +
                                      carry_excess(r, length));
}

// Why the vector forms' quotients are exact.
//
// For a word a < 10^9 and a multiplier k <= 2^22 the product p = a * k < 2^52 is held exactly
// by a double, and x = p / 10^9 < 2^22. The forms compute q' = trunc(fl(p * c)), where
// c = fl(10^-9) and fl rounds to nearest (the default mode), and need q' = floor(x).
//
// c = 10^-9 * (1 + d) with 0 < d < 6.3e-17: c is 1.00000000000000006228e-9, rounded up. The
// product rounds once, fl(p * c) = p * c * (1 + e) with |e| <= 2^-53, so
//     |fl(p * c) - x| <= x * (d + 2^-53 + d * 2^-53) < 2^22 * 1.74e-16 < 7.3e-10.
// Write p = q * 10^9 + r with 0 <= r < 10^9.
//   - r != 0: x lies r / 10^9 >= 1e-9 above q and (10^9 - r) / 10^9 >= 1e-9 below q + 1. The
//     computed value is within 7.3e-10 of x, so strictly between q and q + 1: q' = q.
//   - r = 0: x = q, an integer below 2^22 and so a double. p * c = q * (1 + d) > q, and
//     rounding to nearest never lands below a double that lies under the exact value:
//     fl(p * c) >= q. It is below q + 1 by the bound above: q' = q.
// The low part fnmadd(q', 10^9, p) = p - q * 10^9 = r is then exact too: the fused
// multiply-add rounds once, and r is an integer below 2^30. So each word of the first pass
// is r plus the previous word's quotient (below 2^22), in [0, 10^9 + 2^22): never negative,
// and the carry pass runs only where a word reached 10^9.
//
// Four words at a time.
__attribute__((target("avx2,fma"))) std::uint64_t multiply_avx2(const std::uint32_t* a, int length,
                                                                std::uint64_t k, std::uint32_t* r) {
    if (k >= vector_multiplier_limit) return multiply_portable(a, length, k, r);
    const __m256d multiplier = _mm256_set1_pd(static_cast<double>(k));
    const __m256d inverse = _mm256_set1_pd(1e-9);
    const __m256d radix_double = _mm256_set1_pd(1e9);
    const __m128i top_word = _mm_set1_epi32(static_cast<int>(radix - 1));
    __m128i previous_high = _mm_setzero_si128();  // lane 3: the high part of word i - 1
    __m128i out_of_range = _mm_setzero_si128();
    int i = 0;
    for (; i + 4 <= length; i += 4) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m256d product = _mm256_mul_pd(_mm256_cvtepi32_pd(words), multiplier);
        const __m256d high_double = _mm256_round_pd(_mm256_mul_pd(product, inverse),
                                                    _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m256d low_double = _mm256_fnmadd_pd(high_double, radix_double, product);
        const __m128i high = _mm256_cvttpd_epi32(high_double);
        const __m128i low = _mm256_cvttpd_epi32(low_double);
        const __m128i sum = _mm_add_epi32(low, _mm_alignr_epi8(high, previous_high, 12));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(r + i), sum);
        out_of_range =
            _mm_or_si128(out_of_range, _mm_or_si128(_mm_cmpgt_epi32(_mm_setzero_si128(), sum),
                                                    _mm_cmpgt_epi32(sum, top_word)));
        previous_high = high;
    }
    return finish_vector_pass(a, i, length, k, r,
                              static_cast<std::uint32_t>(_mm_extract_epi32(previous_high, 3)),
                              _mm_testz_si128(out_of_range, out_of_range) != 0);
}

// The same eight words at a time. (g++ 12 warns falsely about the undefined vectors inside
// its own AVX-512 intrinsics, its bug 105593; and without optimisation its intrinsics are
// macros whose mask argument, (__mmask8) -1, -Wsign-conversion flags.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#endif
__attribute__((target("avx512f,avx512vl"))) std::uint64_t multiply_avx512(const std::uint32_t* a,
                                                                          int length,
                                                                          std::uint64_t k,
                                                                          std::uint32_t* r) {
    if (k >= vector_multiplier_limit) return multiply_portable(a, length, k, r);
    const __m512d multiplier = _mm512_set1_pd(static_cast<double>(k));
    const __m512d inverse = _mm512_set1_pd(1e-9);
    const __m512d radix_double = _mm512_set1_pd(1e9);
    const __m256i top_word = _mm256_set1_epi32(static_cast<int>(radix - 1));
    __m256i previous_high = _mm256_setzero_si256();  // lane 7: the high part of word i - 1
    __m256i out_of_range = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= length; i += 8) {
        const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        const __m512d product = _mm512_mul_pd(_mm512_cvtepi32_pd(words), multiplier);
        const __m512d high_double = _mm512_roundscale_pd(_mm512_mul_pd(product, inverse),
                                                         _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        const __m512d low_double = _mm512_fnmadd_pd(high_double, radix_double, product);
        const __m256i high = _mm512_cvttpd_epi32(high_double);
        const __m256i low = _mm512_cvttpd_epi32(low_double);
        const __m256i sum = _mm256_add_epi32(low, _mm256_alignr_epi32(high, previous_high, 7));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(r + i), sum);
        out_of_range = _mm256_or_si256(
            out_of_range, _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), sum),
                                          _mm256_cmpgt_epi32(sum, top_word)));
        previous_high = high;
    }
    return finish_vector_pass(a, i, length, k, r,
                              static_cast<std::uint32_t>(_mm256_extract_epi32(previous_high, 7)),
                              _mm256_testz_si256(out_of_range, out_of_range) != 0);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// What the processor runs and the operating system has enabled, read once with CPUID and
// XGETBV (the compiler's <cpuid.h>, so any C library will do).
struct VectorSupport {
    bool avx2 = false;    // AVX, AVX2 and FMA, with the XMM and YMM state enabled
    bool avx512 = false;  // AVX-512 F and VL, with the XMM, YMM, opmask and ZMM state enabled
};

// Bits of XCR0, the register state the operating system saves across context switches.
constexpr std::uint64_t ymm_state = 0x06;  // XMM (bit 1), upper halves of YMM0-15 (bit 2)
constexpr std::uint64_t zmm_state = 0xe0;  // opmask (5), upper halves of ZMM0-15 (6), ZMM16-31 (7)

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
    switch (form) {
        case WordKernel::avx2:
            return multiply_avx2(a, length, k, r);
        case WordKernel::avx512:
            return multiply_avx512(a, length, k, r);
        case WordKernel::portable:
            break;
    }
    return multiply_portable(a, length, k, r);
}

#else

}  // namespace

bool word_kernel_available(WordKernel form) {
    return form == WordKernel::portable;
}

std::uint64_t multiply_decimal_words_with(WordKernel, const std::uint32_t* a, int length,
                                          std::uint64_t k, std::uint32_t* r) {
    return multiply_portable(a, length, k, r);
}

#endif

namespace {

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

}  // namespace

std::uint64_t multiply_decimal_words(const std::uint32_t* a, int length, std::uint64_t k,
                                     std::uint32_t* r) {
    static const WordKernel fastest = fastest_form();
    return multiply_decimal_words_with(fastest, a, length, k, r);
}

}  // namespace bignum::kernel

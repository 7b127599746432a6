#include "word_kernels.hpp"

#if defined(__x86_64__)
#include <immintrin.h>
// The C library's header spells its results with C's _Bool, which clang++ does not take.
#if defined(__clang__)
#define _Bool bool
#endif
#include <sys/platform/x86.h>
#if defined(__clang__)
#undef _Bool
#endif
#endif

namespace bignum::kernel {

namespace {

constexpr std::uint64_t radix = decimal_radix;

// Words in (-radix, 3 * radix) after a first pass: pass the excess up, radix by radix, and
// return the carry out of the top word.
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

#if defined(__x86_64__)

// Multipliers from here on leave a[i] * k inexact in a double: the vector forms pass them on.
constexpr std::uint64_t vector_multiplier_limit = std::uint64_t{1} << 22;

// Ends a vector form's pass over words [0, done): the scalar tail from the high part of word
// done - 1, then, only where a word left [0, 10^9), the carry pass. Words then lie in
// (-10^9, 2 * 10^9 + 2^22): as signed 32-bit values they are exact.
std::uint64_t finish_vector_pass(const std::uint32_t* a, int done, int length, std::uint64_t k,
                                 std::uint32_t* r, std::uint32_t previous_high, bool in_range) {
    const std::uint64_t carry_in = split_products(a, done, length, k, r, previous_high, in_range);
    if (in_range) return carry_in;
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(carry_in) +
                                      carry_excess(r, length));
}

// Four words at a time in double precision: a[i] * k is exact below 2^53 (k < 2^22), its
// quotient by 10^9 is truncated (one off at worst, which leaves the word just outside
// [0, 10^9) for carry_excess to mend), and the low part p - q * 10^9 is exact.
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
// its own AVX-512 intrinsics, its bug 105593.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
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

}  // namespace

// Asks the C library, which has probed the processor at start-up anyway: the compiler's own
// probe would add a constructor that runs CPUID, slow under virtual machines, in every run.
bool word_kernel_available(WordKernel form) {
    switch (form) {
        case WordKernel::portable:
            return true;
        case WordKernel::avx2:
            return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(FMA);
        case WordKernel::avx512:
            return CPU_FEATURE_ACTIVE(AVX512F) && CPU_FEATURE_ACTIVE(AVX512VL);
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

std::uint64_t multiply_decimal_words(const std::uint32_t* a, int length, std::uint64_t k,
                                     std::uint32_t* r) {
    static const WordKernel fastest = word_kernel_available(WordKernel::avx512) ? WordKernel::avx512
                                      : word_kernel_available(WordKernel::avx2)
                                          ? WordKernel::avx2
                                          : WordKernel::portable;
    return multiply_decimal_words_with(fastest, a, length, k, r);
}

}  // namespace bignum::kernel

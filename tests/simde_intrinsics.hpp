// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The x86 intrinsics of the word kernel's vector forms on any processor, for the build that
// runs those forms over them (MQF_SIMDE_TESTS, tests/CMakeLists.txt): SIMDe's portable
// implementations (Debian's libsimde-dev) under the intrinsics' own names, and below, written
// from the intrinsics' documented lane semantics, those that SIMDe 0.7.4 lacks (six) or
// computes otherwise than the processor does (two), with the two names of the forms it gives
// under its own name only (__mmask16, _MM_FROUND_NO_EXC). tests/test_simde_intrinsics.cpp
// checks each definition against those semantics. The kit's program never includes this header.
#pragma once

#define SIMDE_ENABLE_NATIVE_ALIASES
#include <simde/x86/avx512.h>
#include <simde/x86/fma.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace portable_intrinsics {

// The lanes of a vector, and a vector from its lanes.
template <typename Lane, typename Vector>
std::array<Lane, sizeof(Vector) / sizeof(Lane)> lanes_of(const Vector& vector) {
    std::array<Lane, sizeof(Vector) / sizeof(Lane)> lanes;
    std::memcpy(lanes.data(), &vector, sizeof vector);
    return lanes;
}

template <typename Vector, typename Lane, std::size_t count>
Vector vector_of(const std::array<Lane, count>& lanes) {
    static_assert(sizeof(Vector) == sizeof lanes);
    Vector vector;
    std::memcpy(&vector, lanes.data(), sizeof vector);
    return vector;
}

// _mm512_alignr_epi32(a, b, n): a above b (32 lanes), shifted down by n mod 16 lanes; the
// low 16 lanes.
inline simde__m512i alignr_epi32(simde__m512i a, simde__m512i b, int n) {
    const auto high = lanes_of<std::uint32_t>(a);
    const auto low = lanes_of<std::uint32_t>(b);
    const auto shift = static_cast<std::size_t>(n & 15);
    std::array<std::uint32_t, 16> lanes{};
    for (std::size_t j = 0; j < 16; ++j)
        lanes[j] = j + shift < 16 ? low[j + shift] : high[j + shift - 16];
    return vector_of<simde__m512i>(lanes);
}

// _mm512_cvtepi32_pd(a): the eight 32-bit signed lanes of a as doubles (exact).
inline simde__m512d cvtepi32_pd(simde__m256i a) {
    const auto words = lanes_of<std::int32_t>(a);
    std::array<double, 8> lanes{};
    for (std::size_t j = 0; j < 8; ++j) lanes[j] = words[j];
    return vector_of<simde__m512d>(lanes);
}

// _mm512_cvttpd_epi32(a): the eight doubles of a truncated to 32-bit signed lanes; a lane
// whose truncation lies outside the 32-bit range, or is not a number, gives the "integer
// indefinite" value 0x80000000.
inline simde__m256i cvttpd_epi32(simde__m512d a) {
    const auto values = lanes_of<double>(a);
    std::array<std::int32_t, 8> lanes{};
    for (std::size_t j = 0; j < 8; ++j) {
        const double whole = std::trunc(values[j]);
        lanes[j] = whole >= -2147483648.0 && whole < 2147483648.0 ? static_cast<std::int32_t>(whole)
                                                                  : INT32_MIN;
    }
    return vector_of<simde__m256i>(lanes);
}

// _mm512_mask_storeu_epi32(memory, k, a): lane j of a to the j-th 32-bit word at memory (no
// alignment needed) where bit j of k is set; the other words are neither read nor written.
inline void mask_storeu_epi32(void* memory, simde__mmask16 k, simde__m512i a) {
    const auto lanes = lanes_of<std::uint32_t>(a);
    for (std::size_t j = 0; j < 16; ++j) {
        if ((k >> j) & 1u) std::memcpy(static_cast<char*>(memory) + 4 * j, &lanes[j], 4);
    }
}

// _mm512_maskz_loadu_epi32(k, memory): lane j is the j-th 32-bit word at memory where bit j of
// k is set, and zero where it is clear; those words are not read.
inline simde__m512i maskz_loadu_epi32(simde__mmask16 k, const void* memory) {
    std::array<std::uint32_t, 16> lanes{};
    for (std::size_t j = 0; j < 16; ++j) {
        if ((k >> j) & 1u) std::memcpy(&lanes[j], static_cast<const char*>(memory) + 4 * j, 4);
    }
    return vector_of<simde__m512i>(lanes);
}

// The product x * y under the floating-point environment's rounding mode. (The operands go
// through volatile objects, so that the product is taken where it stands, not folded or moved
// to where another mode is in force.)
inline double product_in_current_mode(double x, double y) {
    const volatile double left = x;
    const volatile double right = y;
    const volatile double product = left * right;
    return product;
}

// _mm_mul_round_sd(a, b, rounding): lane 0 is a's lane 0 times b's, rounded as rounding[2:0]
// says (0 to nearest, 1 down, 2 up, 3 towards zero, 4 (_MM_FROUND_CUR_DIRECTION) under the
// current mode); lane 1 is a's lane 1. A rounding given in the instruction (0 to 3) suppresses
// every floating-point exception, so no status flag changes.
inline simde__m128d mul_round_sd(simde__m128d a, simde__m128d b, int rounding) {
    auto lanes = lanes_of<double>(a);
    const double factor = lanes_of<double>(b)[0];
    const int mode = rounding & 7;
    if (mode >= SIMDE_MM_FROUND_CUR_DIRECTION) {
        lanes[0] = product_in_current_mode(lanes[0], factor);
        return vector_of<simde__m128d>(lanes);
    }
    static constexpr int environment_modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD,
                                                FE_TOWARDZERO};
    std::fenv_t saved;
    std::feholdexcept(&saved);  // saves the mode and the flags, then clears the flags
    std::fesetround(environment_modes[mode]);
    lanes[0] = product_in_current_mode(lanes[0], factor);
    std::fesetenv(&saved);
    return vector_of<simde__m128d>(lanes);
}

// _mm_fmsub_sd(a, b, c): lane 0 is a * b - c of the lanes 0 with one rounding; lane 1 is a's
// lane 1. (SIMDe 0.7.4 rounds the product, then the difference: never the product's rounding
// error, which quotient_factor in bignum/word_kernels.cpp reads from it.)
inline simde__m128d fmsub_sd(simde__m128d a, simde__m128d b, simde__m128d c) {
    auto lanes = lanes_of<double>(a);
    lanes[0] = std::fma(lanes[0], lanes_of<double>(b)[0], -lanes_of<double>(c)[0]);
    return vector_of<simde__m128d>(lanes);
}

// _mm256_testz_si256(a, b): 1 when a AND b is zero in all its 256 bits, else 0. (SIMDe 0.7.4
// answers 1 when one of the 64-bit quarters is zero, where a processor's vectors are 128 bits
// wide: the AVX2 form then misses a word that reached 10^9.)
inline int testz_si256(simde__m256i a, simde__m256i b) {
    const auto left = lanes_of<std::uint64_t>(a);
    const auto right = lanes_of<std::uint64_t>(b);
    std::uint64_t both = 0;
    for (std::size_t j = 0; j < 4; ++j) both |= left[j] & right[j];
    return both == 0 ? 1 : 0;
}

}  // namespace portable_intrinsics

#if !defined(SIMDE_X86_AVX512F_NATIVE)
using __mmask16 = simde__mmask16;
#endif
#if !defined(_MM_FROUND_NO_EXC)
#define _MM_FROUND_NO_EXC SIMDE_MM_FROUND_NO_EXC
#endif
#undef _mm512_alignr_epi32
#define _mm512_alignr_epi32(a, b, n) portable_intrinsics::alignr_epi32(a, b, n)
#undef _mm512_cvtepi32_pd
#define _mm512_cvtepi32_pd(a) portable_intrinsics::cvtepi32_pd(a)
#undef _mm512_cvttpd_epi32
#define _mm512_cvttpd_epi32(a) portable_intrinsics::cvttpd_epi32(a)
#undef _mm512_mask_storeu_epi32
#define _mm512_mask_storeu_epi32(memory, k, a) portable_intrinsics::mask_storeu_epi32(memory, k, a)
#undef _mm512_maskz_loadu_epi32
#define _mm512_maskz_loadu_epi32(k, memory) portable_intrinsics::maskz_loadu_epi32(k, memory)
#undef _mm_mul_round_sd
#define _mm_mul_round_sd(a, b, rounding) portable_intrinsics::mul_round_sd(a, b, rounding)
#undef _mm_fmsub_sd
#define _mm_fmsub_sd(a, b, c) portable_intrinsics::fmsub_sd(a, b, c)
#undef _mm256_testz_si256
#define _mm256_testz_si256(a, b) portable_intrinsics::testz_si256(a, b)

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The forms of multiply_decimal_words (word_kernels.hpp) one by one, for the tests and the
// benchmarks alone: no file of the kit or the console includes this header but
// word_kernels.cpp, which defines them (the test kit_writes_stay_in_the_kit checks it).
#pragma once

#include <cstdint>

#include "word_kernels.hpp"

namespace bignum::kernel {

// The forms: one for any processor, and vector forms of eight words (AVX2 and FMA) and sixteen
// words (AVX-512 F and VL) at a time, for k < 2^21 (larger k go to the portable form). A form
// the processor lacks is not available and must not be called.
enum class WordKernel { portable, avx2, avx512 };
bool word_kernel_available(WordKernel form);
std::uint64_t multiply_decimal_words_with(WordKernel form, const std::uint32_t* a, int length,
                                          std::uint64_t k, std::uint32_t* r);

// Makes multiply_decimal_words run `form` (an available one) from now on, for tests of the
// kit's routines over each form; fastest_word_kernel() is the form it runs unless told.
void use_word_kernel(WordKernel form);
WordKernel fastest_word_kernel();

}  // namespace bignum::kernel

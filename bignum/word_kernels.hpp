// Word-level kernels of the kit's linear arithmetic in radix 10^9, with a vector form where
// the processor has one. Callers check the kit's rules first.
#pragma once

#include <cstdint>

namespace bignum::kernel {

inline constexpr std::uint64_t decimal_radix = 1000000000u;

// r = a * k for `length` words of radix 10^9 and 0 <= k <= 2^31. Returns the carry beyond
// the top word. r may be a. Picks the fastest form the processor runs.
std::uint64_t multiply_decimal_words(const std::uint32_t* a, int length, std::uint64_t k,
                                     std::uint32_t* r);

// The two forms, for tests: any processor, and one that needs AVX2 and FMA (and k < 2^22;
// larger k go to the portable form).
std::uint64_t multiply_decimal_words_portable(const std::uint32_t* a, int length, std::uint64_t k,
                                              std::uint32_t* r);
std::uint64_t multiply_decimal_words_vector(const std::uint32_t* a, int length, std::uint64_t k,
                                            std::uint32_t* r);
bool vector_words_available();

}  // namespace bignum::kernel

// The layout of the kit's records as one file sees it, for the test that files built with and
// without assertions (NDEBUG) see the same. layout_with_assertions.cpp and
// layout_without_assertions.cpp include this header in the two kinds of build.
#pragma once

#include <cstddef>
#include <vector>

#include "bignum/context.hpp"
#include "bignum/number.hpp"
#include "bignum/scratch.hpp"

namespace testing_support {

struct Layout {
    std::vector<std::size_t> context;  // the record's size, then every field's offset in order
    std::vector<std::size_t> number;   // the same for a number's block
    std::size_t scratch_claim;         // the size of a ScratchClaim
};

Layout layout_with_assertions();
Layout layout_without_assertions();

namespace {

// The layout as the file that includes this header sees it (internal to each such file).
[[maybe_unused]] Layout layout_in_this_file() {
    using bignum::BigNumBlock;
    using bignum::NumberContext;
    return Layout{{sizeof(NumberContext),
                   offsetof(NumberContext, word_base),
                   offsetof(NumberContext, digit_base),
                   offsetof(NumberContext, digits_per_word),
                   offsetof(NumberContext, bits_per_word),
                   offsetof(NumberContext, capacity_words),
                   offsetof(NumberContext, trace_depth),
                   offsetof(NumberContext, trace),
                   offsetof(NumberContext, overflow_check),
                   offsetof(NumberContext, active),
                   offsetof(NumberContext, scratch),
                   offsetof(NumberContext, io_buffer),
                   offsetof(NumberContext, io_buffer_size),
                   offsetof(NumberContext, errors_as_codes),
                   offsetof(NumberContext, error_code),
                   offsetof(NumberContext, primality_rounds),
                   offsetof(NumberContext, io_base),
                   offsetof(NumberContext, trace_printing),
                   offsetof(NumberContext, small_primes),
                   offsetof(NumberContext, small_prime_count),
                   offsetof(NumberContext, bytes_per_number),
                   offsetof(NumberContext, scratch_block),
                   offsetof(NumberContext, scratch_prepared),
                   offsetof(NumberContext, scratch_claims),
                   offsetof(NumberContext, modulus),
                   offsetof(NumberContext, converted_modulus),
                   offsetof(NumberContext, previous)},
                  {sizeof(BigNumBlock), offsetof(BigNumBlock, header), offsetof(BigNumBlock, room),
                   offsetof(BigNumBlock, magnitude)},
                  sizeof(bignum::ScratchClaim)};
}

}  // namespace

}  // namespace testing_support

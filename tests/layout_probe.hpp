// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The layout of the kit's records as one file sees it, for the test that files
// built with and without assertions (NDEBUG) see the same.
// layout_with_assertions.cpp and layout_without_assertions.cpp include this
// header in the two kinds of build.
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

// The offset of `field` in `record`.
template <class Record, class Field>
std::size_t offset_in(const Record& record, const Field& field) {
    return static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&field) -
                                    reinterpret_cast<const unsigned char*>(&record));
}

// The layout as the file that includes this header sees it (internal to each
// such file). The offsets come from structured bindings, which name every field
// of a record in its order: a field added to a record, or taken from it, stops
// this file from compiling until the binding names it too, so the list cannot
// leave a field out.
[[maybe_unused]] Layout layout_in_this_file() {
    static const bignum::NumberContext context{};
    const auto& [word_base, digit_base, digits_per_word, bits_per_word, capacity_words, trace_depth,
                 trace, overflow_check, active, scratch, io_buffer, io_buffer_size, errors_as_codes,
                 error_code, primality_rounds, io_base, trace_printing, small_primes,
                 small_prime_count, bytes_per_number, scratch_block, scratch_prepared,
                 scratch_claims, modulus, converted_modulus, check_modulus, converted_check_modulus,
                 previous] = context;
    static const bignum::BigNumBlock block{};
    const auto& [header, room, base_code, magnitude] = block;
    const auto in_context = [](const auto& field) { return offset_in(context, field); };
    const auto in_block = [](const auto& field) { return offset_in(block, field); };
    return Layout{
        {sizeof context,
         in_context(word_base),
         in_context(digit_base),
         in_context(digits_per_word),
         in_context(bits_per_word),
         in_context(capacity_words),
         in_context(trace_depth),
         in_context(trace),
         in_context(overflow_check),
         in_context(active),
         in_context(scratch),
         in_context(io_buffer),
         in_context(io_buffer_size),
         in_context(errors_as_codes),
         in_context(error_code),
         in_context(primality_rounds),
         in_context(io_base),
         in_context(trace_printing),
         in_context(small_primes),
         in_context(small_prime_count),
         in_context(bytes_per_number),
         in_context(scratch_block),
         in_context(scratch_prepared),
         in_context(scratch_claims),
         in_context(modulus),
         in_context(converted_modulus),
         in_context(check_modulus),
         in_context(converted_check_modulus),
         in_context(previous)},
        {sizeof block, in_block(header), in_block(room), in_block(base_code), in_block(magnitude)},
        sizeof(bignum::ScratchClaim)};
}

}  // namespace

}  // namespace testing_support

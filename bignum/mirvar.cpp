// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The making of numbers: a number's block under the current context (mirvar), its release
// (freenum), and a machine integer in the current word base (set_to_int).
#include <algorithm>
#include <cassert>
#include <optional>

#include "context.hpp"
#include "number.hpp"
#include "trace.hpp"

namespace bignum {

BigNum mirvar(std::int32_t initial) {
    TracedCall call(Routine::mirvar);
    if (!call) return nullptr;
    const NumberContext* ctx = current_context();
    if (!ctx->active) {
        report_error(error_not_initialised);
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(kit_alloc(1, ctx->bytes_per_number));
    if (block == nullptr) return nullptr;
    auto* x = reinterpret_cast<BigNumBlock*>(block);
    BigNumBlock::make(
        x, static_cast<std::uint16_t>(ctx->capacity_words), current_base_code(),
        reinterpret_cast<std::uint32_t*>(block + ctx->bytes_per_number) - ctx->capacity_words);
    if (initial != 0) set_to_int(initial, x);
    return x;
}

void freenum(BigNum x) {
    if (x == nullptr) return;
    set_to_zero(x);
    kit_free(x);
}

void set_to_int(std::int32_t n, BigNum x) {
    const NumberContext* ctx = require_context();
    // The radix of the word base whose code the destination writes.
    const std::uint64_t radix = word_radix(ctx);
    const bool negative = n < 0;
    // |n| as unsigned: up to 2^31 for the most negative n, at most 31 words of radix 2 and up.
    std::uint32_t value =
        negative ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    std::uint32_t words[32];
    int length = 0;
    for (; value != 0; value = static_cast<std::uint32_t>(value / radix)) {
        words[length++] = static_cast<std::uint32_t>(value % radix);
    }
    // The words go in only once they are found to fit x's room.
    const Destination destination(x);
    const std::optional<Output> out = destination.reserve(length);
    if (!out) return;
    std::copy_n(words, length, out->words());
    destination.set_integer(length, negative);
    assert(is_normalized(x));
}

}  // namespace bignum

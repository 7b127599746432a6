// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The context's storage, below the routine trace: nothing here enters the trace, and the one
// error raised here (8) goes through report_error (kit.hpp). mirsys, which builds a context
// under the trace, is in mirsys.cpp.
#include "context.hpp"

#include <cstdint>
#include <cstring>

#include "kit_writes.hpp"
#include "number_block.hpp"
#include "storage.hpp"
#include "word_base.hpp"

namespace bignum {

namespace {

using detail::current;

// Storage of one number with room for `capacity` words, aligned for the next block.
std::int64_t number_block_size(std::int64_t capacity) {
    const auto align = static_cast<std::int64_t>(alignof(BigNumBlock));
    const std::int64_t bytes = static_cast<std::int64_t>(
        sizeof(BigNumBlock) + sizeof(std::uint32_t) * static_cast<std::uint64_t>(capacity));
    return (bytes + align - 1) / align * align;
}

enum class Fill { zeros, none };

// A block of count * size bytes, zero-filled or left as the C library hands it over; none
// when error_code is set, or when memory runs out, which raises error 8 (without a context,
// none and no error).
void* allocate(std::int32_t count, std::int32_t size, Fill fill) {
    const NumberContext* ctx = current;
    if (ctx != nullptr && ctx->error_code != 0) return nullptr;
    void* block = nullptr;
    if (count >= 0 && size >= 0) {
        const auto n = static_cast<std::size_t>(count);
        const auto bytes = static_cast<std::size_t>(size);
        if (fill == Fill::zeros) {
            block = storage_allocate_zeroed(n, bytes);
        } else if (bytes == 0 || n <= SIZE_MAX / bytes) {
            block = storage_allocate(n * bytes);
        }
    }
    if (block == nullptr && ctx != nullptr) report_error(error_out_of_space);
    return block;
}

// Sets the handles of the scratch numbers to the starts of their first slots (see
// scratch_first_slot), by address alone: the block is not written until a number is used.
void carve_scratch_numbers(NumberContext* ctx) {
    auto* block = static_cast<unsigned char*>(ctx->scratch_block.get());
    for (int i = 0; i < scratch_count; ++i) {
        kit_field(ctx->scratch[i]) = reinterpret_cast<BigNumBlock*>(
            block + static_cast<std::size_t>(scratch_first_slot[i]) *
                        static_cast<std::size_t>(ctx->bytes_per_number));
    }
    kit_field(ctx->scratch_prepared) = 0;
}

}  // namespace

void make_scratch_numbers(std::int32_t capacity, NumberContext* ctx) {
    kit_field(ctx->capacity_words) = capacity;
    kit_field(ctx->bytes_per_number) = static_cast<std::int32_t>(number_block_size(capacity));
    kit_field(ctx->scratch_block) = allocate(scratch_slot_count, ctx->bytes_per_number, Fill::none);
    if (ctx->scratch_block != nullptr) carve_scratch_numbers(ctx);
}

DigitFormat digit_format(std::uint32_t base) {
    switch (base) {
        case 2:
        case 4:
        case 16:
        case 256:
        case 65536:
            return {base, 0, 32 / floor_log2(base)};
        default:
            break;
    }
    DigitFormat format{base, base, 1};
    if (base <= 1) return format;  // base 0: every digit is a whole 32-bit word
    // word_base becomes the largest power of base not above 2^31.
    for (std::uint32_t t = 0x80000000u / base; t >= base; t /= base) {
        format.word_base *= base;
        ++format.digits_per_word;
    }
    return format;
}

void* kit_alloc(std::int32_t count, std::int32_t size) {
    return allocate(count, size, Fill::zeros);
}

void prepare_scratch_number(NumberContext* ctx, int i) {
    BigNum number = ctx->scratch[i];
    const int slots = scratch_first_slot[i + 1] - scratch_first_slot[i];
    std::memset(number, 0,
                static_cast<std::size_t>(slots) * static_cast<std::size_t>(ctx->bytes_per_number));
    BigNumBlock::make(number, static_cast<std::uint16_t>(slots * ctx->capacity_words),
                      current_base_code(), reinterpret_cast<std::uint32_t*>(number + 1));
    kit_field(ctx->scratch_prepared) |= std::uint32_t{1} << i;
}

void kit_free(void* block) {
    storage_release(block);
}

}  // namespace bignum

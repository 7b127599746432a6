#include "context.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "storage.hpp"
#include "trace.hpp"

namespace bignum {

namespace detail {
NumberContext* current = nullptr;
}

namespace {

using detail::current;

constexpr std::int32_t io_buffer_default_size = 1024;
constexpr std::int32_t default_primality_rounds = 6;
constexpr std::int64_t max_doubled_capacity = 65535;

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
    auto* block = static_cast<unsigned char*>(ctx->scratch_block);
    for (int i = 0; i < scratch_count; ++i) {
        ctx->scratch[i] = reinterpret_cast<BigNumBlock*>(
            block + static_cast<std::size_t>(scratch_first_slot[i]) *
                        static_cast<std::size_t>(ctx->bytes_per_number));
    }
    ctx->scratch_prepared = 0;
}

// A new zeroed record, made current, with mirsys entered under the program on its trace.
// Without a record there is no trace to hold the error: it is reported as from mirsys.
NumberContext* make_current_record() {
    void* record = storage_allocate_zeroed(1, sizeof(NumberContext));
    if (record == nullptr) report_error_without_context(Routine::mirsys, error_out_of_space);
    auto* ctx = new (record) NumberContext{};
    ctx->previous = current;
    current = ctx;
    ctx->trace_depth = 0;
    ctx->trace[0] = static_cast<std::int32_t>(Routine::your_program);
    enter_routine(Routine::mirsys);
    ctx->errors_as_codes = false;
    return ctx;
}

// floor(log2(word_base)); 32 for word_base 0, standing for 2^32.
std::int32_t bits_in_word(std::uint32_t word_base) {
    if (word_base == 0) return 32;
    std::int32_t count = 0;
    for (std::uint32_t w = word_base; w > 1; w /= 2) ++count;
    return count;
}

// Words for `digits` digits of the context's digit base, or for -digits bytes when digits
// <= 0; at least 2.
std::int64_t capacity_for(std::int32_t digits, const NumberContext* ctx) {
    std::int64_t capacity;
    if (digits > 0) {
        capacity = (std::int64_t{digits} - 1) / ctx->digits_per_word + 1;
    } else {
        capacity =
            (std::int64_t{ctx->bits_per_word} - 8 * std::int64_t{digits} - 1) / ctx->bits_per_word;
    }
    return std::max<std::int64_t>(capacity, 2);
}

// The settings every context starts with, and its text buffer (error 8 when memory runs out).
void set_starting_state(NumberContext* ctx) {
    ctx->overflow_check = true;
    ctx->io_base = 10;
    ctx->error_code = 0;
    ctx->primality_rounds = default_primality_rounds;
    ctx->trace_printing = false;
    ctx->small_primes = nullptr;
    ctx->small_prime_count = 0;
    ctx->modulus = nullptr;
    ctx->converted_modulus = nullptr;
    ctx->io_buffer_size = io_buffer_default_size;
    ctx->io_buffer = static_cast<char*>(kit_alloc(ctx->io_buffer_size + 1, 1));
    if (ctx->io_buffer != nullptr) ctx->io_buffer[0] = '\0';
}

// Numbers of `capacity` words (2 * capacity + 1 below max_doubled_capacity) and the scratch
// numbers (error 8 when memory runs out).
void make_scratch_numbers(std::int64_t capacity, NumberContext* ctx) {
    ctx->capacity_words = static_cast<std::int32_t>(capacity);
    ctx->bytes_per_number = static_cast<std::int32_t>(number_block_size(capacity));
    ctx->scratch_block = allocate(scratch_slot_count, ctx->bytes_per_number, Fill::none);
    if (ctx->scratch_block != nullptr) carve_scratch_numbers(ctx);
}

}  // namespace

namespace {

// set_digit_base's fields of ctx, but the code of the word base.
void set_base_fields(NumberContext* ctx, std::uint32_t base) {
    switch (base) {
        case 2:
        case 4:
        case 16:
        case 256:
        case 65536: {
            int bits = 0;
            for (std::uint32_t b = base; b > 1; b >>= 1) ++bits;
            ctx->word_base = 0;
            ctx->digit_base = base;
            ctx->digits_per_word = 32 / bits;
            return;
        }
        default:
            break;
    }
    ctx->word_base = base;
    ctx->digit_base = base;
    ctx->digits_per_word = 1;
    if (base <= 1) return;  // base 0: every digit is a whole 32-bit word
    // word_base becomes the largest power of base not above 2^31.
    for (std::uint32_t t = 0x80000000u / base; t >= base; t /= base) {
        ctx->word_base *= base;
        ++ctx->digits_per_word;
    }
}

}  // namespace

void set_digit_base(std::uint32_t base) {
    NumberContext* ctx = require_context();
    set_base_fields(ctx, base);
    detail::current_code = word_base_code(ctx->word_base);
}

void* kit_alloc(std::int32_t count, std::int32_t size) {
    return allocate(count, size, Fill::zeros);
}

void prepare_scratch_number(NumberContext* ctx, int i) {
    BigNum number = ctx->scratch[i];
    const int slots = scratch_first_slot[i + 1] - scratch_first_slot[i];
    std::memset(number, 0,
                static_cast<std::size_t>(slots) * static_cast<std::size_t>(ctx->bytes_per_number));
    number->header = 0;
    number->room = static_cast<std::uint16_t>(slots * ctx->capacity_words);
    number->base_code = current_base_code();
    number->magnitude = reinterpret_cast<std::uint32_t*>(number + 1);
    ctx->scratch_prepared |= std::uint32_t{1} << i;
}

void kit_free(void* block) {
    storage_release(block);
}

NumberContext* mirsys(std::int32_t digits, std::uint32_t base) {
    NumberContext* ctx = make_current_record();
    if (base == 1 || base > 0x80000000u) {
        report_error(error_illegal_base);
        return ctx;  // not reached: errors are reported while the context is built
    }
    set_digit_base(base);
    ctx->bits_per_word = bits_in_word(ctx->word_base);
    const std::int64_t capacity = capacity_for(digits, ctx);
    set_starting_state(ctx);
    if (2 * capacity + 1 > max_doubled_capacity) {
        report_error(error_numbers_too_big);
        return ctx;
    }
    make_scratch_numbers(capacity, ctx);
    ctx->active = true;
    leave_routine();
    return ctx;
}

}  // namespace bignum

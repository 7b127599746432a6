// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// mirsys (kit.hpp): a context built and made current, under the routine trace; and
// set_digit_base (context.hpp).
#include <algorithm>
#include <cstdint>
#include <new>
#include <optional>

#include "context.hpp"
#include "kit_writes.hpp"
#include "storage.hpp"
#include "trace.hpp"

namespace bignum {

namespace {

using detail::current;

constexpr std::int32_t default_primality_rounds = 6;
// 2 * capacity + 1 may be at most this: capacities up to 32767 words.
constexpr std::int64_t max_doubled_capacity = 65535;

// A new zeroed record, made current, with mirsys entered under the program on its trace.
// Without a record there is no trace to hold the error: it is reported as from mirsys.
NumberContext* make_current_record() {
    // A request of GMP's refused from now on ends the process with error 8's report.
    storage_set_refusal_ending([] { report_error_and_exit(error_out_of_space); });
    void* record = storage_allocate_zeroed(1, sizeof(NumberContext));
    if (record == nullptr) report_error_without_context(Routine::mirsys, error_out_of_space);
    auto* ctx = new (record) NumberContext{};
    kit_field(ctx->previous) = current;
    current = ctx;
    kit_field(ctx->trace_depth) = 0;
    kit_field(ctx->trace)[0] = static_cast<std::int32_t>(Routine::your_program);
    enter_routine(Routine::mirsys);
    ctx->errors_as_codes = false;
    return ctx;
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
    kit_field(ctx->small_primes) = nullptr;
    kit_field(ctx->small_prime_count) = 0;
    kit_field(ctx->modulus) = nullptr;
    kit_field(ctx->converted_modulus) = nullptr;
    kit_field(ctx->check_modulus) = nullptr;
    kit_field(ctx->converted_check_modulus) = nullptr;
    ctx->io_buffer_size = io_buffer_default_size;
    kit_field(ctx->io_buffer) = static_cast<char*>(kit_alloc(ctx->io_buffer_size + 1, 1));
    if (ctx->io_buffer != nullptr) kit_field(ctx->io_buffer)[0] = '\0';
}

}  // namespace

void set_digit_base(std::uint32_t base) {
    NumberContext* ctx = require_context();
    if (!is_digit_base(base)) {
        report_error(error_illegal_base);
        return;
    }
    const DigitFormat format = digit_format(base);
    // The code first: the word base and its code change together, or not at all.
    const std::uint16_t code = code_of_word_base(format.word_base);
    kit_field(ctx->word_base) = format.word_base;
    kit_field(ctx->digit_base) = format.digit_base;
    kit_field(ctx->digits_per_word) = format.digits_per_word;
    kit_field(detail::current_code) = code;
}

void refuse_word_base_disagreement() {
    report_error_and_exit(error_illegal_parameter);
}

std::uint16_t code_of_word_base(std::uint32_t word_base) {
    const std::optional<std::uint16_t> code = word_base_code(word_base);
    if (!code) [[unlikely]] {
        report_error_and_exit(error_illegal_base);  // no room for one more word base
    }
    return *code;
}

NumberContext* mirsys(std::int32_t digits, std::uint32_t base) {
    NumberContext* ctx = make_current_record();
    // Errors are reported, never recorded, while the context is built: each ends the process.
    if (!is_digit_base(base)) report_error_and_exit(error_illegal_base);
    set_digit_base(base);
    kit_field(ctx->bits_per_word) = floor_log2(word_radix(ctx));
    const std::int64_t capacity = capacity_for(digits, ctx);
    set_starting_state(ctx);
    if (2 * capacity + 1 > max_doubled_capacity) report_error_and_exit(error_numbers_too_big);
    make_scratch_numbers(static_cast<std::int32_t>(capacity), ctx);
    kit_field(ctx->active) = true;
    leave_routine();
    return ctx;
}

}  // namespace bignum

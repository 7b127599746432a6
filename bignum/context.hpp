// NumberContext: the kit's one record of number format and shared state.
//
// Exactly one context is current for the whole process; mirsys builds a new one and makes
// it current. Earlier contexts, their buffers, scratch numbers and prime tables are never
// released: every kit routine works under the current context only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "number.hpp"

namespace bignum {

inline constexpr int trace_slots = 24;
inline constexpr int scratch_count = 19;
inline constexpr int scratch_slot_count = 23;

struct NumberContext {
    std::uint32_t word_base;          // radix of one magnitude word; 0 stands for 2^32
    std::uint32_t digit_base;         // base in which numbers are written and parsed
    std::int32_t digits_per_word;     // digit_base digits held by one word
    std::int32_t bits_per_word;       // floor(log2(word_base)); 32 when word_base is 0
    std::uint32_t word_base_pow2;     // 2^bits_per_word, 0 when word_base is 0
    std::int32_t capacity_words;      // most magnitude words a number may have
    std::int32_t trace_depth;         // nesting depth of traced routines; 0 = the program
    std::int32_t trace[trace_slots];  // routine id at each depth; trace[0] = 0
    bool overflow_check;              // results beyond capacity_words raise error 3
    bool writing_stream;              // text output goes to output_stream
    bool reading_stream;              // text input comes from input_stream
    bool active;                      // the context is completely built
    std::FILE* input_stream;
    std::FILE* output_stream;
    BigNum scratch[scratch_count];  // working numbers carved from scratch_block
    char* io_buffer;                // io_buffer_size characters plus a terminating NUL
    std::int32_t io_buffer_size;
    bool errors_as_codes;     // record errors in error_code instead of reporting them
    std::int32_t error_code;  // while non-zero every traced routine returns at once
    std::int32_t primality_rounds;
    std::uint32_t io_base;  // base of the converting text routines
    bool radix_point_output;
    bool trace_printing;            // every routine entry writes a trace line
    std::int32_t input_length;      // length of the text while instr works; 0 between calls
    std::int32_t* small_primes;     // zero-terminated, built on first use by trial division
    std::int32_t bytes_per_number;  // size of one number's storage block
    void* scratch_block;            // 23 zeroed slots of bytes_per_number

    // Modular arithmetic state of the primality test's rounds.
    BigNum modulus;
    std::uint32_t modulus_inverse_word;
    bool montgomery_form;

    // The context that was current before this one: keeps every context reachable until
    // the process ends, as nothing ever releases one.
    NumberContext* previous;
};

namespace detail {
extern NumberContext* current;  // set by mirsys only
}

// The current context; none before the first mirsys.
inline NumberContext* current_context() {
    return detail::current;
}

// mirsys(digits, base): builds a context for numbers of `digits` digits of `base` (digits <= 0
// means -digits bytes) and makes it current. Refuses base 1 and bases above 2^31 (error 6)
// and capacities above 32767 words (error 14); error 8 when memory runs out, reported from
// mirsys in either error mode when the record itself cannot be allocated.
NumberContext* mirsys(std::int32_t digits, std::uint32_t base);

// set_digit_base(base): sets word_base, digit_base and digits_per_word of the current
// context, nothing else. Untraced; raises no error.
void set_digit_base(std::uint32_t base);

// kit_alloc(count, size): a zero-filled block of count * size bytes, or none. With error_code
// set, none; out of memory: error 8 (without a context, none and no error).
void* kit_alloc(std::int32_t count, std::int32_t size);

// Releases a block from kit_alloc.
void kit_free(void* block);

// The radix of one word as a 64-bit value (2^32 when word_base is 0).
inline std::uint64_t word_radix(const NumberContext* ctx) {
    return ctx->word_base == 0 ? (std::uint64_t{1} << 32) : ctx->word_base;
}

}  // namespace bignum

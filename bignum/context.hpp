// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// NumberContext: the kit's one record of number format and shared state.
//
// Exactly one context is current for the whole process; mirsys builds a new one and makes
// it current. Earlier contexts, their buffers, scratch numbers and prime tables are never
// released: every kit routine works under the current context only.
#pragma once

#include <cassert>
#include <cstdint>

#include "kit.hpp"
#include "sealed.hpp"
#include "word_base.hpp"

namespace bignum {

namespace kernel {
struct Modulus;  // a modulus in GMP's form, defined by the bridge
}

inline constexpr int trace_slots = 24;

// The scratch numbers: 19 working numbers carved from one block of 23 slots of one number's
// size each. scratch_first_slot[i] is the first slot of number i; a number that spans two
// slots is double length, with room for 2 * capacity_words words (its recorded room; the
// slots hold a few words more).
//
// The block is allocated unfilled, and a number's slots are written only when the number is
// first used: scratch_number (below) prepares it then (its slots zeroed, its header, room and
// magnitude pointer written) and marks it in scratch_prepared. Most flows use a few scratch
// numbers or none, so the rest of the block is never written, nor its pages touched. Every
// prepared scratch number follows the representation rule (number.hpp); an unprepared one is
// reachable through no path but scratch_number, which prepares it first.
inline constexpr int scratch_count = 19;
inline constexpr int scratch_slot_count = 23;
inline constexpr int scratch_first_slot[scratch_count + 1] = {
    0, 2, 3, 4, 5, 6, 8, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, scratch_slot_count};

constexpr bool is_double_length_scratch(int i) {
    return scratch_first_slot[i + 1] - scratch_first_slot[i] == 2;
}

// The role of each scratch number: its index, under a name. Every use claims its number with
// a ScratchClaim (scratch.hpp), which hands it over at zero (prepared on its first claim) and
// leaves it at zero on release, so every prepared scratch number is zero between calls. Each
// role has a number of its own (checked below), and every build refuses a second claim of a
// claimed number. A role is one of the names below: no plain int converts to one.
enum class ScratchRole : int {};

constexpr int index_of(ScratchRole role) {
    return static_cast<int>(role);
}

inline constexpr ScratchRole scratch_denominator{0};     // instr: a fraction's denominator
inline constexpr ScratchRole scratch_quotient{1};        // trial_division: x div p
inline constexpr ScratchRole scratch_first_operand{2};   // Operand: a first operand rebuilt
inline constexpr ScratchRole scratch_second_operand{3};  // Operand: its second operand rebuilt
inline constexpr ScratchRole scratch_converted{4};  // cbase: the words rebuilt in the new word base
inline constexpr ScratchRole scratch_parsed{5};     // instr, cinstr: the text parsed
inline constexpr ScratchRole scratch_result{6};     // ResultWords: any result that may not fit
inline constexpr ScratchRole scratch_replaced_modulus{7};  // powltr: the modulus m replaced
inline constexpr ScratchRole scratch_one{8};               // isprime: 1
inline constexpr ScratchRole scratch_x_minus_1{9};         // isprime: x - 1
inline constexpr ScratchRole scratch_odd_part{10};         // isprime: d, odd, with x - 1 = 2^s * d
inline constexpr ScratchRole scratch_witness{11};          // isprime: the round's power of its base
// No routine claims the last seven: the layout of 19 numbers in 23 slots is the record's whole
// (its scratch array and the block's size are read by index alone where the layout is walked,
// the tests of the context), so they keep their places, and a role is added in one of them.
inline constexpr ScratchRole scratch_spare_12{12};
inline constexpr ScratchRole scratch_spare_13{13};
inline constexpr ScratchRole scratch_spare_14{14};
inline constexpr ScratchRole scratch_spare_15{15};
inline constexpr ScratchRole scratch_spare_16{16};
inline constexpr ScratchRole scratch_spare_17{17};
inline constexpr ScratchRole scratch_spare_18{18};

inline constexpr ScratchRole scratch_roles[] = {
    scratch_denominator, scratch_quotient,  scratch_first_operand, scratch_second_operand,
    scratch_converted,   scratch_parsed,    scratch_result,        scratch_replaced_modulus,
    scratch_one,         scratch_x_minus_1, scratch_odd_part,      scratch_witness,
    scratch_spare_12,    scratch_spare_13,  scratch_spare_14,      scratch_spare_15,
    scratch_spare_16,    scratch_spare_17,  scratch_spare_18};

// Whether every scratch number has a role, and no two roles share a number.
constexpr bool scratch_roles_are_distinct() {
    std::uint32_t seen = 0;
    for (const ScratchRole role : scratch_roles) {
        const std::uint32_t bit = std::uint32_t{1} << index_of(role);
        if (index_of(role) >= scratch_count || (seen & bit) != 0) return false;
        seen |= bit;
    }
    return seen == (std::uint32_t{1} << scratch_count) - 1;
}

static_assert(scratch_count <= 32);  // a claim, or a preparation, is one bit of a 32-bit word
static_assert(scratch_roles_are_distinct(),
              "a scratch number without a role, or two roles share one");
static_assert(is_double_length_scratch(index_of(scratch_denominator)) &&
              is_double_length_scratch(index_of(scratch_parsed)) &&
              is_double_length_scratch(index_of(scratch_result)));

// The record's fields are of two kinds. The settings (errors_as_codes, error_code, io_base,
// io_buffer_size, primality_rounds, overflow_check, trace_printing) are a caller's to set, as
// plain fields; each routine checks the value it reads (kit.hpp). Every other field is the
// kit's own state: any code reads it, only the kit writes it (a Sealed field, sealed.hpp,
// written through KitWrites, kit_writes.hpp, which only the kit's files include).
struct KitWrites;

struct NumberContext {
    template <class T, class Read = const T&>
    using KitOnly = Sealed<T, KitWrites, Read>;

    KitOnly<std::uint32_t> word_base;       // radix of one magnitude word; 0 stands for 2^32
    KitOnly<std::uint32_t> digit_base;      // base in which numbers are written and parsed
    KitOnly<std::int32_t> digits_per_word;  // digit_base digits held by one word
    // floor(log2) of the word base mirsys made the context in (32 for 2^32), by which it
    // sized a capacity given in bytes; set_digit_base leaves it as it was.
    KitOnly<std::int32_t> bits_per_word;
    KitOnly<std::int32_t> capacity_words;  // most magnitude words a number may have
    KitOnly<std::int32_t> trace_depth;     // nesting depth of traced routines; 0 = the program
    KitOnly<std::int32_t[trace_slots], const std::int32_t*>
        trace;             // routine id at each depth; trace[0] = 0
    bool overflow_check;   // results beyond capacity_words raise error 3
    KitOnly<bool> active;  // the context is completely built
    // Working numbers in scratch_block: each handle is the start of the number's first slot,
    // whose contents mean nothing until it is prepared. Read them with scratch_number only.
    KitOnly<BigNum> scratch[scratch_count];
    KitOnly<char*, const char*> io_buffer;  // io_buffer_size characters plus a terminating NUL
    std::int32_t io_buffer_size;
    bool errors_as_codes;     // record errors in error_code instead of reporting them
    std::int32_t error_code;  // while non-zero every traced routine returns at once
    std::int32_t primality_rounds;
    std::uint32_t io_base;  // base of the converting text routines
    bool trace_printing;    // every routine entry writes a trace line
    // The primes of the last gprime, ascending, then a 0: none until trial division or a
    // caller builds it. Trial division rebuilds it with gprime(1000) unless it holds exactly
    // the 168 primes below 1000, so a caller's table never changes a verdict.
    KitOnly<std::int32_t*, const std::int32_t*> small_primes;
    KitOnly<std::int32_t> small_prime_count;  // entries of small_primes before its 0
    KitOnly<std::int32_t> bytes_per_number;   // size of one number's storage block
    KitOnly<void*> scratch_block;  // 23 slots of bytes_per_number, written as they are used
    // Bit i set once scratch[i] is prepared (see scratch_number); never cleared.
    KitOnly<std::uint32_t> scratch_prepared;
    // Bit i set while scratch[i] is claimed (scratch.hpp).
    KitOnly<std::uint32_t> scratch_claims;

    // The modulus of the primality test's rounds, set by prepare_monty: its words, and the
    // same value in GMP's form, converted once per modulus.
    KitOnly<BigNum> modulus;
    KitOnly<kernel::Modulus*> converted_modulus;
    // isprime's own modulus, in the same two forms, which its rounds are handed: a check never
    // touches the two above, so the modulus a caller set is the one in use after it, and a
    // check of the same x again finds its modulus converted.
    KitOnly<BigNum> check_modulus;
    KitOnly<kernel::Modulus*> converted_check_modulus;

    // The context that was current before this one: keeps every context reachable until
    // the process ends, as nothing ever releases one.
    KitOnly<NumberContext*> previous;
};

namespace detail {
inline NumberContext* current = nullptr;  // set by mirsys only
}

// The current context; none before the first mirsys.
inline NumberContext* current_context() {
    return detail::current;
}

// How the digits of one base sit in words.
struct DigitFormat {
    std::uint32_t digit_base;
    std::uint32_t word_base;       // 0 stands for 2^32
    std::int32_t digits_per_word;  // digit_base digits held by one word
};

// digit_format(base): for base 2, 4, 16, 256 or 65536, word base 2^32 (0) and the digits of
// 32 bits; for base 0, word base 2^32 and one digit a word; for any other base, the largest
// power of it not above 2^31, and its exponent. Reads no context.
DigitFormat digit_format(std::uint32_t base);

// Whether the kit holds numbers in digit base `base`: every base but 1 (no digit but 0) and
// the bases above 2^31 (no room for two digits in a word); 0 stands for 2^32, a digit a word.
constexpr bool is_digit_base(std::uint32_t base) {
    return base != 1 && base <= 0x80000000u;
}

// set_digit_base(base): sets word_base, digit_base and digits_per_word of the current
// context to digit_format(base), nothing else but the code of the word base (current_code,
// that the numbers it writes take). Untraced: its errors are reported under its caller. With
// no context, error 18 and the process ends; a base the kit does not hold (is_digit_base) is
// error 6, the context left as it was; a word base beyond the process's 65536 is error 6 and
// the process ends (see code_of_word_base). (In mirsys.cpp.)
void set_digit_base(std::uint32_t base);

// The code of `word_base` (word_base_code); beyond the process's 65536 word bases, error 6 from
// the routine in progress, and the process ends. (In mirsys.cpp.)
std::uint16_t code_of_word_base(std::uint32_t word_base);

// The text buffer every context starts with: io_buffer_size characters, and a NUL.
inline constexpr std::int32_t io_buffer_default_size = 1024;

// io_buffer_size, a caller's setting, as the text routines read it: from 0 (or below, which
// reads as 0: no character fits, so that every line and every digit is error 17) up to the
// io_buffer_default_size characters of the buffer every context makes. Beyond that buffer it
// raises error 17 and returns false: the call that reads it is refused before it reads or
// writes a character.
inline bool io_buffer_size_fits(const NumberContext* ctx) {
    if (ctx->io_buffer_size <= io_buffer_default_size) [[likely]]
        return true;
    report_error(error_io_buffer_overflow);
    return false;
}

// make_scratch_numbers(capacity, ctx): sets capacity_words and bytes_per_number of ctx for
// numbers of `capacity` words (mirsys allows up to 32767), allocates scratch_block unfilled
// and carves the scratch numbers' handles from it (error 8 when memory runs out).
void make_scratch_numbers(std::int32_t capacity, NumberContext* ctx);

// Prepares scratch[i] of ctx: zeroes its slots and writes its header (0), its room and its
// magnitude pointer, and marks it prepared. Called by scratch_number only.
void prepare_scratch_number(NumberContext* ctx, int i);

// Scratch number i of ctx (0 <= i < scratch_count), prepared on its first use: zero over all
// of its slots then, and as its last use left it after. The one way to reach a scratch
// number; it costs one test of a bit once the number is prepared.
inline BigNum scratch_number(NumberContext* ctx, int i) {
    if ((ctx->scratch_prepared & (std::uint32_t{1} << i)) == 0) [[unlikely]] {
        prepare_scratch_number(ctx, i);
    }
    return ctx->scratch[i];
}

// The scratch number of `role` in ctx, as scratch_number above.
inline BigNum scratch_number(NumberContext* ctx, ScratchRole role) {
    return scratch_number(ctx, index_of(role));
}

// kit_alloc(count, size): a zero-filled block of count * size bytes, or none. With error_code
// set, none; out of memory: error 8 (without a context, none and no error).
void* kit_alloc(std::int32_t count, std::int32_t size);

// Releases a block from kit_alloc.
void kit_free(void* block);

// The current word base is held twice: as the current context's word_base and as the code
// of the registry's current word base (word_base.hpp). Both are set by set_digit_base alone,
// together (no other code can write the context's, a field only the kit sets). The kit reads
// the word base only through word_radix below, which checks in every build that the two
// agree, and the code through current_base_code().
inline bool word_base_agrees(const NumberContext* ctx) {
    return ctx != current_context() || ctx->word_base == current_word_base();
}

// Reports a context whose word base is not the registry's (see above): a kit fault, reported
// as error 7 from the routine in progress; the process ends. (In mirsys.cpp, beside
// set_digit_base, which sets both.)
[[noreturn]] void refuse_word_base_disagreement();

// The radix of one word of ctx as a 64-bit value (2^32 when word_base is 0), once the two
// holders of the current word base are found to agree.
inline std::uint64_t word_radix(const NumberContext* ctx) {
    if (!word_base_agrees(ctx)) [[unlikely]] {
        refuse_word_base_disagreement();
    }
    return radix_of_word_base(ctx->word_base);
}

}  // namespace bignum

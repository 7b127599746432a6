// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "bignum/arith.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "calls.hpp"
#include "capacity.hpp"
#include "child.hpp"
#include "failure.hpp"
#include "leave_out.hpp"
#include "numbers.hpp"
#include "outcome.hpp"
#include "rules.hpp"
#include "values.hpp"

namespace kit_calls {

// Drives mirsys, mirvar and freenum with arguments taken from the program, and compares what they
// leave behind with a prediction worked out beforehand. A call of run_mirsys puts a new current
// context in place, whose capacity later decides the room of the numbers run_mirvar makes. A base
// or capacity that mirsys must refuse is announced through expected_exit_error before the call,
// since control is then not expected back. run_mirvar and run_freenum share the slots table and go
// through run_call, as the calls on numbers elsewhere do.
void run_mirsys(Program& program) {
    static constexpr std::int32_t sizes[16] = {150, 400, 5000, 0,  1,  9,   10,     19,
                                               20,  40,  100,  -4, -8, -64, 294903, 294904};
    static constexpr std::uint32_t bases[16] = {
        10, 0x80000000u, 2, 3, 7, 16, 36, 60, 256, 65536, 46341, 1000000000, 0, 1, 0x80000001u, 5};
    // A byte below 224 picks one of the 16 table entries, 14 byte values for each: 200 gives entry
    // 8, which is 20 digits. From 224 up, a signed 16-bit size is read instead.
    const std::uint8_t size_choice = program.byte();
    const std::int32_t digits = size_choice < 224 ? sizes[size_choice % 16]
                                                  : static_cast<std::int16_t>(program.half_word());
    const std::uint8_t base_choice = program.byte();
    const std::uint32_t base = base_choice < 224 ? bases[base_choice % 16] : program.word();
    // Tested after the arguments are read, so a skipped call consumes the same part of the program
    // as one that is made.
    if (contexts_built == most_contexts) return;
    ++contexts_built;

    if (!held_base(base)) {
        expected_exit_error = error_illegal_base;
        mirsys(digits, base);
        fail("mirsys returned after refusing a base");
    }
    const DigitBase digit_base = digit_base_of(base);
    // A word_base of 0 stands for words that use all 32 bits. Otherwise the loop takes the base-2
    // logarithm rounded down: 1000000000 can be halved 29 times before it reaches 1, so 29 bits.
    int bits = 32;
    if (digit_base.word_base != 0) {
        bits = 0;
        for (std::uint32_t w = digit_base.word_base; w > 1; w /= 2) ++bits;
    }
    const std::int64_t capacity = capacity_for(digits, base);
    const bool too_big = capacity > most_capacity;
    // Digit bases from 61 to 256 have no text form of their own: mirsys may refuse them.
    if (base > 60 && base <= 256) expected_exit_error = error_illegal_base;
    // Comes second on purpose of order: when both refusals apply, the capacity error is the one
    // expected.
    if (too_big) expected_exit_error = error_numbers_too_big;
    NumberContext* made = mirsys(digits, base);
    check(!too_big, "mirsys returned after refusing a capacity");
    // Cleared as soon as mirsys has returned, so that the expectation does not carry over to later
    // calls.
    expected_exit_error = 0;
    check(made != nullptr && made == current_context(), "mirsys made no current context");
    check(made->word_base == digit_base.word_base && made->digit_base == base &&
              made->digits_per_word == digit_base.digits_per_word,
          "mirsys set another word base");
    check(made->bits_per_word == bits, "mirsys set other bits per word");
    check(made->capacity_words == capacity, "mirsys set another capacity");
    check(made->active && made->overflow_check && made->error_code == 0 && made->trace_depth == 0 &&
              made->io_base == 10 && made->small_primes == nullptr,
          "mirsys left another starting state");
    made->errors_as_codes = true;
    // Nothing has been prepared in the new context, so run_nres_modmult expects error_no_modulus
    // until a modulus is set.
    modulus_state = ModulusState::none;
    count_kept_context();
}

void run_mirvar(Program& program) {
    const int z = program.number();
    const std::int32_t initial = program.integer();
    freenum(slots[z].number);
    // Emptied before mirvar runs, so the slot never keeps the pointer just freed.
    slots[z] = Slot{};
    BigNum made = nullptr;
    run_call({}, accepted(), [&] { made = mirvar(initial); });
    check(made != nullptr, "mirvar made no number");
    // The room is recorded per slot, because a later mirsys can change the context's capacity
    // while this number keeps its own.
    slots[z] = Slot{made, ctx()->capacity_words};
    check_result(slots[z], integer(initial));
}

void run_freenum(Program& program) {
    const int z = program.number();
    const BigNum released = slots[z].number;
    // The pointer was copied out first; emptying the slot here leaves it without a reference to
    // the released number.
    slots[z] = Slot{};
    run_call({}, accepted(), [&] { freenum(released); });
}

}  // namespace kit_calls

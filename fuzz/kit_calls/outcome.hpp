// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// What a call may answer, and the check of what it answered: the error or the acceptance the
// model allows, the numbers given and not given, and the context as every call leaves it.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "bignum/context.hpp"
#include "failure.hpp"
#include "numbers.hpp"

namespace kit_calls {

struct Outcome {
    bool accept = false;  // the call may be accepted
    unsigned errors = 0;  // bit n: the call may be refused with error n
};

inline Outcome accepted() {
    return Outcome{true, 0};
}
inline Outcome refused(int error) {
    return Outcome{false, 1u << error};
}
// Accepted or refused with error 3: where the kit's documented rules leave the choice.
inline Outcome accepted_or_overflow() {
    return Outcome{true, 1u << error_overflow};
}

// The fields of the context that a caller may set (run_set_digit_base, run_set_field), as
// every call leaves them.
struct Settings {
    std::uint32_t digit_base, word_base;
    std::int32_t digits_per_word, io_buffer_size, primality_rounds;
    std::uint32_t io_base;
    bool overflow_check;
    bool operator==(const Settings&) const = default;
};
Settings settings(const NumberContext* c);

// The context after a call: the one current before it, with the settings it had, as every
// call leaves it; the scratch numbers are at zero between calls.
void check_context(NumberContext* expected_context, const Settings& before);

// What a refused call leaves as it was besides the numbers: every field of the context, but
// for the scratch numbers prepared (each is prepared on its first use, zero either way), the
// characters of the text buffer (the last line read, which nothing relies on) and the trace
// above its depth; the word bases that have a code, and the current one's; the modulus a
// caller set and isprime's, their words and converted forms; the prime table.
struct KitState {
    std::vector<std::uint64_t> fields;  // the context's, in their order in the record
    std::vector<std::uint32_t> modulus, check_modulus;  // header, base code, words; or empty
    std::vector<std::int32_t> small_primes;             // with the closing 0; or empty
    int coded_word_bases;
    std::uint16_t current_code;
    bool operator==(const KitState&) const = default;
};
KitState kit_state(const NumberContext* c);

// Runs `call` on the numbers `given` (slot indexes, the same one maybe more than once) and
// checks the error against `expected`, the numbers given after a refusal, the others always
// and the context. Returns whether the call was accepted; the recorded error is cleared.
template <typename Call>
bool run_call(std::initializer_list<int> given, Outcome expected, Call call) {
    NumberContext* c = ctx();
    const Settings settings_before = settings(c);
    std::vector<std::uint32_t> before[slot_count];
    bool is_given[slot_count] = {};
    for (const int i : given) is_given[i] = true;
    for (int i = 0; i < slot_count; ++i) {
        if (slots[i].number == nullptr) continue;
        before[i] = is_given[i] ? snapshot(slots[i]) : light_snapshot(slots[i]);
    }
    check(c->error_code == 0, "an error is recorded before a call");
    const KitState kit_before = kit_state(c);
    call();
    check_context(c, settings_before);
    const int error = c->error_code;
    c->error_code = 0;
    if (error != 0) {
        check(kit_state(c) == kit_before,
              "a refused call changed the context, the word bases' codes, a modulus or the table");
    }
    if (error == 0) {
        if (!expected.accept)
            fail("the call is accepted where it must be refused, error mask",
                 static_cast<int>(expected.errors));
    } else if (error < 0 || error >= 32 || (expected.errors & (1u << error)) == 0) {
        fail(expected.accept ? "the call is refused where it must be accepted, error"
                             : "the call is refused with another error",
             error);
    }
    for (int i = 0; i < slot_count; ++i) {
        if (slots[i].number == nullptr) continue;
        if (is_given[i] && error == 0) continue;
        const auto now = is_given[i] ? snapshot(slots[i]) : light_snapshot(slots[i]);
        check(now == before[i], is_given[i] ? "a refused call changed a number it was given"
                                            : "a call changed a number it was not given");
    }
    return error == 0;
}

// Runs `call` with overflow checking `checking`, and gives the caller's setting back.
template <typename Call>
void with_overflow_check(bool checking, Call call) {
    const bool caller = ctx()->overflow_check;
    ctx()->overflow_check = checking;
    call();
    ctx()->overflow_check = caller;
}

}  // namespace kit_calls

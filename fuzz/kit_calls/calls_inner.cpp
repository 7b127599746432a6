// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <algorithm>

#include "bignum/arith.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "calls.hpp"
#include "failure.hpp"
#include "leave_out.hpp"
#include "numbers.hpp"
#include "outcome.hpp"
#include "rules.hpp"
#include "values.hpp"

namespace kit_calls {

// putdig(n, x, p), with overflow checking on or off.
void run_putdig(Program& program, bool checking) {
    const std::int32_t n = program.integer();
    const int x = program.number();
    const std::int32_t p = program.integer();
    Value v[1];
    // Without overflow checking the result may grow to twice the capacity, so x must offer that
    // much room.
    if (!readable({x}, v) || !writable(x, checking ? 0 : 2 * ctx()->capacity_words)) return;
    if (leave_out_putdig_fraction && v[0].is_fraction()) return;
    NumberContext* c = ctx();
    const std::uint32_t base = c->digit_base;
    if (base == 0) return;  // its digits are whole words, beyond a machine integer
    const int per_word = digit_base_of(base).digits_per_word;
    const int limit = checking ? c->capacity_words : 2 * c->capacity_words;
    Outcome outcome = accepted();
    mpz_class value;
    // Positions count from 1 at the lowest digit, and a digit must lie in 0 to base - 1: in base
    // 10, n = 10 is refused. Testing n < 0 first keeps the unsigned cast from seeing a negative
    // number.
    if (p < 1 || n < 0 || static_cast<std::uint32_t>(n) >= base) {
        outcome = refused(error_illegal_parameter);
    } else if ((p - 1) / per_word >= std::min(limit, slots[x].room)) {
        // Digit p lies in word (p - 1) / per_word, counted from 0. With 9 digits per word, p = 10
        // falls in word 1 and so needs two words; a limit or room of 1 is refused.
        outcome = refused(error_overflow);
    } else if (!v[0].is_fraction()) {
        const mpz_class weight = power(base, p - 1);
        mpz_class magnitude = abs(v[0].numerator);
        const mpz_class old_digit = magnitude / weight % base;
        // The digit is replaced in the magnitude by adding the difference at its weight. Setting
        // digit 2 of 523 to 7 in base 10 adds (7 - 2) * 10 and gives 573; -523 becomes -573 once
        // the sign is put back.
        magnitude += (n - old_digit) * weight;
        value = v[0].numerator < 0 ? -magnitude : magnitude;
        // x may already be longer than the limit before the call, and then either answer is
        // allowed.
        if (words_now(x, v[0]) > limit) outcome = accepted_or_overflow();
    }
    // A fraction skips the arithmetic above and leaves value at 0, so its outcome has to be
    // settled here.
    refuse_fractions(&outcome, {&v[0]});
    other_base_rule(&outcome, {x}, v);
    const bool ok = run_call({x}, outcome, [&] {
        // The call must run under the same overflow setting that limit was computed for.
        with_overflow_check(checking, [&] { putdig(n, slots[x].number, p); });
    });
    if (ok) check_result(slots[x], integer(value));
}

// fpack(numerator, denominator, result), with overflow checking on or off.
void run_fpack(Program& program, bool checking) {
    const int a = program.number();
    const int d = program.number();
    const int z = program.number();
    Value v[2];
    if (!readable({a, d}, v) || !writable(z)) return;
    if (leave_out_fpack_fraction && (v[0].is_fraction() || v[1].is_fraction())) return;
    if (leave_out_fpack_sign && v[1].numerator < 0) return;
    NumberContext* c = ctx();
    Outcome outcome = accepted();
    Value value;
    // Tested first, so that a fraction is only formed from a nonzero denominator.
    if (v[1].numerator == 0) {
        outcome = refused(error_fraction_overflow);
    } else {
        // Numerator and denominator of magnitude 1 count as no words.
        const int numerator_words =
            abs(v[0].numerator) == 1 ? 0 : words_in_radix(v[0].numerator, radix());
        const int denominator_words =
            abs(v[1].numerator) == 1 ? 0 : words_in_radix(v[1].numerator, radix());
        // Counts the words of the operands as given, while the room test further down measures the
        // resulting value.
        const int total = numerator_words + denominator_words;
        value = fpack_value(v[0].numerator, v[1].numerator);
        // With a capacity of 10 words, a total of 11 is refused only while checking is on; a total
        // of 21 is refused either way.
        if (total > c->capacity_words && (checking || total > 2 * c->capacity_words)) {
            outcome = refused(error_fraction_overflow);
        } else if (value_words(value, radix()) > slots[z].room) {
            outcome = refused(error_fraction_overflow);
            // errors is a set of bits, one for each permitted error: when only z's room is too
            // small, either of the two errors will do.
            outcome.errors |= 1u << error_overflow;
        }
    }
    refuse_fractions(&outcome, {&v[0], &v[1]});  // rule fpack-fraction
    other_base_rule(&outcome, {a, d}, v);
    const bool ok = run_call({a, d, z}, outcome, [&] {
        with_overflow_check(checking,
                            [&] { fpack(slots[a].number, slots[d].number, slots[z].number); });
    });
    // z is compared only after an accepted call; value is not a prediction for a refused one.
    if (ok) check_result(slots[z], value);
}

}  // namespace kit_calls

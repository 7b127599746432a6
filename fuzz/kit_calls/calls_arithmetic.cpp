// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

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

// add and subtract: z = x + y or x - y.
void run_add(Program& program, bool subtracting) {
    const int x = program.number();
    const int y = program.number();
    const int z = program.number();
    // readable fills v with the operands' values before the call. The answer is worked out from v
    // alone, because z may be the same slot as x or y and the call then overwrites an operand.
    Value v[2];
    if (!readable({x, y}, v) || !writable(z)) return;
    Outcome outcome = accepted();
    mpz_class sum;
    if (v[0].is_fraction() || v[1].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else {
        sum = v[0].numerator + (subtracting ? -v[1].numerator : v[1].numerator);
        // Only the sum's length counts, not the operands'. In radix 10^9, 999999999 + 1 takes two
        // words and is refused by a z with room for one, while 10^9 - 1 fits there although x has
        // two words.
        if (!fits(z, words_in_radix(sum, radix()))) outcome = refused(error_overflow);
    }
    // Comes after the arithmetic verdict and before the call, because it takes the outcome by
    // address and may still change what run_call is to expect.
    other_base_rule(&outcome, {x, y}, v);
    const bool ok = run_call({x, y, z}, outcome, [&] {
        if (subtracting) {
            subtract(slots[x].number, slots[y].number, slots[z].number);
        } else {
            add(slots[x].number, slots[y].number, slots[z].number);
        }
    });
    if (ok) check_result(slots[z], integer(sum));
}

// z = x * y. The zero case is decided first, so 0 times a fraction is accepted; a fraction times
// anything but zero is refused.
void run_multiply(Program& program) {
    const int x = program.number();
    const int y = program.number();
    const int z = program.number();
    Value v[2];
    if (!readable({x, y}, v) || !writable(z)) return;
    Outcome outcome = accepted();
    const mpz_class product = v[0].numerator * v[1].numerator;
    if (v[0].numerator == 0 || v[1].numerator == 0) {
        // 0 * y = x * 0 = 0, whatever the other operand holds
    } else if (v[0].is_fraction() || v[1].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else {
        // A product takes as many words as both operands together, or one fewer. In radix 10^9,
        // 10^18 * 10^9 has 3 + 2 = 5 operand words but a product of 4. A capacity of 4 refuses it;
        // with a capacity of 5 and a z with room for 4, either answer passes.
        const int operand_words = numerator_words_now(x, v[0]) + numerator_words_now(y, v[1]);
        if (operand_words > ctx()->capacity_words ||
            words_in_radix(product, radix()) > slots[z].room) {
            outcome = refused(error_overflow);
        } else if (operand_words > slots[z].room) {
            // The capacity's test of the operands' words may stand for the room's as well.
            outcome = accepted_or_overflow();
        }
    }
    other_base_rule(&outcome, {x, y}, v, v[0].numerator == 0 || v[1].numerator == 0);
    const bool ok = run_call({x, y, z}, outcome,
                             [&] { multiply(slots[x].number, slots[y].number, slots[z].number); });
    if (ok) check_result(slots[z], integer(product));
}

// divide(x, y, z): z = trunc(x / y), x = the remainder (or the quotient when z is x).
void run_divide(Program& program) {
    const int x = program.number();
    const int y = program.number();
    const int z = program.number();
    Value v[2];
    // x is an operand and also receives the remainder, so it must be writable as well as readable.
    if (!readable({x, y}, v) || !writable(x) || !writable(z)) return;
    Outcome outcome = accepted();
    mpz_class quotient;
    mpz_class remainder;
    // The order of these tests decides which error is expected: one slot given as both x and y is
    // an illegal parameter even when it holds zero or a fraction, and a fraction over zero is
    // reported as a fraction.
    if (x == y) {
        outcome = refused(error_illegal_parameter);
    } else if (v[0].is_fraction() || v[1].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else if (v[1].numerator == 0) {
        outcome = refused(error_division_by_zero);
    } else {
        // Truncation is toward zero and the remainder takes the dividend's sign: -7 / 2 gives
        // quotient -3 and remainder -1.
        mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), v[0].numerator.get_mpz_t(),
                    v[1].numerator.get_mpz_t());
        const int quotient_words = words_in_radix(quotient, radix());
        // When z is x the slot ends up holding the quotient and the remainder is stored nowhere,
        // so its length cannot matter.
        const int remainder_words = z == x ? 0 : words_in_radix(remainder, radix());
        if (quotient_words > slots[z].room) {
            outcome = refused(error_overflow);
        } else if (quotient_words > ctx()->capacity_words ||
                   remainder_words > ctx()->capacity_words) {
            outcome = accepted_or_overflow();  // divide has no capacity test of its own
        }
    }
    other_base_rule(&outcome, {x, y}, v);
    const bool ok = run_call({x, y, z}, outcome,
                             [&] { divide(slots[x].number, slots[y].number, slots[z].number); });
    if (!ok) return;
    if (z != x) check_result(slots[x], integer(remainder));
    check_result(slots[z], integer(quotient));
}

// z = gcd(x, y), with the word count of z as the value returned. The two operands are not treated
// alike: gcd(-3/4, 0) is accepted as 3/4, but gcd(0, 3/4) is refused.
void run_egcd(Program& program) {
    const int x = program.number();
    const int y = program.number();
    const int z = program.number();
    Value v[2];
    if (!readable({x, y}, v) || !writable(z)) return;
    Outcome outcome = accepted();
    Value gcd;
    int words = 0;
    if (v[1].numerator == 0 && !v[1].is_fraction()) {
        // gcd(x, 0) = |x|, a fraction included
        gcd = v[0];
        // The whole value was copied first, so a fraction keeps its denominator and only the sign
        // is dropped.
        gcd.numerator = abs(gcd.numerator);
        words = words_now(x, v[0]);
    } else if (v[0].is_fraction() || v[1].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else {
        mpz_gcd(gcd.numerator.get_mpz_t(), v[0].numerator.get_mpz_t(), v[1].numerator.get_mpz_t());
        words = words_in_radix(gcd.numerator, radix());
    }
    if (outcome.accept && words > slots[z].room) {
        outcome = refused(error_overflow);
    } else if (outcome.accept && words > ctx()->capacity_words) {
        outcome = accepted_or_overflow();  // egcd has no capacity test of its own
    }
    other_base_rule(&outcome, {x, y}, v);
    // Neither a word count nor the 0 of a refusal can equal -1, so the check below fails unless
    // the call has set it.
    int returned = -1;
    const bool ok = run_call({x, y, z}, outcome, [&] {
        returned = egcd(slots[x].number, slots[y].number, slots[z].number);
    });
    check(returned == (ok ? words : 0), "egcd returned another word count");
    if (ok) check_result(slots[z], gcd);
}

// z = x * k. Unlike in multiply, a fraction is refused even when the other factor is zero.
void run_premult(Program& program) {
    const int x = program.number();
    const std::int32_t k = program.integer();
    const int z = program.number();
    Value v[1];
    if (!readable({x}, v) || !writable(z)) return;
    Outcome outcome = accepted();
    const mpz_class product = v[0].numerator * k;
    if (v[0].is_fraction()) {
        // A nonzero product must pass two separate limits: x's own words against the current
        // capacity, and the product's words against the room of z.
        outcome = refused(error_fraction_operand);
    } else if (product != 0 && (numerator_words_now(x, v[0]) > ctx()->capacity_words ||
                                !fits(z, words_in_radix(product, radix())))) {
        outcome = refused(error_overflow);
    }
    // x * 0 = 0 * k = 0 whatever x's length: x is not read then, in any base.
    if (product != 0) other_base_rule(&outcome, {x}, v);
    const bool ok =
        run_call({x, z}, outcome, [&] { premult(slots[x].number, k, slots[z].number); });
    if (ok) check_result(slots[z], integer(product));
}

// z = trunc(x / n), with the remainder returned instead of stored, so x changes only when z is the
// same slot.
void run_subdiv(Program& program) {
    const int x = program.number();
    const std::int32_t n = program.integer();
    const int z = program.number();
    Value v[1];
    if (!readable({x}, v) || !writable(z)) return;
    Outcome outcome = accepted();
    mpz_class quotient;
    mpz_class remainder;
    if (v[0].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else if (n == 0) {
        outcome = refused(error_division_by_zero);
    } else {
        const mpz_class divisor = n;
        mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), v[0].numerator.get_mpz_t(),
                    divisor.get_mpz_t());
        const int words = words_in_radix(quotient, radix());
        if (words > slots[z].room) {
            outcome = refused(error_overflow);
        } else if (words > ctx()->capacity_words) {
            outcome = accepted_or_overflow();  // subdiv has no capacity test of its own
        }
    }
    other_base_rule(&outcome, {x}, v);
    std::int32_t returned = -1;
    const bool ok =
        run_call({x, z}, outcome, [&] { returned = subdiv(slots[x].number, n, slots[z].number); });
    // The remainder is smaller in size than n, so it fits 32 bits, and it carries x's sign: -7 by
    // 2 must return -1 and leave -3 in z. A refused call must return 0.
    check(returned == (ok ? remainder.get_si() : 0), "subdiv returned another remainder");
    if (ok) check_result(slots[z], integer(quotient));
}

}  // namespace kit_calls

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cassert>
#include <optional>

#include "context.hpp"
#include "gmp_bridge.hpp"
#include "operand.hpp"
#include "trace.hpp"

namespace bignum {

int egcd(const BigNumBlock* x, const BigNumBlock* y, BigNum z) {
    TracedCall call(Routine::egcd);
    if (!call) return 0;
    NumberContext* ctx = current_context();
    const Destination gcd(z, ctx->capacity_words);
    if (is_zero(y)) {
        const Operand x_value(ctx, x, scratch_first_operand);
        if (!x_value) return 0;
        x = x_value.get();
        // gcd(x, 0) = |x|, a fraction included: no division takes place.
        const int numerator = numerator_length(x);
        const int denominator = denominator_length(x);
        const std::optional<Output> out = gcd.reserve(numerator + denominator);
        if (!out) return 0;
        if (x != z) std::copy_n(magnitude_words(x), numerator + denominator, out->words());
        gcd.set_parts(numerator, denominator, false);
        return numerator + denominator;
    }
    if (is_fraction(x) || is_fraction(y)) {
        // The algorithm's first division of |x| by |y| refuses the fraction.
        TracedCall division(Routine::divide);
        report_error(error_fraction_operand);
        return 0;
    }
    const OperandPair operands(ctx, x, y);
    if (!operands) return 0;
    // The gcd is at most the smaller operand (|y| when x is zero): only operands made under a
    // larger context can make it longer than the limit.
    const int length =
        kernel::gcd_magnitudes(operands.x().numerator(), operands.y().numerator(), Reserving(gcd));
    if (length < 0) return 0;  // refused by its reservation (3)
    gcd.set_integer(length, false);
    assert(is_normalized(z));
    return length;
}

}  // namespace bignum

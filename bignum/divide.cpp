// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <cassert>

#include "context.hpp"
#include "gmp_bridge.hpp"
#include "operand.hpp"
#include "trace.hpp"

namespace bignum {

void divide(BigNum x, const BigNumBlock* y, BigNum z) {
    TracedCall call(Routine::divide);
    if (!call) return;
    if (x == y) {
        report_error(error_illegal_parameter);
        return;
    }
    if (refuse_fractions(x, y)) return;
    if (is_zero(y)) {
        report_error(error_division_by_zero);
        return;
    }
    // y != 0: |quotient| <= |x| and |remainder| < |y|, so neither outgrows its operand. Each
    // must fit the number it goes into, and the capacity: only operands made under a larger
    // context can fail that, and then nothing is written.
    NumberContext* ctx = current_context();
    const OperandPair operands(ctx, x, y);
    if (!operands) return;
    const bool x_negative = is_negative(x);
    const bool quotient_negative = x_negative != is_negative(y);
    const Destination quotient(z, ctx->capacity_words);
    int quotient_length = 0;
    int remainder_length = 0;
    if (z == x) {
        // The remainder is dropped: the quotient-only kernel computes none.
        if (!kernel::divide_magnitudes(operands.x().numerator(), operands.y().numerator(),
                                       Reserving(quotient), &quotient_length)) {
            return;  // refused by its reservation (3)
        }
        quotient.set_integer(quotient_length, quotient_negative);
    } else {
        const Destination remainder(x, ctx->capacity_words);
        if (!kernel::divide_magnitudes(operands.x().numerator(), operands.y().numerator(),
                                       Reserving(quotient), &quotient_length, Reserving(remainder),
                                       &remainder_length)) {
            return;  // refused by a reservation (3)
        }
        remainder.set_integer(remainder_length, x_negative);
        quotient.set_integer(quotient_length, quotient_negative);
    }
    assert(is_normalized(x) && is_normalized(z));
}

}  // namespace bignum

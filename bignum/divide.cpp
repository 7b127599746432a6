#include <algorithm>
#include <cassert>

#include "arith.hpp"
#include "context.hpp"
#include "gmp_bridge.hpp"
#include "operand.hpp"
#include "scratch.hpp"
#include "trace.hpp"

namespace bignum {

void divide(BigNum x, const BigNumBlock* y, BigNum z) {
    TracedCall call(Routine::divide);
    if (!call) return;
    if (x == y) {
        report_error(error_illegal_parameter);
        return;
    }
    if (is_fraction(x) || is_fraction(y)) {
        report_error(error_fraction_operand);
        return;
    }
    if (is_zero(y)) {
        report_error(error_division_by_zero);
        return;
    }
    // y != 0: |quotient| <= |x| and |remainder| < |y|, so neither outgrows its operand. Each
    // must fit the number it goes into, and the capacity: only operands made under a larger
    // context can fail that, and then nothing is written.
    NumberContext* ctx = current_context();
    const Operand x_value(ctx, x, scratch_first_operand);
    if (!x_value) return;
    const Operand y_value(ctx, y, scratch_second_operand);
    if (!y_value) return;
    const std::uint32_t* x_words = x_value.get()->magnitude;
    y = y_value.get();
    const int lx = numerator_length(x_value.get());
    const int ly = numerator_length(y);
    const bool x_negative = is_negative(x);
    const bool quotient_negative = x_negative != is_negative(y);
    const Destination quotient(z, ctx->capacity_words);
    int quotient_length = 0;
    int remainder_length = 0;
    if (z == x) {
        // The remainder is dropped: it goes to a double-length scratch number, cleared when
        // the claim is released. |remainder| < |y|: ly words at most.
        ScratchClaim remainder(ctx, scratch_remainder);
        if (!kernel::divide_magnitudes(x_words, lx, y->magnitude, ly, quotient.words(),
                                       quotient.limit(), &quotient_length, remainder.words(ly),
                                       static_cast<int>(remainder.number()->room),
                                       &remainder_length)) {
            quotient.refuse();
            return;
        }
        quotient.set_integer(quotient_length, quotient_negative);
    } else {
        const Destination remainder(x, ctx->capacity_words);
        if (!kernel::divide_magnitudes(x_words, lx, y->magnitude, ly, quotient.words(),
                                       quotient.limit(), &quotient_length, remainder.words(),
                                       remainder.limit(), &remainder_length)) {
            quotient.refuse();
            return;
        }
        remainder.set_integer(remainder_length, x_negative);
        quotient.set_integer(quotient_length, quotient_negative);
    }
    assert(is_normalized(x) && is_normalized(z));
}

}  // namespace bignum

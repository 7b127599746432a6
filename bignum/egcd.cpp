#include <cassert>

#include "arith.hpp"
#include "context.hpp"
#include "gmp_bridge.hpp"
#include "operand.hpp"
#include "trace.hpp"

namespace bignum {

int egcd(const BigNumBlock* x, const BigNumBlock* y, BigNum z) {
    TracedCall call(Routine::egcd);
    if (!call) return 0;
    NumberContext* ctx = current_context();
    const int limit = room_limit(z, ctx->capacity_words);
    if (is_zero(y)) {
        const Operand x_value(ctx, x, scratch_first_operand);
        if (!x_value) return 0;
        x = x_value.get();
        // gcd(x, 0) = |x|, a fraction included: no division takes place.
        if (words_in_use(x) > limit) {
            report_error(error_overflow);
            return 0;
        }
        copy(x, z);
        z->header &= ~sign_bit;
        return words_in_use(z);
    }
    if (is_fraction(x) || is_fraction(y)) {
        // The algorithm's first division of |x| by |y| refuses the fraction.
        TracedCall division(Routine::divide);
        report_error(error_fraction_operand);
        return 0;
    }
    const Operand x_value(ctx, x, scratch_first_operand);
    if (!x_value) return 0;
    const Operand y_value(ctx, y, scratch_second_operand);
    if (!y_value) return 0;
    x = x_value.get();
    y = y_value.get();
    const int old_words = words_in_use(z);
    // The gcd is at most the smaller operand (|y| when x is zero): only operands made under a
    // larger context can make it longer than the limit.
    const int length = kernel::gcd_magnitudes(x->magnitude, numerator_length(x), y->magnitude,
                                              numerator_length(y), z->magnitude, limit);
    if (length < 0) {
        report_error(error_overflow);
        return 0;
    }
    set_integer_result(z, length, old_words, false);
    assert(is_normalized(z));
    return length;
}

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <cassert>
#include <optional>

#include "context.hpp"
#include "gmp_bridge.hpp"
#include "operand.hpp"
#include "trace.hpp"

namespace bignum {

void multiply(const BigNumBlock* x, const BigNumBlock* y, BigNum z) {
    TracedCall call(Routine::multiply);
    if (!call) return;
    NumberContext* ctx = current_context();
    const Destination product(z, ctx->capacity_words);
    // 0 * y = x * 0 = 0, whatever the other operand holds.
    if (is_zero(x) || is_zero(y)) {
        product.set_integer(0, false);
        return;
    }
    if (refuse_fractions(x, y)) return;
    const OperandPair operands(ctx, x, y);
    if (!operands) return;
    const int lx = operands.x().numerator().length();
    const int ly = operands.y().numerator().length();
    // The test is on the word counts, against z's room as against the capacity.
    const std::optional<Output> out = product.reserve(lx + ly);
    if (!out) return;
    // x, y != 0: the product has lx + ly - 1 or lx + ly words, within its Output.
    const bool negative = is_negative(x) != is_negative(y);
    const int length =
        kernel::multiply_magnitudes(operands.x().numerator(), operands.y().numerator(), *out);
    assert(length >= 0);
    product.set_integer(length, negative);
    assert(is_normalized(z));
}

}  // namespace bignum

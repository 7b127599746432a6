// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Linear arithmetic done on the kit's own words, in any word base: add, subtract, compare,
// premult and subdiv, over their word kernels.
#include <algorithm>
#include <cassert>

#include "arith.hpp"
#include "context.hpp"
#include "operand.hpp"
#include "scratch.hpp"
#include "trace.hpp"
#include "word_kernels.hpp"

namespace bignum {

namespace {

// The word kernels of the routines below: each reads its operands as Words and writes its
// result through an Output, at most its room, as GMP's kernels do (gmp_bridge.hpp). The
// callers check the kit's rules first; builds with assertions check the kernels' own
// preconditions (a radix of 2 and up, operands of one radix, the result within its Output, and
// the aliasing each allows).

// Compares the magnitudes a and b, of one radix: -1, 0 or 1.
int compare_magnitudes(Words a, Words b) {
    assert(a.radix() == b.radix());
    if (a.length() != b.length()) return a.length() < b.length() ? -1 : 1;
    for (int i = a.length() - 1; i >= 0; --i) {
        if (a.data()[i] != b.data()[i]) return a.data()[i] < b.data()[i] ? -1 : 1;
    }
    return 0;
}

// out = a + b, in their radix; out has room for max(la, lb) + 1 words and may start where a or
// b does. Returns the sum's length.
int add_magnitudes(Words a, Words b, Output out) {
    const std::uint64_t radix = a.radix();
    const int la = a.length();
    const int lb = b.length();
    const int longer = std::max(la, lb);
    assert(radix >= 2 && b.radix() == radix && longer < out.room());
    assert(same_start_or_apart(a, out) && same_start_or_apart(b, out));
    const std::uint32_t* x = a.data();
    const std::uint32_t* y = b.data();
    std::uint32_t* r = out.words();
    std::uint64_t carry = 0;
    for (int i = 0; i < longer; ++i) {  // reads x[i] and y[i] before writing r[i]
        std::uint64_t s = (i < la ? x[i] : 0u) + std::uint64_t{i < lb ? y[i] : 0u} + carry;
        carry = s >= radix ? 1 : 0;
        if (carry) s -= radix;
        r[i] = static_cast<std::uint32_t>(s);
    }
    if (carry == 0) return longer;
    r[longer] = 1;
    return longer + 1;
}

// out = a - b, in their radix, for a not below b (asserted: no borrow is left at the end); out
// has room for la words and may start where a or b does. Returns the difference's length,
// without leading zero words.
int subtract_magnitudes(Words a, Words b, Output out) {
    const std::uint64_t radix = a.radix();
    const int la = a.length();
    const int lb = b.length();
    assert(radix >= 2 && b.radix() == radix && lb <= la && la <= out.room());
    assert(same_start_or_apart(a, out) && same_start_or_apart(b, out));
    const std::uint32_t* x = a.data();
    const std::uint32_t* y = b.data();
    std::uint32_t* r = out.words();
    std::uint64_t borrow = 0;
    for (int i = 0; i < la; ++i) {  // reads x[i] and y[i] before writing r[i]
        const std::uint64_t subtrahend = (i < lb ? y[i] : 0u) + borrow;
        const std::uint64_t word = x[i];
        borrow = word < subtrahend ? 1 : 0;
        r[i] = static_cast<std::uint32_t>(word + (borrow ? radix : 0) - subtrahend);
    }
    assert(borrow == 0 && "subtract_magnitudes: a below b");
    return significant_length(r, la);
}

// The most words a * k takes for `length` >= 1 words a, each below the radix (Operand hands
// no other to a kernel), and 0 < k <= 2^31 < radix^2 (the word base of every digit base of 2
// and up is at least 46341 > 2^15.5): a < (top + 1) * radix^(length - 1) for its top word
// `top`, so a * k is below (top + 1) * k * radix^(length - 1), with (top + 1) * k <= 2^32 *
// 2^31 = 2^63. That is length words when (top + 1) * k <= radix, length + 1 when k < radix,
// and length + 2 at most. The top word keeps the factorial's last steps, whose products near
// the capacity seldom carry, writing in place.
int most_product_words(Words a, std::uint64_t k) {
    const std::uint64_t radix = a.radix();
    assert(a.length() >= 1 && k > 0 && k <= 0x80000000u && k / radix < radix);  // k < radix^2
    const std::uint64_t top = a.data()[a.length() - 1];
    return a.length() + ((top + 1) * k <= radix ? 0 : k < radix ? 1 : 2);
}

// out = a * k, in a's radix, for 0 < k <= 2^31; out has room for most_product_words(a, k)
// words and may start where a does. Returns the product's length.
int multiply_magnitude(Words a, std::uint64_t k, Output out) {
    const std::uint64_t radix = a.radix();
    int length = a.length();
    assert(radix >= 2 && most_product_words(a, k) <= out.room() && same_start_or_apart(a, out));
    const std::uint32_t* x = a.data();
    std::uint32_t* r = out.words();
    std::uint64_t carry = 0;
    if (radix == kernel::decimal_radix) {
        carry = kernel::multiply_decimal_words(a, k, out);
    } else {  // other radixes: one carry chain
        for (int i = 0; i < length; ++i) {
            const std::uint64_t t = x[i] * k + carry;
            r[i] = static_cast<std::uint32_t>(t % radix);
            carry = t / radix;
        }
    }
    // A carry of one word at most, the rule while k < radix and the words are the radix's,
    // is placed without a division.
    if (carry < radix) {
        if (carry != 0) r[length++] = static_cast<std::uint32_t>(carry);
        return length;
    }
    while (carry != 0) {
        r[length++] = static_cast<std::uint32_t>(carry % radix);
        carry /= radix;
    }
    return length;
}

// out = a div n, in a's radix, for 0 < n <= 2^31; out has room for la words and may start
// where a does. Returns a mod n; the quotient's length is significant_length(out, la).
std::uint64_t divide_magnitude(Words a, std::uint64_t n, Output out) {
    const std::uint64_t radix = a.radix();
    assert(radix >= 2 && n > 0 && n <= 0x80000000u && a.length() <= out.room() &&
           same_start_or_apart(a, out));
    const std::uint32_t* x = a.data();
    std::uint32_t* q = out.words();
    std::uint64_t remainder = 0;
    for (int i = a.length() - 1; i >= 0; --i) {            // reads x[i] before writing q[i]
        const std::uint64_t t = remainder * radix + x[i];  // < 2^31 * 2^32 + 2^32
        q[i] = static_cast<std::uint32_t>(t / n);
        remainder = t % n;
    }
    return remainder;
}

// z = x + (negate_y ? -y : y), traced as `id`. Refuses a fraction in x or y (12) and a sum
// of more than capacity_words words, or of more than z's room (3). Any of x, y and z may be
// the same number.
void add_signed(const BigNumBlock* x, const BigNumBlock* y, bool negate_y, BigNum z, Routine id) {
    TracedCall call(id);
    if (!call) return;
    NumberContext* ctx = current_context();
    if (refuse_fractions(x, y)) return;
    const OperandPair operands(ctx, x, y);
    if (!operands) return;
    const bool x_negative = is_negative(operands.x().get());
    const bool y_negative =
        !is_zero(operands.y().get()) && (is_negative(operands.y().get()) != negate_y);
    Words a = operands.x().numerator();
    Words b = operands.y().numerator();
    const Destination sum(z, ctx->capacity_words);
    if (x_negative == y_negative) {
        // |z| = |x| + |y|: the longer operand's length, or one word more on a carry.
        const ResultWords out(ctx, sum, std::max(a.length(), b.length()) + 1);
        if (!out || !out.commit(add_magnitudes(a, b, out.output()), x_negative)) return;
        assert(is_normalized(z));
        return;
    }
    // Opposite signs: |z| = larger magnitude - smaller, with the larger one's sign.
    const int order = compare_magnitudes(a, b);
    // x + y = 0 when |x| = |y|
    if (order == 0) {
        sum.set_integer(0, false);
        return;
    }
    if (order < 0) std::swap(a, b);
    // The difference has at most the larger operand's words.
    const ResultWords out(ctx, sum, a.length());
    if (!out) return;
    const int length = subtract_magnitudes(a, b, out.output());
    if (!out.commit(length, order > 0 ? x_negative : y_negative)) return;
    assert(is_normalized(z));
}

}  // namespace

int compare(const BigNumBlock* x, const BigNumBlock* y) {
    NumberContext* ctx = require_context();  // error 18 before x and y are looked at
    const OperandPair operands(ctx, x, y);
    if (!operands) return 0;
    const bool x_negative = is_negative(operands.x().get());
    if (x_negative != is_negative(operands.y().get())) return x_negative ? -1 : 1;
    const int order = compare_magnitudes(operands.x().numerator(), operands.y().numerator());
    return x_negative ? -order : order;
}

void premult(const BigNumBlock* x, std::int32_t k, BigNum z) {
    TracedCall call(Routine::premult);
    if (!call) return;
    NumberContext* ctx = current_context();
    if (is_fraction(x)) {
        report_error(error_fraction_operand);
        return;
    }
    const Destination product(z, ctx->capacity_words);
    // x * 0 = 0 * k = 0
    if (k == 0 || is_zero(x)) {
        product.set_integer(0, false);
        return;
    }
    const Operand x_value(ctx, x, scratch_first_operand);
    if (!x_value) return;
    const Words a = x_value.numerator();
    // |x * k| >= |x|: x must fit z's room and the capacity already.
    if (!product.admits(a.length())) return;
    const bool negative = is_negative(x_value.get()) != (k < 0);
    const std::uint64_t magnitude =
        k < 0 ? 0u - static_cast<std::uint64_t>(static_cast<std::int64_t>(k))
              : static_cast<std::uint64_t>(k);  // up to 2^31
    // The product is written in place when the most words it can take fit z, else beyond z
    // first (ResultWords), so that a refusal leaves z as it was.
    const ResultWords out(ctx, product, most_product_words(a, magnitude));
    if (!out || !out.commit(multiply_magnitude(a, magnitude, out.output()), negative)) return;
    assert(is_normalized(z));
}

std::int32_t subdiv(const BigNumBlock* x, std::int32_t n, BigNum z) {
    TracedCall call(Routine::subdiv);
    if (!call) return 0;
    if (is_fraction(x)) {
        report_error(error_fraction_operand);
        return 0;
    }
    if (n == 0) {
        report_error(error_division_by_zero);
        return 0;
    }
    NumberContext* ctx = current_context();
    const Operand x_value(ctx, x, scratch_first_operand);
    if (!x_value) return 0;
    const bool x_negative = is_negative(x_value.get());
    const bool quotient_negative = x_negative != (n < 0);
    const std::uint64_t divisor =
        n < 0 ? 0u - static_cast<std::uint64_t>(static_cast<std::int64_t>(n))
              : static_cast<std::uint64_t>(n);
    const Words a = x_value.numerator();
    const Destination quotient(z, ctx->capacity_words);
    // The quotient has at most the words of x.
    const ResultWords out(ctx, quotient, a.length());
    if (!out) return 0;
    const std::uint64_t remainder = divide_magnitude(a, divisor, out.output());
    const int length = significant_length(out.output().words(), a.length());
    if (!out.commit(length, quotient_negative)) return 0;
    assert(is_normalized(z));
    // |remainder| < |n| <= 2^31; it has the sign of x.
    return x_negative ? -static_cast<std::int32_t>(remainder)
                      : static_cast<std::int32_t>(remainder);
}

void add(const BigNumBlock* x, const BigNumBlock* y, BigNum z) {
    add_signed(x, y, false, z, Routine::add);
}

void subtract(const BigNumBlock* x, const BigNumBlock* y, BigNum z) {
    add_signed(x, y, true, z, Routine::subtract);
}

}  // namespace bignum

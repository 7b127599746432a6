// Linear arithmetic done on the kit's own words, in any word base.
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

// Compares the magnitudes a (la words) and b (lb words): -1, 0 or 1.
int compare_magnitudes(const std::uint32_t* a, int la, const std::uint32_t* b, int lb) {
    if (la != lb) return la < lb ? -1 : 1;
    for (int i = la - 1; i >= 0; --i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
}

// The carry chain of a + b for magnitudes a (la words) and b (lb words) in `radix`: hands the
// sum's max(la, lb) low words to put(i, word), least significant first, each once a[i] and
// b[i] have been read, and returns the carry out of the top word (0 or 1).
template <typename PutWord>
std::uint64_t add_with_carry(const std::uint32_t* a, int la, const std::uint32_t* b, int lb,
                             std::uint64_t radix, PutWord put) {
    const int longer = std::max(la, lb);
    std::uint64_t carry = 0;
    for (int i = 0; i < longer; ++i) {
        std::uint64_t s = (i < la ? a[i] : 0u) + std::uint64_t{i < lb ? b[i] : 0u} + carry;
        carry = s >= radix ? 1 : 0;
        if (carry) s -= radix;
        put(i, static_cast<std::uint32_t>(s));
    }
    return carry;
}

// r = a + b for magnitudes a (la words) and b (lb words) in `radix`; r has room for
// max(la, lb) + 1 words and may share storage with a or b. Returns the sum's length.
int add_magnitudes(const std::uint32_t* a, int la, const std::uint32_t* b, int lb,
                   std::uint64_t radix, std::uint32_t* r) {
    const int longer = std::max(la, lb);
    const std::uint64_t carry =
        add_with_carry(a, la, b, lb, radix, [r](int i, std::uint32_t word) { r[i] = word; });
    if (carry == 0) return longer;
    r[longer] = 1;
    return longer + 1;
}

// The borrow chain of a - b for magnitudes a (la words) at least b (lb words) in `radix`:
// hands the difference's la low words to put(i, word), least significant first, each once
// a[i] and b[i] have been read.
template <typename PutWord>
void subtract_with_borrow(const std::uint32_t* a, int la, const std::uint32_t* b, int lb,
                          std::uint64_t radix, PutWord put) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < la; ++i) {
        const std::uint64_t subtrahend = (i < lb ? b[i] : 0u) + borrow;
        const std::uint64_t word = a[i];
        borrow = word < subtrahend ? 1 : 0;
        put(i, static_cast<std::uint32_t>(word + (borrow ? radix : 0) - subtrahend));
    }
}

// r = a - b for magnitudes a (la words) above b (lb words) in `radix`; r has room for la
// words and may share storage with a or b. Returns the difference's length, without leading
// zero words.
int subtract_magnitudes(const std::uint32_t* a, int la, const std::uint32_t* b, int lb,
                        std::uint64_t radix, std::uint32_t* r) {
    subtract_with_borrow(a, la, b, lb, radix, [r](int i, std::uint32_t word) { r[i] = word; });
    int length = la;
    while (length > 0 && r[length - 1] == 0) --length;
    return length;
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
    x = operands.x().get();
    y = operands.y().get();
    const std::uint64_t radix = operands.x().numerator().radix();
    const bool x_negative = is_negative(x);
    const bool y_negative = !is_zero(y) && (is_negative(y) != negate_y);
    int lx = numerator_length(x);
    int ly = numerator_length(y);
    const std::uint32_t* a = x->magnitude;
    const std::uint32_t* b = y->magnitude;
    const Destination sum(z, ctx->capacity_words);
    if (x_negative == y_negative) {
        // |z| = |x| + |y|: the longer operand's length, or one word more on a carry.
        const ResultWords out(ctx, sum, std::max(lx, ly) + 1);
        if (!out || !out.commit(add_magnitudes(a, lx, b, ly, radix, out.words()), x_negative)) {
            return;
        }
        assert(is_normalized(z));
        return;
    }
    // Opposite signs: |z| = larger magnitude - smaller, with the larger one's sign.
    const int order = compare_magnitudes(a, lx, b, ly);
    // x + y = 0 when |x| = |y|
    if (order == 0) {
        sum.set_integer(0, false);
        return;
    }
    if (order < 0) {
        std::swap(a, b);
        std::swap(lx, ly);
    }
    // The difference has at most the larger operand's words.
    const ResultWords out(ctx, sum, lx);
    if (!out) return;
    const int length = subtract_magnitudes(a, lx, b, ly, radix, out.words());
    if (!out.commit(length, order > 0 ? x_negative : y_negative)) return;
    assert(is_normalized(z));
}

// r = a * k for words of radix `radix`; returns the carry beyond the top word.
std::uint64_t multiply_words(const std::uint32_t* a, int length, std::uint64_t k, std::uint32_t* r,
                             std::uint64_t radix) {
    if (radix == kernel::decimal_radix) return kernel::multiply_decimal_words(a, length, k, r);
    // Other radixes: one carry chain.
    std::uint64_t carry = 0;
    for (int i = 0; i < length; ++i) {
        const std::uint64_t t = a[i] * k + carry;
        r[i] = static_cast<std::uint32_t>(t % radix);
        carry = t / radix;
    }
    return carry;
}

// The most words a * k takes for `length` >= 1 words a, each below the radix (Operand hands
// no other to a kernel), and 0 < k <= 2^31 < radix^2 (every word base is at least 46341 >
// 2^15.5): a < (top + 1) * radix^(length - 1) for its top word `top`, so a * k is below
// (top + 1) * k * radix^(length - 1), with (top + 1) * k <= 2^32 * 2^31 = 2^63. That is
// length words when (top + 1) * k <= radix, length + 1 when k < radix, and length + 2 at
// most. The top word keeps the factorial's last steps, whose products near the capacity
// seldom carry, writing in place.
int most_product_words(const std::uint32_t* a, int length, std::uint64_t k, std::uint64_t radix) {
    const std::uint64_t top = a[length - 1];
    return length + ((top + 1) * k <= radix ? 0 : k < radix ? 1 : 2);
}

// r = a * k for words of radix `radix`, the carry placed in the words above a's; returns the
// product's length. r has room for most_product_words(a, length, k, radix) words.
int product_words(const std::uint32_t* a, int length, std::uint64_t k, std::uint32_t* r,
                  std::uint64_t radix) {
    std::uint64_t carry = multiply_words(a, length, k, r, radix);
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

// q = (remainder * radix^length + a) div n for words of radix `radix` and remainder < n;
// returns the value mod n.
std::uint64_t divide_words(const std::uint32_t* a, int length, std::uint64_t n, std::uint32_t* q,
                           std::uint64_t radix, std::uint64_t remainder) {
    for (int i = length - 1; i >= 0; --i) {                // reads a[i] before writing q[i]
        const std::uint64_t t = remainder * radix + a[i];  // < 2^31 * 2^32 + 2^32
        q[i] = static_cast<std::uint32_t>(t / n);
        remainder = t % n;
    }
    return remainder;
}

}  // namespace

int compare(const BigNumBlock* x, const BigNumBlock* y) {
    NumberContext* ctx = require_context();  // error 18 before x and y are looked at
    const OperandPair operands(ctx, x, y);
    if (!operands) return 0;
    x = operands.x().get();
    y = operands.y().get();
    const bool x_negative = is_negative(x);
    if (x_negative != is_negative(y)) return x_negative ? -1 : 1;
    const int order =
        compare_magnitudes(x->magnitude, numerator_length(x), y->magnitude, numerator_length(y));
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
    x = x_value.get();
    const std::uint64_t radix = x_value.numerator().radix();
    const int lx = numerator_length(x);
    // |x * k| >= |x|: x must fit z's room and the capacity already.
    if (!product.admits(lx)) return;
    const bool negative = is_negative(x) != (k < 0);
    const std::uint64_t magnitude =
        k < 0 ? 0u - static_cast<std::uint64_t>(static_cast<std::int64_t>(k))
              : static_cast<std::uint64_t>(k);  // up to 2^31
    // The product is written in place when the most words it can take fit z, else beyond z
    // first (ResultWords), so that a refusal leaves z as it was.
    const ResultWords out(ctx, product, most_product_words(x->magnitude, lx, magnitude, radix));
    if (!out) return;
    if (!out.commit(product_words(x->magnitude, lx, magnitude, out.words(), radix), negative)) {
        return;
    }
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
    x = x_value.get();
    const bool x_negative = is_negative(x);
    const bool quotient_negative = x_negative != (n < 0);
    const std::uint64_t divisor =
        n < 0 ? 0u - static_cast<std::uint64_t>(static_cast<std::int64_t>(n))
              : static_cast<std::uint64_t>(n);
    const std::uint64_t radix = x_value.numerator().radix();
    const int lx = numerator_length(x);
    const Destination quotient(z, ctx->capacity_words);
    // The quotient has at most lx words.
    const ResultWords out(ctx, quotient, lx);
    if (!out) return 0;
    std::uint32_t* q = out.words();
    const std::uint64_t remainder = divide_words(x->magnitude, lx, divisor, q, radix, 0);
    int length = lx;
    while (length > 0 && q[length - 1] == 0) --length;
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

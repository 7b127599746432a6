// Linear arithmetic done on the kit's own words, in any word base.
#include <algorithm>
#include <cassert>

#include "arith.hpp"
#include "context.hpp"
#include "trace.hpp"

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

// Carry out of the top word of a + b (la, lb words) in `radix`.
bool sum_carries(const std::uint32_t* a, int la, const std::uint32_t* b, int lb,
                 std::uint64_t radix) {
    std::uint64_t carry = 0;
    for (int i = 0; i < std::max(la, lb); ++i) {
        const std::uint64_t s = (i < la ? a[i] : 0u) + std::uint64_t{i < lb ? b[i] : 0u} + carry;
        carry = s >= radix ? 1 : 0;
    }
    return carry != 0;
}

// z = x + (negate_y ? -y : y), traced as `id`.
void add_signed(const BigNumBlock* x, const BigNumBlock* y, bool negate_y, BigNum z, Routine id) {
    TracedCall call(id);
    if (!call) return;
    const NumberContext* ctx = current_context();
    if (is_fraction(x) || is_fraction(y)) {
        report_error(error_fraction_operand);
        return;
    }
    const std::uint64_t radix = word_radix(ctx);
    const bool x_negative = is_negative(x);
    const bool y_negative = !is_zero(y) && (is_negative(y) != negate_y);
    const int lx = numerator_length(x);
    const int ly = numerator_length(y);
    const std::uint32_t* a = x->magnitude;
    const std::uint32_t* b = y->magnitude;
    const int old_words = words_in_use(z);
    std::uint32_t* r = z->magnitude;

    int length;
    bool negative;
    if (x_negative == y_negative) {
        // |z| = |x| + |y|: at most one word longer than the longer operand.
        const int longer = std::max(lx, ly);
        if (longer > ctx->capacity_words ||
            (longer == ctx->capacity_words && sum_carries(a, lx, b, ly, radix))) {
            report_error(error_overflow);
            return;
        }
        std::uint64_t carry = 0;
        for (int i = 0; i < longer; ++i) {  // reads a[i] and b[i] before writing r[i]
            std::uint64_t s = (i < lx ? a[i] : 0u) + std::uint64_t{i < ly ? b[i] : 0u} + carry;
            carry = s >= radix ? 1 : 0;
            if (carry) s -= radix;
            r[i] = static_cast<std::uint32_t>(s);
        }
        length = longer;
        if (carry) r[length++] = 1;
        negative = x_negative;
    } else {
        // Opposite signs: |z| = larger magnitude - smaller, with the larger one's sign.
        const int order = compare_magnitudes(a, lx, b, ly);
        if (order == 0) {
            std::fill_n(r, old_words, 0u);
            z->header = 0;
            return;
        }
        const std::uint32_t* big = order > 0 ? a : b;
        const std::uint32_t* small = order > 0 ? b : a;
        const int lbig = order > 0 ? lx : ly;
        const int lsmall = order > 0 ? ly : lx;
        negative = order > 0 ? x_negative : y_negative;
        std::uint64_t borrow = 0;
        for (int i = 0; i < lbig; ++i) {
            const std::uint64_t subtrahend = (i < lsmall ? small[i] : 0u) + borrow;
            const std::uint64_t word = big[i];
            borrow = word < subtrahend ? 1 : 0;
            r[i] = static_cast<std::uint32_t>(word + (borrow ? radix : 0) - subtrahend);
        }
        length = lbig;
        while (length > 0 && r[length - 1] == 0) --length;
    }
    if (old_words > length) std::fill(r + length, r + old_words, 0u);
    set_integer_length(z, length, negative);
    assert(is_normalized(z));
}

}  // namespace

void add(const BigNumBlock* x, const BigNumBlock* y, BigNum z) {
    add_signed(x, y, false, z, Routine::add);
}

void subtract(const BigNumBlock* x, const BigNumBlock* y, BigNum z) {
    add_signed(x, y, true, z, Routine::subtract);
}

}  // namespace bignum

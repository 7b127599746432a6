#include "operand.hpp"

#include <algorithm>

#include "gmp_bridge.hpp"
#include "trace.hpp"

namespace bignum {

void Operand::rebuild(NumberContext* ctx, ScratchRole role) {
    const BigNumBlock* x = number_;
    if (is_zero(x)) return;  // zero in every word base
    const std::uint64_t from_radix = radix_of_code(x->base_code);
    ScratchClaim& claim = rebuilt_.emplace(ctx, role);
    const int room = std::min(static_cast<int>(claim.number()->room), ctx->capacity_words);
    std::uint32_t* words = claim.words(room);
    const int numerator_words = numerator_length(x);
    const int denominator_words = denominator_length(x);
    // A fraction's implied numerator 1 (no words) rebuilds to no words: it stays implied.
    const int numerator =
        kernel::convert_magnitude(x->magnitude, numerator_words, from_radix, words, room);
    int denominator = 0;
    if (numerator >= 0 && denominator_words > 0) {
        denominator = kernel::convert_magnitude(x->magnitude + numerator_words, denominator_words,
                                                from_radix, words + numerator, room - numerator);
    }
    if (numerator < 0 || denominator < 0) {
        report_error(error_overflow);
        number_ = nullptr;
        return;
    }
    set_header(claim.number(), numerator, denominator, is_negative(x));
    number_ = claim.number();
}

}  // namespace bignum

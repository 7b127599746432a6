// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "operand.hpp"

#include "gmp_bridge.hpp"
#include "trace.hpp"

namespace bignum {

bool Operand::rebuild_into(const BigNumBlock* x, const Placement& placed) const {
    const std::uint64_t from_radix = radix_of_code(number_code(x));
    const std::uint64_t radix = radix_of_code(code_);
    const int numerator_words = numerator_length(x);
    const int denominator_words = denominator_length(x);
    const Output out = placed.output();
    // A fraction's implied numerator 1 (no words) rebuilds to no words: it stays implied.
    const int numerator = kernel::convert_magnitude(
        Words(magnitude_words(x), numerator_words, from_radix), radix, out);
    if (numerator < 0) return false;
    int denominator = 0;
    if (denominator_words > 0) {
        denominator = kernel::convert_magnitude(
            Words(magnitude_words(x) + numerator_words, denominator_words, from_radix), radix,
            out.after(numerator));
        if (denominator < 0) return false;
    }
    const BigNum number = placed.number();
    Destination::within_room(number, code_).set_parts(numerator, denominator, is_negative(x));
    return true;
}

void Operand::rebuild(NumberContext* ctx, ScratchRole role) {
    const BigNumBlock* x = number_;
    if (is_zero(x)) return;  // zero in every word base
    if (rebuild_into(x, placed_.emplace(ctx, role))) {
        number_ = placed_->number();
        return;
    }
    // Longer than the scratch number: placed by a bound from above on the words of each part
    // (no word of x holds more than 32 bits), which the header's fields must count.
    number_ = nullptr;
    const std::uint64_t radix = radix_of_code(code_);
    const int numerator_most =
        kernel::words_for_bits(32 * static_cast<std::size_t>(numerator_length(x)), radix);
    const int denominator_most =
        kernel::words_for_bits(32 * static_cast<std::size_t>(denominator_length(x)), radix);
    if (numerator_most > 0xFFFF || denominator_most > 0x7FFF) {
        placed_.reset();
        report_error(error_out_of_space);
        return;
    }
    if (!placed_.emplace(ctx, role, numerator_most + denominator_most)) return;  // error 8
    if (!rebuild_into(x, *placed_)) {  // not within its bound: never handed out half written
        report_error(error_out_of_space);
        return;
    }
    number_ = placed_->number();
}

bool refuse_fractions(const BigNumBlock* x, const BigNumBlock* y) {
    if (!is_fraction(x) && !is_fraction(y)) return false;
    report_error(error_fraction_operand);
    return true;
}

}  // namespace bignum

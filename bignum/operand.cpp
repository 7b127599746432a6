#include "operand.hpp"

#include <algorithm>

#include "gmp_bridge.hpp"
#include "storage.hpp"
#include "trace.hpp"

namespace bignum {

void Operand::release_own_storage() {
    storage_release(own_storage_);
}

bool Operand::rebuild_into(const BigNumBlock* x, BigNum into, std::uint32_t* words,
                           int room) const {
    const std::uint64_t from_radix = radix_of_code(x->base_code);
    const std::uint64_t radix = radix_of_code(code_);
    const int numerator_words = numerator_length(x);
    const int denominator_words = denominator_length(x);
    // A fraction's implied numerator 1 (no words) rebuilds to no words: it stays implied.
    const int numerator = kernel::convert_magnitude(
        Words(x->magnitude, numerator_words, from_radix), radix, Output(words, room));
    if (numerator < 0) return false;
    int denominator = 0;
    if (denominator_words > 0) {
        denominator = kernel::convert_magnitude(
            Words(x->magnitude + numerator_words, denominator_words, from_radix), radix,
            Output(words + numerator, room - numerator));
        if (denominator < 0) return false;
    }
    set_header(into, numerator, denominator, is_negative(x), code_);
    return true;
}

void Operand::rebuild(NumberContext* ctx, ScratchRole role) {
    const BigNumBlock* x = number_;
    if (is_zero(x)) return;  // zero in every word base
    ScratchClaim& claim = rebuilt_.emplace(ctx, role);
    const int room = static_cast<int>(claim.number()->room);
    number_ = claim.number();
    if (rebuild_into(x, claim.number(), claim.words(room), room)) return;
    // Longer than the scratch number: storage of its own, of a bound from above on the words
    // of each part (no word of x holds more than 32 bits).
    const std::uint64_t radix = radix_of_code(code_);
    const int numerator_most =
        kernel::words_for_bits(32 * static_cast<std::size_t>(numerator_length(x)), radix);
    const int denominator_most =
        kernel::words_for_bits(32 * static_cast<std::size_t>(denominator_length(x)), radix);
    void* block = nullptr;
    if (numerator_most <= 0xFFFF && denominator_most <= 0x7FFF) {
        block = storage_allocate_zeroed(
            1, sizeof(BigNumBlock) + static_cast<std::size_t>(numerator_most + denominator_most) *
                                         sizeof(std::uint32_t));
    }
    if (block == nullptr) {
        report_error(error_out_of_space);
        number_ = nullptr;
        return;
    }
    own_storage_ = block;
    auto* own = static_cast<BigNumBlock*>(block);
    own->room = static_cast<std::uint16_t>(std::min(numerator_most + denominator_most, 0xFFFF));
    own->magnitude = reinterpret_cast<std::uint32_t*>(own + 1);
    rebuild_into(x, own, own->magnitude, numerator_most + denominator_most);
    number_ = own;
}

bool refuse_fractions(const BigNumBlock* x, const BigNumBlock* y) {
    if (!is_fraction(x) && !is_fraction(y)) return false;
    report_error(error_fraction_operand);
    return true;
}

}  // namespace bignum

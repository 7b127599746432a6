#include "scratch.hpp"

#ifndef NDEBUG

#include <cassert>
#include <cstddef>

namespace bignum {

namespace {

// True when the header of scratch number `role` (prepared) and every word of its room, up to
// the end of its slots, are zero.
bool scratch_is_zero(const NumberContext* ctx, int role) {
    const BigNumBlock* number = ctx->scratch[role];
    if (number->header != 0) return false;
    const int slots = scratch_first_slot[role + 1] - scratch_first_slot[role];
    const std::size_t room =
        (static_cast<std::size_t>(slots) * static_cast<std::size_t>(ctx->bytes_per_number) -
         sizeof(BigNumBlock)) /
        sizeof(std::uint32_t);
    return std::all_of(number->magnitude, number->magnitude + room,
                       [](std::uint32_t word) { return word == 0; });
}

std::uint32_t claim_bit(int role) {
    return std::uint32_t{1} << role;
}

}  // namespace

void record_scratch_claim(NumberContext* ctx, int role) {
    assert(role >= 0 && role < scratch_count);
    assert((ctx->scratch_prepared & claim_bit(role)) != 0 && "scratch number claimed unprepared");
    assert((ctx->scratch_claims & claim_bit(role)) == 0 && "scratch number claimed twice");
    assert(scratch_is_zero(ctx, role) && "scratch number claimed with a word left in it");
    ctx->scratch_claims |= claim_bit(role);
}

void record_scratch_release(NumberContext* ctx, int role) {
    ctx->scratch_claims &= ~claim_bit(role);
}

}  // namespace bignum

#endif

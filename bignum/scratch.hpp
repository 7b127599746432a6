// ScratchClaim: one use of a scratch number, from its claim to its release.
//
// The scratch numbers are shared by the kit's routines, each use under its own role (see the
// roles in context.hpp). A routine claims the number of a role for as long as it uses it: the
// claim hands the number over at zero (preparing it if this is its first use in the context,
// see scratch_number in context.hpp: one test of a bit otherwise), and the release, on every
// way out of the routine, leaves it at zero again: it clears the words in use by its header,
// and at least as many words as the use said it would write straight when it took them
// (words(most)): a raw write is known to no header, so the pointer to the words is had only
// with the bound of what will be written through it.
//
// Every build records the claims in the context: a number that is claimed while it is
// claimed already is a fault of the kit, reported as error 7 from the routine in progress,
// and the process ends with exit status 0, in either error mode. Builds with assertions
// (NDEBUG off) also check at each claim that the number's header and every word of its room
// are zero. The record's field and the class's members are the same in both kinds of build.
#pragma once

#include <algorithm>
#include <cstdint>

#include "context.hpp"
#include "number.hpp"

namespace bignum {

// Reports a second claim of a claimed scratch number (see above) and ends the process.
[[noreturn]] void refuse_second_scratch_claim();

#ifndef NDEBUG
// The check of builds with assertions (scratch.cpp): the claimed number is zero throughout.
void check_scratch_is_zero(const NumberContext* ctx, ScratchRole role);
#endif

class ScratchClaim {
  public:
    // Claims the scratch number of `role` in `ctx`.
    ScratchClaim(NumberContext* ctx, ScratchRole role)
        : number_(scratch_number(ctx, role)), ctx_(ctx), bit_(std::uint32_t{1} << index_of(role)) {
        if ((ctx->scratch_claims & bit_) != 0) [[unlikely]] {
            refuse_second_scratch_claim();
        }
        ctx->scratch_claims |= bit_;
#ifndef NDEBUG
        check_scratch_is_zero(ctx, role);
#endif
    }

    // Releases the number at zero.
    ~ScratchClaim() {
        std::fill_n(number_->magnitude, std::max(words_in_use(number_), raw_words_), 0u);
        number_->header = 0;
        ctx_->scratch_claims &= ~bit_;
    }

    ScratchClaim(const ScratchClaim&) = delete;
    ScratchClaim& operator=(const ScratchClaim&) = delete;

    BigNum number() const {
        return number_;
    }

    // The magnitude's words, for a use that writes at most words [0, most) straight, header
    // or not (most at most the room): the release clears them.
    std::uint32_t* words(int most) {
        raw_words_ = std::max(raw_words_, std::min(most, static_cast<int>(number_->room)));
        return number_->magnitude;
    }

  private:
    BigNum number_;
    NumberContext* ctx_;
    std::uint32_t bit_;
    int raw_words_ = 0;
};

}  // namespace bignum

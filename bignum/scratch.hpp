// ScratchClaim: one use of a scratch number, from its claim to its release.
//
// The scratch numbers are shared by the kit's routines, and two of them carry two roles each
// (see the roles in context.hpp). A routine claims the number of a role for as long as it
// uses it: the claim hands the number over at zero, and the release, on every way out of the
// routine, clears the words the use left in it (those in use by its header, and those the
// user wrote straight into the magnitude and noted with wrote_words).
//
// Builds with assertions (NDEBUG off) record the claims in the context and check each one:
// a number that is claimed already, or that has its header or any word of its room not zero,
// fails an assertion at once. So a role used while another role holds the same number, or a
// word left behind by a use, stops the run at the claim that meets it. Builds without
// assertions keep no record: a claim costs the clearing of the words its use wrote, no more.
// The record's field and the class's members are the same in both kinds of build.
#pragma once

#include <algorithm>
#include <cstdint>

#include "context.hpp"
#include "number.hpp"

namespace bignum {

#ifndef NDEBUG
// The checks and the record of the claims (scratch.cpp), in builds with assertions.
void record_scratch_claim(NumberContext* ctx, int role);
void record_scratch_release(NumberContext* ctx, int role);
#endif

class ScratchClaim {
  public:
    // Claims the scratch number of `role` (a scratch_... constant) in `ctx`.
    ScratchClaim(NumberContext* ctx, int role)
        : number_(ctx->scratch[role]), ctx_(ctx), role_(role) {
#ifndef NDEBUG
        record_scratch_claim(ctx_, role_);
#endif
    }

    // Releases the number at zero.
    ~ScratchClaim() {
        std::fill_n(number_->magnitude, std::max(words_in_use(number_), raw_words_), 0u);
        number_->header = 0;
#ifndef NDEBUG
        record_scratch_release(ctx_, role_);
#endif
    }

    ScratchClaim(const ScratchClaim&) = delete;
    ScratchClaim& operator=(const ScratchClaim&) = delete;

    BigNum number() const {
        return number_;
    }
    std::uint32_t* words() const {
        return number_->magnitude;
    }

    // The use wrote words [0, count) straight into the magnitude, its header left alone: the
    // release clears them.
    void wrote_words(int count) {
        raw_words_ = std::max(raw_words_, count);
    }

  private:
    BigNum number_;
    int raw_words_ = 0;
    // Used by builds with assertions only; kept in every build so that the class has one
    // layout whatever NDEBUG says.
    [[maybe_unused]] NumberContext* ctx_;
    [[maybe_unused]] int role_;
};

}  // namespace bignum

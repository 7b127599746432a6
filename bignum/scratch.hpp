// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// ScratchClaim: one use of a scratch number, from its claim to its release; Placement, the
// place of a value that may not fit where it goes; ResultWords, a result written beyond its
// number until it is found to fit.
//
// The scratch numbers are shared by the kit's routines, each use under its own role (see the
// roles in context.hpp). A routine claims the number of a role for as long as it uses it: the
// claim hands the number over at zero (preparing it if this is its first use in the context,
// see scratch_number in context.hpp: one test of a bit otherwise), and the release, on every
// way out of the routine, leaves it at zero again: it clears the words in use by its header,
// and every word the use took as an Output (output(most)): a write through one is known to no
// header, so the words are had only as an Output, and the release clears its room.
//
// Every build records the claims in the context: a number that is claimed while it is
// claimed already is a fault of the kit, reported as error 7 from the routine in progress,
// and the process ends with exit status 0, in either error mode. Builds with assertions
// (NDEBUG off) also check at each claim that the number's header and every word of its room
// are zero. The record's field and the class's members are the same in both kinds of build.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <optional>

#include "context.hpp"
#include "kit_writes.hpp"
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
        kit_field(ctx->scratch_claims) |= bit_;
#ifndef NDEBUG
        check_scratch_is_zero(ctx, role);
#endif
    }

    // Releases the number at zero.
    ~ScratchClaim() {
        std::fill_n(BigNumBlock::words_of(number_),
                    std::max(words_in_use(number_), reserved_words_), 0u);
        BigNumBlock::header_of(number_) = 0;
        kit_field(ctx_->scratch_claims) &= ~bit_;
    }

    ScratchClaim(const ScratchClaim&) = delete;
    ScratchClaim& operator=(const ScratchClaim&) = delete;

    BigNum number() const {
        return number_;
    }

    // The number's room, in words.
    int room() const {
        return static_cast<int>(room_words(number_));
    }

    // The first `most` words of the number (at most its room), for a use that writes them,
    // header or not: the release clears them.
    Output output(int most) {
        most = std::min(most, room());
        reserved_words_ = std::max(reserved_words_, most);
        return Output(BigNumBlock::words_of(number_), most);
    }

  private:
    BigNum number_;
    NumberContext* ctx_;
    std::uint32_t bit_;
    int reserved_words_ = 0;
};

// Placement: the words of a value that may not fit where it goes, `most` of them: the scratch
// number of `role`, claimed, when `most` fits its room (as the claimed number records it),
// else a number block of its own with room for `most` words, released with the Placement.
// When that block cannot be had, error 8 is raised from the routine in progress, which
// returns at once (the Placement holds no words then). Operand places a rebuilt operand so,
// and ResultWords a result that may be longer than its destination.
class Placement {
  public:
    Placement(NumberContext* ctx, ScratchRole role, int most) : most_(most) {
        ScratchClaim& claim = claim_.emplace(ctx, role);
        if (most <= claim.room()) [[likely]] {
            claim.output(most);  // the words the release clears
            number_ = claim.number();
            return;
        }
        claim_.reset();
        place_own(most);
    }
    // The whole room of the scratch number of `role`, claimed, for a value whose length is
    // known only once it is written: a Placement of a bound from above on its words takes
    // over when it is found longer.
    Placement(NumberContext* ctx, ScratchRole role)
        : claim_(std::in_place, ctx, role), number_(claim_->number()), most_(claim_->room()) {
        claim_->output(most_);  // the words the release clears
    }
    ~Placement() {
        if (own_storage_ != nullptr) [[unlikely]]
            release_own_storage();
    }
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;

    // False after error 8: no words to write.
    explicit operator bool() const { return number_ != nullptr; }

    // The number the words are in: the scratch number, or the block of its own.
    BigNum number() const { return number_; }

    // Its words, `most` of them.
    Output output() const { return Output(BigNumBlock::words_of(number_), most_); }

  private:
    void place_own(int most);
    void release_own_storage();

    std::optional<ScratchClaim> claim_;
    void* own_storage_ = nullptr;
    BigNum number_ = nullptr;
    int most_;
};

// ResultWords: where a kernel writes a result bound for a Destination, given a bound from
// above, `most`, on the result's words. When the bound fits the destination's limit the
// kernel writes in place, into the destination's own words; otherwise into a Placement (the
// scratch number of scratch_result, or storage of its own), and commit then writes the words
// into the destination when they fit and refuses them (3) when they do not. Either way a
// refused destination is left as it was, and no kernel needs to know a result's length before
// it writes it. Error 8 when storage of its own cannot be had: false then, and the routine
// returns at once.
class ResultWords {
  public:
    ResultWords(NumberContext* ctx, const Destination& destination, int most)
        : destination_(destination) {
        if (most <= destination.limit()) [[likely]] {
            out_ = destination.reserve(most);
        } else if (placed_.emplace(ctx, scratch_result, most)) {
            out_ = placed_->output();
        }
    }
    ResultWords(const ResultWords&) = delete;
    ResultWords& operator=(const ResultWords&) = delete;

    explicit operator bool() const { return out_.has_value(); }

    // Room for `most` words.
    Output output() const { return *out_; }

    // The destination becomes the integer of the first `length` words, with the sign
    // `negative` unless it is 0; false after its refusal (3), the destination as it was.
    bool commit(int length, bool negative) const {
        assert(length <= out_->room());
        if (placed_) [[unlikely]] {
            const std::optional<Output> in_place = destination_.reserve(length);
            if (!in_place) return false;
            std::copy_n(out_->words(), length, in_place->words());
        }
        destination_.set_integer(length, negative);
        return true;
    }

  private:
    Destination destination_;  // a copy: no temporary outlives it
    std::optional<Placement> placed_;
    std::optional<Output> out_;
};

}  // namespace bignum

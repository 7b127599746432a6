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
#include <optional>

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

    // The same, for a kernel that writes at most `most` words.
    Output output(int most) {
        return Output(words(most), std::min(most, static_cast<int>(number_->room)));
    }

  private:
    BigNum number_;
    NumberContext* ctx_;
    std::uint32_t bit_;
    int raw_words_ = 0;
};

// ResultWords: where a kernel writes a result bound for a Destination, given a bound from
// above, `most`, on the result's words. When the bound fits the destination's limit the
// kernel writes in place, into the destination's own words; otherwise into the double-length
// scratch number of scratch_product (or, for a bound beyond its room, storage of its own),
// and commit then writes the words into the destination when they fit and refuses them (3)
// when they do not. Either way a refused destination is left as it was, and no kernel needs
// to know a result's length before it writes it. Error 8 when storage of its own cannot be
// had: false then, and the routine returns at once.
class ResultWords {
  public:
    ResultWords(NumberContext* ctx, const Destination& destination, int most)
        : destination_(destination) {
        if (most <= destination.limit()) [[likely]] {
            words_ = destination.words();
        } else {
            place_beyond(ctx, most);
        }
    }
    ~ResultWords() {
        if (own_storage_ != nullptr) [[unlikely]]
            release_own_storage();
    }
    ResultWords(const ResultWords&) = delete;
    ResultWords& operator=(const ResultWords&) = delete;

    explicit operator bool() const { return words_ != nullptr; }

    // Room for `most` words.
    std::uint32_t* words() const { return words_; }

    // The destination becomes the integer of the first `length` words, with the sign
    // `negative` unless it is 0; false after its refusal (3), the destination as it was.
    bool commit(int length, bool negative) const {
        if (words_ != destination_.words()) {
            if (!destination_.admits(length)) return false;
            std::copy_n(words_, length, destination_.words());
        }
        destination_.set_integer(length, negative);
        return true;
    }

  private:
    // The words beyond the destination: a scratch number's, or storage of its own.
    void place_beyond(NumberContext* ctx, int most);
    void release_own_storage();

    const Destination& destination_;
    std::uint32_t* words_ = nullptr;
    std::optional<ScratchClaim> claim_;
    void* own_storage_ = nullptr;
};

}  // namespace bignum

// Operand: a number that a routine reads, at its value under the current context.
//
// A number's words are in the word base of the context that wrote it (its base_code, see
// number.hpp); a number outlives its context, so a routine may be handed one whose words are
// in another base than the current one. Every routine reads its operands through an Operand,
// the one place that turns such words into the current base: the number itself when its words
// are in the current base (one comparison), else its value rebuilt in the current base in a
// scratch number of the operand's role, held for the Operand's life. No word kernel is ever
// handed a word at or above its radix.
//
// A value that does not fit the current context, more than capacity_words words in all once
// rebuilt, is refused: error 3 from the routine in progress, which returns at once, every
// number it was given as it was.
#pragma once

#include <optional>

#include "context.hpp"
#include "number.hpp"
#include "scratch.hpp"

namespace bignum {

class Operand {
  public:
    // The operand x of the routine in progress, rebuilt (when it must be) in the scratch
    // number of `role`: scratch_first_operand or scratch_second_operand.
    Operand(NumberContext* ctx, const BigNumBlock* x, ScratchRole role) : number_(x) {
        if (x->base_code != current_base_code()) [[unlikely]] {
            rebuild(ctx, role);
        }
    }
    Operand(const Operand&) = delete;
    Operand& operator=(const Operand&) = delete;

    // x, or its value in the current word base; none after a refusal.
    const BigNumBlock* get() const { return number_; }

    // False after a refusal (error 3 raised): the routine returns at once.
    explicit operator bool() const { return number_ != nullptr; }

  private:
    void rebuild(NumberContext* ctx, ScratchRole role);

    const BigNumBlock* number_;
    std::optional<ScratchClaim> rebuilt_;
};

}  // namespace bignum

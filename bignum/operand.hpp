// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Operand: a number that a routine reads, at its value in the word base the routine works in
// (the current context's, or io_base's for the reader's parse).
//
// A number's words are in the word base of the context that wrote it (its base_code, see
// number.hpp); a number outlives its context, so a routine may be handed one whose words are
// in another base. Every routine reads its operands through an Operand, the one place that
// turns such words into the base it works in, and the one maker of the Words (words.hpp) that
// the kernels read: the number itself when its words are in that base (one comparison), else
// its value rebuilt there, held for the Operand's life.
//
// An operand is read at its value, whatever base and context made it: the same value gives
// the same outcome. A rebuilt value is placed by a Placement (scratch.hpp): the scratch number
// of the operand's role when it fits that number's room, else storage of its own, released
// with the Operand. Only the results are held to the capacity, by each routine's Destination.
// When that storage cannot be had, or the value has more words than a number's header can
// count, error 8 is raised from the routine in progress, which returns at once, every number
// it was given as it was.
#pragma once

#include <optional>

#include "context.hpp"
#include "number.hpp"
#include "scratch.hpp"
#include "words.hpp"

namespace bignum {

class Operand {
  public:
    // The operand x of the routine in progress, read in the word base of `code`, rebuilt
    // (when it must be) in the scratch number of `role`: scratch_first_operand or
    // scratch_second_operand (scratch_converted for cbase).
    Operand(NumberContext* ctx, const BigNumBlock* x, ScratchRole role,
            std::uint16_t code = current_base_code())
        : number_(x), code_(code) {
        if (number_code(x) != code) [[unlikely]] {
            rebuild(ctx, role);
        }
    }
    Operand(const Operand&) = delete;
    Operand& operator=(const Operand&) = delete;

    // x, or its value in the word base of the Operand; none after a refusal.
    const BigNumBlock* get() const { return number_; }

    // False after a refusal (error 8 raised): the routine returns at once.
    explicit operator bool() const { return number_ != nullptr; }

    // The numerator's words and the denominator's, with their radix.
    Words numerator() const {
        return Words(magnitude_words(number_), numerator_length(number_), radix_of_code(code_));
    }
    Words denominator() const {
        return Words(magnitude_words(number_) + numerator_length(number_),
                     denominator_length(number_), radix_of_code(code_));
    }

  private:
    void rebuild(NumberContext* ctx, ScratchRole role);
    // Rebuilds x's words into the number and the words of `placed`; false, with some of them
    // written, when they need more.
    [[nodiscard]] bool rebuild_into(const BigNumBlock* x, const Placement& placed) const;

    const BigNumBlock* number_;
    std::uint16_t code_;
    std::optional<Placement> placed_;  // the rebuilt value, when x is in another word base
};

// Refuses a fraction in x, else in y (error 12): true when it did.
bool refuse_fractions(const BigNumBlock* x, const BigNumBlock* y);

// A routine's two operands, x then y, read as Operands in the word base of `code`: the
// prologue of every routine of two operands. False after the first refusal (error 8).
class OperandPair {
  public:
    OperandPair(NumberContext* ctx, const BigNumBlock* x, const BigNumBlock* y,
                std::uint16_t code = current_base_code()) {
        x_.emplace(ctx, x, scratch_first_operand, code);
        if (*x_) y_.emplace(ctx, y, scratch_second_operand, code);
    }

    explicit operator bool() const { return y_ && *y_; }
    const Operand& x() const { return *x_; }
    const Operand& y() const { return *y_; }

  private:
    std::optional<Operand> x_;
    std::optional<Operand> y_;
};

}  // namespace bignum

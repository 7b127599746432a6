// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Words and Output: the one way a kernel reads a magnitude, and the one way any code writes a
// number's words.
//
// Words: `length` words, least significant first, each below `radix` (2 to 2^32), without
// leading zero words. Every kernel, the kit's own (word_arith.cpp) and GMP's (gmp_bridge.hpp),
// reads its operands as Words, so no kernel asks the context which base the words it is
// handed are in. Only Operand (operand.hpp) makes one, from a number at its value in the base
// the routine works in; the tests of the kernels make theirs through WordsForTests, which
// only they define (below).
//
// Output: the words a writer may write, `room` of them from `words()`. It is a reservation: it
// is had only from a Destination (the words of the number a routine delivers a result into,
// once the room test has passed, number.hpp), a ScratchClaim or a Placement (a claimed scratch
// number's words, or storage of a Placement's own, for a value that may not fit where it
// goes, scratch.hpp), so no code writes where a number's rules are not kept, and no
// pointer to a number's words is had but through one.
#pragma once

#include <cassert>
#include <cstdint>
#include <functional>
#include <optional>

namespace bignum {

class Operand;
class Destination;
class ScratchClaim;
class Placement;
struct WordsForTests;

class Words {
  public:
    const std::uint32_t* data() const { return data_; }
    int length() const { return length_; }
    std::uint64_t radix() const { return radix_; }

  private:
    constexpr Words(const std::uint32_t* data, int length, std::uint64_t radix)
        : data_(data), length_(length), radix_(radix) {}

    friend class Operand;
    friend struct WordsForTests;

    const std::uint32_t* data_;
    int length_;
    std::uint64_t radix_;
};

class Output {
  public:
    std::uint32_t* words() const { return words_; }
    int room() const { return room_; }

    // The words from `offset` on, for the second part of a value written in two.
    Output after(int offset) const {
        assert(offset >= 0 && offset <= room_);
        return Output(words_ + offset, room_ - offset);
    }

  private:
    constexpr Output(std::uint32_t* words, int room) : words_(words), room_(room) {}

    friend class Destination;
    friend class ScratchClaim;
    friend class Placement;
    friend struct WordsForTests;

    std::uint32_t* words_;
    int room_;
};

// Reservation: where a kernel writes a result whose length it learns only once it has computed
// it (GMP's kernels, gmp_bridge.hpp). The kernel asks for the words the result takes once it
// knows them (reserve): an Output of exactly that many, once they are found within limit(),
// else none and the error the reservation's owner names raised, so that nothing is written. A
// Destination's (Reserving, number.hpp) is the one a routine hands a kernel.
class Reservation {
  public:
    virtual int limit() const = 0;
    virtual std::optional<Output> reserve(int length) const = 0;

  protected:
    Reservation() = default;
    Reservation(const Reservation&) = default;
    Reservation& operator=(const Reservation&) = default;
    ~Reservation() = default;
};

#ifndef MQF_KIT_TESTS
// Outside the tests' builds (the only ones that define MQF_KIT_TESTS) the tests' maker is
// defined here as one that makes nothing, so that no other file can define it: a Words or an
// Output is had from the kit's own makers alone.
struct WordsForTests {
    WordsForTests() = delete;
};
#endif

// The length of the first `length` words of `words` without their leading zero words.
inline int significant_length(const std::uint32_t* words, int length) {
    while (length > 0 && words[length - 1] == 0) --length;
    return length;
}

// True when `out` starts where `a` does or shares none of its words: the aliasing allowed to
// a kernel that reads each word of `a` before it writes the word of `out` at the same place.
inline bool same_start_or_apart(Words a, Output out) {
    const std::less<const std::uint32_t*> below;
    return out.words() == a.data() || !below(out.words(), a.data() + a.length()) ||
           !below(a.data(), out.words() + out.room());
}

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Words and Output for the tests of the kernels: a magnitude in a radix the test names, and
// the room a kernel writes into.
#pragma once

#include <cstdint>
#include <optional>

#include "bignum/words.hpp"

namespace bignum {

struct WordsForTests {
    static Words of(const std::uint32_t* data, int length, std::uint64_t radix) {
        return Words(data, length, radix);
    }
    static Output into(std::uint32_t* words, int room) { return Output(words, room); }
};

// A Reservation over `room` words of the test's own: the words a kernel asks for, when they
// are within the room; none, and no error, otherwise.
class ReservationForTests final : public Reservation {
  public:
    ReservationForTests(std::uint32_t* words, int room) : words_(words), room_(room) {}
    int limit() const override { return room_; }
    std::optional<Output> reserve(int length) const override {
        if (length > room_) return std::nullopt;
        return WordsForTests::into(words_, length);
    }

  private:
    std::uint32_t* words_;
    int room_;
};

}  // namespace bignum

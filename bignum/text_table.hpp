// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// A constant table of short texts that holds no pointer. A table of string_views is a table
// of addresses, which the loader relocates at every start of a position-independent program
// (the packaged one); this one is plain read-only data: each text in a slot of `Width`
// characters, with its length.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bignum {

template <std::size_t Count, std::size_t Width>
class TextTable {
  public:
    // A text longer than its slot makes the table no constant: it does not compile.
    constexpr explicit TextTable(const std::array<std::string_view, Count>& texts) {
        for (std::size_t i = 0; i < Count; ++i) {
            for (std::size_t k = 0; k < texts[i].size(); ++k) slots_[i].at(k) = texts[i][k];
            lengths_[i] = static_cast<std::uint8_t>(texts[i].size());
        }
    }

    constexpr std::string_view operator[](std::size_t i) const {
        return {slots_[i].data(), lengths_[i]};
    }

    static constexpr std::size_t size() { return Count; }

  private:
    static_assert(Width < 256, "lengths are held in a byte");
    std::array<std::array<char, Width>, Count> slots_{};
    std::array<std::uint8_t, Count> lengths_{};
};

}  // namespace bignum

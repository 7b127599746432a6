// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Sealed: a field of one of the kit's records that any code reads and only the kit writes.
//
// A sealed field reads as its value (`Read`: the value itself, or for a pointer to words the
// kit owns, a pointer to const), so code that only looks at a record reads it as it would a
// plain field. Assigning to one does not compile: its one writer is `Writer`, the class the
// record names (BigNumBlock for a number's block, KitWrites for the context, kit_writes.hpp),
// which hands the kit's doors the field itself. A sealed field is its value's size and
// alignment: the record keeps its layout.
#pragma once

#include <type_traits>

namespace bignum {

template <class T, class Writer, class Read = const T&>
class Sealed {
  public:
    Sealed() = default;
    Sealed(const Sealed&) = default;

    constexpr operator Read() const { return value_; }  // NOLINT(google-explicit-constructor)
    constexpr Read get() const { return value_; }

    // A sealed pointer's target, read as the field reads.
    constexpr Read operator->() const requires std::is_pointer_v<T> { return value_; }

  private:
    Sealed& operator=(const Sealed&) = default;

    friend Writer;

    T value_;
};

}  // namespace bignum

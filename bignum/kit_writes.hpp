// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// KitWrites: the one writer of the context's own state (context.hpp), for the kit's files
// alone. No file outside bignum/ includes this header nor defines KitWrites (the test
// kit_writes_stay_in_the_kit checks both), so a field only the kit sets cannot be written
// elsewhere.
#pragma once

#include "context.hpp"
#include "sealed.hpp"

namespace bignum {

struct KitWrites {
    template <class T, class Read>
    static T& field(Sealed<T, KitWrites, Read>& sealed) {
        return sealed.value_;
    }
};

// The field itself, for the kit's code that sets it.
template <class T, class Read>
T& kit_field(Sealed<T, KitWrites, Read>& sealed) {
    return KitWrites::field(sealed);
}

}  // namespace bignum

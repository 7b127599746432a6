// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "cbase.hpp"

#include <algorithm>
#include <cassert>
#include <optional>

#include "context.hpp"
#include "operand.hpp"
#include "trace.hpp"

namespace bignum {

void cbase(const BigNumBlock* source, BigNum destination) {
    NumberContext* ctx = context_for(Routine::cbase);
    if (number_code(source) == current_base_code()) {
        if (!copy(source, destination)) return;  // error 3: longer than destination's room
        assert(is_normalized(destination));
        return;
    }
    TracedCall call(Routine::cbase);
    if (!call) return;
    // The value in the current word base, read as every routine reads its operands.
    const Operand value(ctx, source, scratch_converted);
    if (!value) return;
    const BigNumBlock* rebuilt = value.get();
    const Destination converted(destination, ctx->capacity_words);
    const int words = words_in_use(rebuilt);
    const std::optional<Output> out = converted.reserve(words);
    if (!out) return;
    std::copy_n(magnitude_words(rebuilt), words, out->words());
    converted.set_parts(numerator_length(rebuilt), denominator_length(rebuilt),
                        is_negative(rebuilt));
    assert(is_normalized(destination));
}

}  // namespace bignum

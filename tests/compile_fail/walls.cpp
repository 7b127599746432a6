// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// What code outside the kit may write, and what it may not. Form 0 (MQF_WALL_FORM = 0) writes
// as any caller may: a number's words through a reservation, and the context's settings; it
// must compile, so that a failure of the other forms is theirs. Each other form writes around a
// door and must not compile, with the diagnostic tests/CMakeLists.txt expects of it.
#include <cstdint>
#include <optional>

#include "bignum/context.hpp"
#include "bignum/scratch.hpp"

namespace bignum {

#if MQF_WALL_FORM == 9
// The tests' maker of Words and Output, defined by a file that is not a test.
struct WordsForTests {
    static Output into(std::uint32_t* words, int room) { return Output(words, room); }
};
#elif MQF_WALL_FORM == 10
// The tests' writer of a number's block, defined by a file that is not a test.
struct BlockForTests {
    static std::uint32_t header(const BigNumBlock* x) { return x->header; }
};
#endif

void write_one(NumberContext* ctx, BigNum x) {
    const Destination destination(x, ctx->capacity_words);
#if MQF_WALL_FORM == 0
    // The reservation: an Output of one word once the room test has passed.
    const std::optional<Output> out = destination.reserve(1);
    if (!out) return;
    out->words()[0] = 1;
    const ResultWords result(ctx, destination, 2);
    if (result) result.output().words()[1] = 0;
    ScratchClaim claim(ctx, scratch_result);
    claim.output(1).words()[0] = 1;
    // The settings, and a read of every kind of field.
    ctx->io_base = 16;
    ctx->io_buffer_size = io_buffer_default_size;
    ctx->errors_as_codes = true;
    ctx->error_code = 0;
    ctx->primality_rounds = 6;
    ctx->overflow_check = true;
    ctx->trace_printing = false;
    const std::uint32_t first = x->magnitude[0] + x->header + x->room + x->base_code;
    if (first == ctx->word_base + static_cast<std::uint32_t>(ctx->capacity_words)) return;
    // The word-base registry, read.
    if (detail::coded_word_bases[detail::current_code] != current_word_base()) return;
#elif MQF_WALL_FORM == 1
    destination.words()[0] = 1;  // the number's words, no room test
#elif MQF_WALL_FORM == 2
    std::uint32_t words[1];
    const Output out(words, 1);  // an Output made by hand
    out.words()[0] = 1;
#elif MQF_WALL_FORM == 3
    const ResultWords result(ctx, destination, 2);
    result.words()[0] = 1;  // a result's words apart from its Output
#elif MQF_WALL_FORM == 4
    ScratchClaim claim(ctx, scratch_result);
    claim.words(1)[0] = 1;  // a scratch number's words apart from its Output
#elif MQF_WALL_FORM == 5
    x->magnitude[0] = 1;  // a word written straight into the number
#elif MQF_WALL_FORM == 6
    x->header = 1;  // the header written straight
#elif MQF_WALL_FORM == 7
    ctx->capacity_words = 1;  // a field of the context that only the kit sets
#elif MQF_WALL_FORM == 8
    ctx->io_buffer = nullptr;  // the context's line buffer
#elif MQF_WALL_FORM == 11
    detail::current_code = 1;  // the registry's current code, apart from the context's word base
#elif MQF_WALL_FORM == 12
    detail::coded_word_bases[1] = 10;  // the word base a code stands for
#endif
    destination.set_integer(1, false);
}

}  // namespace bignum

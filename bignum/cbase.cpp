#include "cbase.hpp"

#include <algorithm>
#include <cassert>

#include "context.hpp"
#include "scratch.hpp"
#include "trace.hpp"

namespace bignum {

namespace {

// Holds every intermediate of convert_words, on every target: each word and each carry stays
// below 2^32 (t <= (radix - 1) * 2^32 + 2^32 - 1, so t / radix < 2^32), and with both radixes
// at most 2^32, t = out[j] * source_radix + carry < 2^64.
using wide_word = std::uint64_t;

// Rebuilds `length` words of radix `source_radix` in the current word base. Returns the new
// length, or -1 when the value needs more than `room` words.
int convert_words(const std::uint32_t* words, int length, std::uint64_t source_radix,
                  std::uint32_t* out, int room, std::uint64_t radix) {
    int out_length = 0;
    for (int i = length - 1; i >= 0; --i) {
        // out = out * source_radix + words[i]
        wide_word carry = words[i];
        for (int j = 0; j < out_length; ++j) {
            const wide_word t = static_cast<wide_word>(out[j]) * source_radix + carry;
            out[j] = static_cast<std::uint32_t>(t % radix);
            carry = t / radix;
        }
        while (carry != 0) {
            if (out_length == room) return -1;
            out[out_length++] = static_cast<std::uint32_t>(carry % radix);
            carry /= radix;
        }
    }
    return out_length;
}

}  // namespace

void cbase(const BigNumBlock* source, std::uint32_t source_word_base, BigNum destination) {
    const NumberContext* ctx = context_for(Routine::cbase);
    if (source_word_base == ctx->word_base) {
        if (!copy(source, destination)) return;  // error 3: longer than destination's room
        assert(is_normalized(destination));
        return;
    }
    TracedCall call(Routine::cbase);
    if (!call) return;
    const std::uint64_t source_radix = radix_of_word_base(source_word_base);
    const Destination rebuilt(destination, ctx->capacity_words);
    const int room = rebuilt.limit();
    ScratchClaim converted(current_context(), scratch_converted);
    std::uint32_t* out = converted.words(room);  // room for both parts: room <= capacity_words
    const int numerator_words = numerator_length(source);
    const int denominator_words = denominator_length(source);
    // A fraction's implied numerator 1 (no words) converts to no words: it stays implied.
    const int numerator =
        convert_words(source->magnitude, numerator_words, source_radix, out, room, word_radix(ctx));
    int denominator = 0;
    if (numerator >= 0 && denominator_words > 0) {
        denominator =
            convert_words(source->magnitude + numerator_words, denominator_words, source_radix,
                          out + numerator, room - numerator, word_radix(ctx));
    }
    if (numerator < 0 || denominator < 0) {
        rebuilt.refuse();
        return;
    }
    std::copy_n(out, numerator + denominator, rebuilt.words());
    rebuilt.set_parts(numerator, denominator, is_negative(source));
    assert(is_normalized(destination));
}

}  // namespace bignum

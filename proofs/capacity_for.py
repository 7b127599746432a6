# SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
# SPDX-License-Identifier: MIT

"""capacity_for and max_doubled_capacity (bignum/mirsys.cpp), number_block_size and the scratch
numbers' room (bignum/context.cpp): proves the comments "Words for `digits` digits of the
context's digit base, or for -digits bytes when digits <= 0; at least 2" and "2 * capacity + 1
may be at most this: capacities up to 32767 words", and what the context builds on them: the
room of a double-length scratch number, 2 * capacity words, fits its 16-bit field, and the
scratch block, scratch_slot_count numbers of number_block_size(capacity) bytes, fits the
32-bit sizes kit_alloc takes; and context.hpp's "room for 2 * capacity_words words (... the slots
hold a few words more)": the two slots of a double-length number hold its room after its header.

Domain: every digits value from -2^20 to 2^20 (every count mirsys accepts lies within: at most
32767 words of at most 31 digits or 4 bytes), the ends of the 32-bit range, for every pair of
digits per word and bits per word the kit gives: digit_format (the kit's own) for every base up
to 65536, and for a base above it one digit a word of floor_log2(base) = 16 to 31 bits (the
word base is the base there: proofs/most_product_words.py), and 32 bits for base 0.
Method: exhaustive, on the compiled routines: capacity_for is monotone in digits on each side
of 0, so every count beyond +-2^20 is refused as the ends are.
"""

import sys

sys.dont_write_bytecode = True
import harness  # noqa: E402

program = r"""
#include <cstdio>
#include <set>
#include <utility>
#include "bignum/mirsys.cpp"
#include "bignum/context.cpp"
#include "bignum/storage.cpp"
#include "bignum/word_base.cpp"
namespace bignum {
[[noreturn]] void report_error_and_exit(std::int32_t) { std::abort(); }
[[noreturn]] void report_error_without_context(Routine, std::int32_t) { std::abort(); }
void report_error(std::int32_t) { std::abort(); }
void print_trace_line(const NumberContext*, Routine) {}
}  // namespace bignum
using namespace bignum;

static int wrong(long long digits, std::int32_t per_word, std::int32_t bits, const char* what) {
    std::printf("capacity_for(%lld) with %d digits, %d bits a word: %s\n", digits, per_word, bits, what);
    return 1;
}

int main() {
    std::set<std::pair<std::int32_t, std::int32_t>> formats;
    for (std::uint32_t base = 2; base <= 65536; ++base) {
        const DigitFormat format = digit_format(base);
        formats.insert({format.digits_per_word, floor_log2(radix_of_word_base(format.word_base))});
    }
    for (int bits = 16; bits <= 31; ++bits) formats.insert({1, bits});
    formats.insert({1, 32});
    const std::int64_t most = 32767;
    for (const auto& [per_word, bits] : formats) {
        NumberContext ctx{};
        kit_field(ctx.digits_per_word) = per_word;  // a record of the format alone
        kit_field(ctx.bits_per_word) = bits;
        const long long ends[] = {INT32_MIN, INT32_MIN + 1, INT32_MAX - 1, INT32_MAX, -(1 << 20), 1 << 20};
        for (const long long digits : ends) {
            const std::int64_t c = capacity_for(static_cast<std::int32_t>(digits), &ctx);
            if (2 * c + 1 <= max_doubled_capacity) return wrong(digits, per_word, bits, "accepted at the end");
        }
        for (long long digits = -(1 << 20); digits <= (1 << 20); ++digits) {
            const std::int64_t c = capacity_for(static_cast<std::int32_t>(digits), &ctx);
            if (c < 2) return wrong(digits, per_word, bits, "below 2");
            if (digits > 0 && c * per_word < digits) return wrong(digits, per_word, bits, "too few words");
            if (digits > 0 && c > 2 && (c - 1) * per_word >= digits) return wrong(digits, per_word, bits, "a word too many");
            if (digits <= 0 && c * bits < -8 * digits) return wrong(digits, per_word, bits, "too few bits");
            if (digits <= 0 && c > 2 && (c - 1) * bits >= -8 * digits) return wrong(digits, per_word, bits, "a word too many");
            if (2 * c + 1 > max_doubled_capacity) continue;  // refused (error 3)
            if (c > most) return wrong(digits, per_word, bits, "accepted beyond 32767 words");
            if (2 * c > 0xFFFF) return wrong(digits, per_word, bits, "a double room beyond 16 bits");
            const std::int64_t bytes = number_block_size(c);
            if (bytes > INT32_MAX / scratch_slot_count) return wrong(digits, per_word, bits, "a scratch block beyond 2^31 bytes");
        }
    }
    // A double-length scratch number's room, 2 * capacity words after its header, lies within
    // its two slots (context.hpp: "the slots hold a few words more").
    for (std::int64_t c = 2; c <= most; ++c) {
        const std::int64_t words_in_slots =
            (2 * number_block_size(c) - static_cast<std::int64_t>(sizeof(BigNumBlock))) / 4;
        if (words_in_slots < 2 * c) return wrong(c, 0, 0, "a double room beyond its two slots");
    }
    for (int i = 0; i < scratch_count; ++i) {
        if (scratch_first_slot[i + 1] - scratch_first_slot[i] > 2) {
            std::printf("scratch number %d spans more than two slots\n", i);
            return 1;
        }
    }
    std::printf("%zu\n", formats.size());
}
"""
formats = harness.run("capacity_for", program).split()[0]
print(f"capacity_for: enough words, at least 2, at most 32767 accepted, for every digits count "
      f"mirsys accepts in {formats} word formats")

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "outcome.hpp"

#include "bignum/number.hpp"
#include "bignum/word_base.hpp"

namespace kit_calls {

// Copies a context's state into plain values that compare with ==, and checks the state a call
// leaves behind. settings takes the few fields a caller may set, kit_state the wider record with
// the codes of the word bases. run_call in the header takes both before a call, runs check_context
// after it, and compares kit_state again if the call was refused. Pointers are kept as addresses,
// so a replaced block shows; the words of two moduli and the prime table are copied too, so that a
// change in place shows.
Settings settings(const NumberContext* c) {
    return {c->digit_base,       c->word_base, c->digits_per_word, c->io_buffer_size,
            c->primality_rounds, c->io_base,   c->overflow_check};
}

namespace {

std::vector<std::uint32_t> modulus_words(const BigNumBlock* m) {
    // An empty list stands for no modulus and differs from a set one, which gives at least its
    // header and base code.
    if (m == nullptr) return {};
    std::vector<std::uint32_t> state{m->header, m->base_code};
    const std::uint32_t* words = m->magnitude;
    state.insert(state.end(), words, words + words_in_use(m));
    return state;
}

std::uint64_t address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

}  // namespace

KitState kit_state(const NumberContext* c) {
    KitState state;
    state.fields = {c->word_base,
                    c->digit_base,
                    static_cast<std::uint64_t>(c->digits_per_word),
                    static_cast<std::uint64_t>(c->bits_per_word),
                    static_cast<std::uint64_t>(c->capacity_words),
                    static_cast<std::uint64_t>(c->trace_depth)};
    // The entry at the depth itself is included: depth 2 records entries 0, 1 and 2. The second
    // bound keeps a depth beyond the array from reading past it.
    for (int i = 0; i <= c->trace_depth && i < trace_slots; ++i) {
        state.fields.push_back(static_cast<std::uint64_t>(c->trace[i]));
    }
    state.fields.insert(state.fields.end(), {c->overflow_check, c->active});
    for (const BigNum s : c->scratch) state.fields.push_back(address(s));
    state.fields.insert(
        state.fields.end(),
        {address(c->io_buffer), static_cast<std::uint64_t>(c->io_buffer_size), c->errors_as_codes,
         static_cast<std::uint64_t>(c->primality_rounds), c->io_base, c->trace_printing,
         address(c->small_primes), static_cast<std::uint64_t>(c->small_prime_count),
         static_cast<std::uint64_t>(c->bytes_per_number), address(c->scratch_block),
         c->scratch_claims, address(c->modulus), address(c->converted_modulus),
         address(c->check_modulus), address(c->converted_check_modulus), address(c->previous)});
    state.modulus = modulus_words(c->modulus);
    state.check_modulus = modulus_words(c->check_modulus);
    if (c->small_primes != nullptr) {
        const std::int32_t* table = c->small_primes;
        // The extra entry is the closing 0, so a count of 5 copies 6 entries.
        state.small_primes.assign(table, table + c->small_prime_count + 1);
    }
    state.coded_word_bases = word_base_code_count();
    state.current_code = current_base_code();
    return state;
}

void check_context(NumberContext* expected_context, const Settings& before) {
    NumberContext* c = ctx();
    // Compared by address first, since the checks that follow mean something only for the context
    // the call started with.
    check(c == expected_context, "another context is current");
    check(c->trace_depth == 0, "trace_depth is not 0 after a call");
    check(settings(c) == before, "a call changed a setting of the context");
    check(c->errors_as_codes, "errors_as_codes is off after a call");
    // A number not prepared yet is zero by construction: its first use prepares it. Leaving
    // it so keeps the calls' own first uses in play.
    for (int i = 0; i < scratch_count; ++i) {
        // Bit i belongs to scratch number i, so number 3 is tested with mask 8.
        if ((c->scratch_prepared & (std::uint32_t{1} << i)) == 0) continue;
        // A zero header means no words and no sign, so the header alone tells that the number is
        // zero.
        check(scratch_number(c, i)->header == 0, "a scratch number is not zero after a call");
    }
}

}  // namespace kit_calls

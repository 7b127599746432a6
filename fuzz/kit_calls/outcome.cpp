#include "outcome.hpp"

#include "bignum/number.hpp"

namespace kit_calls {

Settings settings(const NumberContext* c) {
    return {c->digit_base,       c->word_base, c->digits_per_word, c->io_buffer_size,
            c->primality_rounds, c->io_base,   c->overflow_check};
}

void check_context(NumberContext* expected_context, const Settings& before) {
    NumberContext* c = ctx();
    check(c == expected_context, "another context is current");
    check(c->trace_depth == 0, "trace_depth is not 0 after a call");
    check(settings(c) == before, "a call changed a setting of the context");
    check(c->errors_as_codes, "errors_as_codes is off after a call");
    // A number not prepared yet is zero by construction: its first use prepares it. Leaving
    // it so keeps the calls' own first uses in play.
    for (int i = 0; i < scratch_count; ++i) {
        if ((c->scratch_prepared & (std::uint32_t{1} << i)) == 0) continue;
        check(scratch_number(c, i)->header == 0, "a scratch number is not zero after a call");
    }
}

}  // namespace kit_calls

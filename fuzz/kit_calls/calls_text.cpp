// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "calls.hpp"
#include "failure.hpp"
#include "leave_out.hpp"
#include "numbers.hpp"
#include "outcome.hpp"
#include "rules.hpp"
#include "text_form.hpp"
#include "values.hpp"

namespace kit_calls {

// Checks the conversions between strings and numbers in both directions. run_text predicts a
// reading of the program's text, turns it into an outcome, and then lets cinstr or instr parse the
// same text; run_otstr builds the expected text of a number and compares it with what otstr
// writes. The base comes from the current context: io_base for cinstr, digit_base for the others.
// Both methods work out their prediction before the call, and check the returned length even when
// the call is refused.
void run_text(Program& program, Reader reader) {
    const int z = program.number();
    const std::string text = program.text();
    NumberContext* c = ctx();
    // The words the reader may parse: twice the capacity with overflow checking off.
    const int word_limit = reader == Reader::instr ? c->capacity_words : 2 * c->capacity_words;
    if (!writable(z, word_limit)) return;
    const bool converting = reader == Reader::cinstr;
    if (without_characters_left_out(converting ? c->io_base : c->digit_base)) return;
    Reading reading;
    if (converting) {
        reading = converting_reading(text, longest_line());
    } else if ((reading.error = text_base_error(c->digit_base, false)) == 0) {
        // Reached only when the digit base has a text form. Otherwise reading keeps the base's
        // error, the text is not parsed, and reader_outcome works from that error.
        reading = read_text(text, c->digit_base, word_limit, c->capacity_words,
                            reader == Reader::instr, longest_line());
    }
    const Outcome outcome = reader_outcome(reading, z, word_limit);
    int length = -1;
    const bool ok = run_call({z}, outcome, [&] {
        if (converting) {
            length = cinstr(slots[z].number, text.c_str());
        } else {
            // Only Reader::instr runs with checking on, which matches the single capacity in
            // word_limit; the unchecked reader gets twice that.
            with_overflow_check(reader == Reader::instr,
                                [&] { length = instr(slots[z].number, text.c_str()); });
        }
    });
    // A refused reader must return 0, whatever part of the text it had gone through.
    check(length == (ok ? reading.length : 0), "the reader returned another length");
    if (ok) check_result(slots[z], reading.value);
}

void run_otstr(Program& program) {
    const int x = program.number();
    Value v[1];
    if (!readable({x}, v)) return;
    NumberContext* c = ctx();
    if (without_characters_left_out(c->digit_base)) return;
    // The clamp keeps the allocation bounded for odd settings: an io_buffer_size of -4 gives a
    // text_room of 1.
    const int text_room = std::clamp(c->io_buffer_size, 0, io_buffer_default_size) + 1;
    Outcome outcome = accepted();
    std::string expected;
    if (const int error = text_base_error(c->digit_base, true); error != 0) {
        // A base error takes precedence over a refused buffer size, and in both cases expected
        // stays empty.
        outcome = refused(error);
    } else if (buffer_size_refused()) {
        outcome = refused(error_io_buffer_overflow);
    } else {
        // A digit that would follow the first io_buffer_size - 5 characters is refused (17);
        // zero's "0" may be written all the same (rule buffer-size).
        expected = text_of(v[0], c->digit_base);
        // Widened to 64 bits so that subtracting 5 cannot overflow for a very negative size. With
        // io_buffer_size at 50, a text of 45 characters passes and one of 46 is refused.
        if (static_cast<std::int64_t>(expected.size()) > std::int64_t{c->io_buffer_size} - 5) {
            outcome = refused(error_io_buffer_overflow);
            outcome.accept = v[0].numerator == 0;
        }
    }
    other_base_rule(&outcome, {x}, v, true);
    // Filled with a marker byte and copied, so that a refused call can be shown to have left every
    // character alone.
    std::vector<char> text(static_cast<std::size_t>(text_room) + 1, '\x55');
    const std::vector<char> untouched = text;
    int returned = -1;
    const bool ok = run_call({x}, outcome, [&] { returned = otstr(slots[x].number, text.data()); });
    if (!ok) {
        check(returned == 0 && text == untouched, "a refused otstr wrote or returned something");
        return;
    }
    const int count = static_cast<int>(expected.size());
    check(returned == (v[0].numerator == 0 ? 1 : count), "otstr returned another count");
    // An accepted text is followed by a newline and a NUL, so "-12" takes 5 characters of the
    // buffer although the count returned is 3.
    check(std::memcmp(text.data(), expected.data(), expected.size()) == 0 &&
              text[expected.size()] == '\n' && text[expected.size() + 1] == '\0',
          "otstr wrote another text than GMP's");
}

}  // namespace kit_calls

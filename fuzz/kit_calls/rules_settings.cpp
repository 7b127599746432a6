// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>

#include "bignum/arith.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "calls.hpp"
#include "leave_out.hpp"
#include "rules.hpp"
#include "values.hpp"

namespace kit_calls {

// --- Rules of the words' base, the modulus and the caller's settings -------------------------
//
// As in rules_operands.cpp, each rule once, under the name of its class of calls.

// Rule one-operand. An operand is read at its value, whatever word base it was made in: the
// calls' models work out every outcome from the operands' values, a number of another word
// base taking the words its value needs in the current one (other_base_rule).

// Rule word-base. Between calls, set_digit_base(base) sets the current context's digit base,
// word base and digits per word as digit_format gives them, and nothing else: the numbers
// keep their words and values, so that those made before it are numbers of another base
// (other-base), and the modulus in use keeps its value. A base the kit cannot hold (1, or one
// above 2^31: held_base) is refused with error 6, the context and every number as they were;
// mirsys refuses it too, ending the process. Bases from a table (its last three refused) and
// 2 to 238, so that a child never asks for more word bases than a process holds.
bool held_base(std::uint32_t base) {
    return base != 1 && base <= 0x80000000u;
}

void run_set_digit_base(Program& program) {
    static constexpr std::uint32_t bases[] = {0, 2, 3, 7, 10, 16, 36, 60, 61, 256, 65536, 46341,
                                              100, 59049, 10007, 1000000000,
                                              // refused: bases the kit cannot hold
                                              1, 0x80000001u, 0xFFFFFFFFu};
    constexpr auto table_size = static_cast<std::uint32_t>(std::size(bases));
    const std::uint8_t choice = program.byte();
    // Past the table, bases 2 to 238.
    const std::uint32_t base = choice < table_size ? bases[choice] : choice - table_size + 2;
    if (leave_out_word_base) return;
    if (!held_base(base)) {
        run_call({}, refused(error_illegal_base), [&] { set_digit_base(base); });
        return;
    }
    NumberContext* c = ctx();
    Settings expected = settings(c);
    const DigitBase format = digit_base_of(base);
    expected.digit_base = base;
    expected.word_base = format.word_base;
    expected.digits_per_word = format.digits_per_word;
    set_digit_base(base);
    check(settings(c) == expected && c->error_code == 0, "set_digit_base set another format");
}

// Rule kept-modulus. isprime leaves the modulus a caller set (prepare_monty, powltr) as it
// was, so that a later nres_modmult reduces by the caller's m: checked at once, (m - 1)^2
// mod m being 1 (m - 1 read by cinstr in decimal into a number of its own), and by the
// program's later nres_modmult calls. With none set it may leave one of its own; left out,
// the modulus is unknown after an isprime.
void modulus_after_isprime() {
    if (leave_out_kept_modulus || modulus_state != ModulusState::known) {
        modulus_state = ModulusState::unknown;
        return;
    }
    NumberContext* c = ctx();
    const mpz_class m_minus_1 = modulus_value - 1;
    if (words_in_radix(m_minus_1, radix()) > c->capacity_words) return;  // not in this base
    const Settings caller = settings(c);
    c->io_base = 10;
    c->io_buffer_size = io_buffer_default_size;
    Slot probe{mirvar(0), c->capacity_words, radix()};
    check(probe.number != nullptr && cinstr(probe.number, m_minus_1.get_str().c_str()) != 0,
          "the probe of the modulus is not read");
    nres_modmult(probe.number, probe.number, probe.number);
    Value v;
    check(c->error_code == 0 && value_of(probe, &v) && v.numerator == 1 && !v.is_fraction(),
          "isprime did not leave the caller's modulus");
    freenum(probe.number);
    c->io_base = caller.io_base;
    c->io_buffer_size = caller.io_buffer_size;
}

// Rule compare. compare, digit_count and digit_at read an integer at its value, as every
// routine does: compare gives the sign of x - y, digit_count the number of digits of the
// current digit base in x (0 for 0), digit_at(x, p) the digit at position p (0 for p < 1 and
// beyond the digits).
void run_compare(Program& program) {
    const int x = program.number();
    const int y = program.number();
    Value v[2];
    if (leave_out_compare || !readable({x, y}, v)) return;
    if (v[0].is_fraction() || v[1].is_fraction()) return;  // it orders integers
    Outcome outcome = accepted();
    other_base_rule(&outcome, {x, y}, v);
    int returned = 2;
    const bool ok =
        run_call({x, y}, outcome, [&] { returned = compare(slots[x].number, slots[y].number); });
    const int order = cmp(v[0].numerator, v[1].numerator);
    if (ok) check(returned == (order > 0) - (order < 0), "compare's order differs from GMP's");
}

void run_digits(Program& program) {
    const int x = program.number();
    const std::int32_t p = program.integer();
    Value v[1];
    if (leave_out_compare || !readable({x}, v) || v[0].is_fraction()) return;
    const std::uint32_t base = ctx()->digit_base;
    Outcome outcome = accepted();
    other_base_rule(&outcome, {x}, v);
    int count = -1;
    std::uint32_t digit = 0;
    const bool ok = run_call({x}, outcome, [&] {
        count = digit_count(slots[x].number);
        digit = digit_at(slots[x].number, p);
    });
    if (!ok) return;
    const mpz_class magnitude = abs(v[0].numerator);
    const std::uint64_t digit_radix = radix_of(base);  // 2^32 for digit base 0, a digit a word
    const int digits = words_in_radix(magnitude, digit_radix);
    check(count == digits, "digit_count differs from GMP's");
    mpz_class expected = 0;
    if (p >= 1 && p <= digits) expected = magnitude / power(digit_radix, p - 1) % digit_radix;
    check(digit == expected.get_ui(), "digit_at differs from GMP's");
}

// Rule compare-no-context. Before the first mirsys, compare reports error 18 as every entry
// point does (check_no_context).

// Rule fpack-fraction. fpack packs integers: it refuses a fraction numerator or denominator
// (refuse_fractions), the numbers left as they were.

// Rule no-character. A digit is written only where it has a character: "0" to "9", "A" to
// "Z" and "a" to "z" for the values 0 to 61, the characters the reader takes for them from
// base 17 on. otstr and otnum refuse a digit base above 62 as one above 256 (1); the readers
// (instr in the digit base, cinstr and cinnum in io_base) read any base up to 256, whose
// digits above 61 no text holds. Left out, no text call is made in a base from 63 to 256.
constexpr std::uint32_t highest_written_base = 62;
int text_base_error(std::uint32_t base, bool writing) {
    if (base == 1) return error_illegal_base;
    const std::uint32_t highest = writing ? highest_written_base : 256;
    return base == 0 || base > highest ? error_base_too_big : 0;
}
bool without_characters_left_out(std::uint32_t base) {
    return leave_out_no_character && base > highest_written_base && base <= 256;
}

// Rules io-base, buffer-size, rounds and overflow-off: between calls a caller may set
// io_base, io_buffer_size, primality_rounds and overflow_check anywhere in their range (here
// from the edges mostly), and every call leaves them as they were (check_context).
//   io-base        cinstr and cinnum parse in io_base, any 32-bit value (no-character);
//   buffer-size    io_buffer_size any 32-bit value: up to the 1024 characters of the
//                  context's buffer a line whose characters, its newline or NUL counted,
//                  reach it is refused (17, longest_line), and otstr refuses a digit that
//                  would follow the first io_buffer_size - 5 characters (17), leaving the
//                  text as it was and returning 0 (zero's "0" may be written or refused);
//                  below 0 as at 0; beyond the buffer every reader and otstr refuse it (17)
//                  before a character is read or written (buffer_size_refused);
//   rounds         any primality_rounds: isprime's rounds are worked out in whole numbers,
//                  with no overflow (documented_verdict);
//   overflow-off   overflow_check left off: only the text input reads it, where the calls
//                  set it themselves.
void run_set_field(Program& program) {
    static constexpr std::uint32_t io_bases[16] = {0,  1,  2,   10,  16,  17,  36,    60,
                                                   61, 62, 100, 255, 256, 257, 65536, 0xFFFFFFFFu};
    static constexpr std::int32_t buffer_sizes[16] = {0, 1, 2,   3,   4,    5,    6,    7,
                                                      8, 9, 100, 512, 1021, 1022, 1023, 1024};
    // Below zero and beyond the buffer.
    static constexpr std::int32_t sizes_refused_or_empty[8] = {-1,   -2,   -1024,     INT32_MIN,
                                                               1025, 2048, INT32_MAX, 5000};
    static constexpr std::int32_t rounds[16] = {
        INT32_MIN,     -1,       0, 1, 2, 5, 6, 7, 166, 167, 168, 1000, 214748364, 214748365,
        INT32_MAX - 1, INT32_MAX};
    NumberContext* c = ctx();
    const std::uint8_t field = program.byte();
    const std::uint8_t choice = program.byte();
    switch (field % 4) {
        case 0:
            if (!leave_out_io_base) c->io_base = choice < 16 ? io_bases[choice] : choice - 16u;
            break;
        case 1: {
            const int size = choice < 16   ? buffer_sizes[choice]
                             : choice < 24 ? sizes_refused_or_empty[choice - 16]
                                           : program.half_word() % (io_buffer_default_size + 1);
            if (!leave_out_buffer_size) c->io_buffer_size = size;
            break;
        }
        case 2:
            if (!leave_out_rounds) c->primality_rounds = choice < 16 ? rounds[choice] : choice - 16;
            break;
        default:
            if (!leave_out_overflow_off) c->overflow_check = choice % 2 != 0;
            break;
    }
}

bool buffer_size_refused() {
    return ctx()->io_buffer_size > io_buffer_default_size;
}

// The most characters a line may hold before its end: one more at the end of a stream than
// before a newline or a NUL, which is stored and counted; none (-1) when the size is refused.
int longest_line(bool ended_by_stream_end) {
    if (buffer_size_refused()) return -1;
    return std::max(ctx()->io_buffer_size, 0) - (ended_by_stream_end ? 1 : 2);
}

}  // namespace kit_calls

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The rules fuzz_kit_calls holds the kit to beyond each routine's own arithmetic, each stated
// once, under the name that FUZZ_KIT_CALLS_LEAVE_OUT gives its class of calls (leave_out.hpp),
// so that a finding names its rule: those of operands of any base and of the inner routines'
// edges in rules_operands.cpp, those of the words' base, the modulus and the caller's
// settings in rules_settings.cpp (with the calls that change those settings, calls.hpp).
#pragma once

#include <gmpxx.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "outcome.hpp"
#include "values.hpp"

namespace kit_calls {

// --- Rules of operands of any base and of the inner routines' edges (rules_operands.cpp)

// Rule other-base: whether number i's words are of another word base than the current one,
// and what that allows a call given `operands` (their values in `values`).
bool other_base(int i);
void other_base_rule(Outcome* outcome, std::initializer_list<int> operands, const Value* values,
                     bool may_accept = false);
// The words of operand i's numerator, and of all of it, in the current base.
int numerator_words_now(int i, const Value& v);
int words_now(int i, const Value& v);

// Rule fpack-sign: the value fpack packs from n and d.
Value fpack_value(const mpz_class& n, const mpz_class& d);

// Rules putdig-fraction, nres-signed and fpack-fraction: a fraction operand refused (12).
void refuse_fractions(Outcome* outcome, std::initializer_list<const Value*> operands);

// Rule nres-signed: x * y mod m, from 0 to m - 1.
mpz_class residue(const mpz_class& x, const mpz_class& y, const mpz_class& m);

// Rule failed-write: otnum's answer on a stream whose writes fail.
void failed_write_rule(int returned, bool failed, bool must_fail);

// Rule line-after-17: whether the stream may stand at `position` after cinnum refused the
// line of `text` with error 17.
bool position_after_17(const std::string& text, long position);

// Rule no-context: every entry point before the first mirsys, each in a process of its own.
void check_no_context();

// The modulus of the current context's modular arithmetic, as the calls have set it.
enum class ModulusState { none, known, unknown };
inline ModulusState modulus_state = ModulusState::none;
inline mpz_class modulus_value;

// --- Rules of the words' base, the modulus and the caller's settings (rules_settings.cpp)

// Rule word-base: whether the kit holds digit base `base` (mirsys and set_digit_base refuse
// any other with error 6).
bool held_base(std::uint32_t base);

// Rule kept-modulus: checks, after an isprime, that the modulus a caller set is kept.
void modulus_after_isprime();

// Rule no-character: 0, or the error that refuses a text call in digit base `base`;
// whether the calls in that base are left out.
int text_base_error(std::uint32_t base, bool writing);
bool without_characters_left_out(std::uint32_t base);

// Rule buffer-size: the most characters a line may hold before its end; whether
// io_buffer_size is beyond the buffer, which the text calls refuse before they read or write.
int longest_line(bool ended_by_stream_end = false);
bool buffer_size_refused();

}  // namespace kit_calls

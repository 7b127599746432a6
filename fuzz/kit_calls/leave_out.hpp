// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// For measurements, and to tell one rule's findings from another's, FUZZ_KIT_CALLS_LEAVE_OUT
// (a comma-separated list, read once at start) leaves out calls of a class:
//   small-room       calls that write into a number whose room is below what the call may
//                    write: the current capacity, twice that for instr with overflow
//                    checking off;
//   large-operand    calls with an operand of more words than the current capacity;
//   isprime          isprime calls;
//   other-base       calls with an operand whose words are of another word base than the
//                    current context's;
//   fpack-sign       fpack with a negative denominator;
//   putdig-fraction  putdig into a fraction;
//   nres-signed      nres_modmult with a fraction or a negative operand;
//   failed-write     otnum on a stream whose writes fail;
//   line-after-17    cinnum on a line of 1023 characters or more;
//   no-context       the check at the start of every entry point with no context;
// and those of the rules of the words' base, the modulus and the caller's settings
// (rules_settings.cpp):
//   one-operand      the outcome of an operand of another word base beyond the capacity
//                    worked out from its value alone (left out: refused with error 3, as
//                    other-base states);
//   word-base        set_digit_base between calls;
//   kept-modulus     the modulus kept across isprime;
//   compare          compare, digit_count and digit_at;
//   compare-no-context  compare's check at the start with no context;
//   fpack-fraction   fpack with a fraction operand;
//   no-character     the text calls in a digit base (or io_base) from 63 to 256;
//   io-base          io_base set by a caller;
//   buffer-size      io_buffer_size set by a caller;
//   rounds           primality_rounds set by a caller;
#pragma once

namespace kit_calls {

inline bool leave_out_small_room = false;
inline bool leave_out_large_operand = false;
inline bool leave_out_isprime = false;
// The rules of operands of any base and of the inner routines' edges (rules_operands.cpp),
// one class each.
inline bool leave_out_other_base = false;
inline bool leave_out_fpack_sign = false;
inline bool leave_out_putdig_fraction = false;
inline bool leave_out_nres_signed = false;
inline bool leave_out_failed_write = false;
inline bool leave_out_line_after_17 = false;
inline bool leave_out_no_context = false;
// The rules of the words' base, the modulus and the caller's settings (rules_settings.cpp).
inline bool leave_out_one_operand = false;
inline bool leave_out_word_base = false;
inline bool leave_out_kept_modulus = false;
inline bool leave_out_compare = false;
inline bool leave_out_compare_no_context = false;
inline bool leave_out_fpack_fraction = false;
inline bool leave_out_no_character = false;
inline bool leave_out_io_base = false;
inline bool leave_out_buffer_size = false;
inline bool leave_out_rounds = false;
inline bool leave_out_overflow_off = false;

// Sets the flags of the classes that `list` names; an unknown name ends the process (status 2).
void leave_out(const char* list);

}  // namespace kit_calls

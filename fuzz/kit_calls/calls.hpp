// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Each call of a program of fuzz_kit_calls: it reads its arguments from the program, works
// out with GMP what the kit must answer, makes the call and checks what it answered.
//   calls_contexts.cpp    mirsys, mirvar, freenum;
//   calls_arithmetic.cpp  add, subtract, multiply, divide, egcd, premult, subdiv;
//   calls_text.cpp        cinstr, instr, otstr;
//   calls_streams.cpp     cinnum and otnum on streams that fail or not;
//   calls_inner.cpp       putdig, fpack;
//   calls_prime.cpp       gprime, isprime, trial_division, prepare_monty, powltr,
//                         nres_modmult;
//   rules_settings.cpp    set_digit_base, a setting, compare, digit_count and digit_at,
//                         with the rules they hold.
#pragma once

#include "program.hpp"

namespace kit_calls {

void run_mirsys(Program& program);
void run_mirvar(Program& program);
void run_freenum(Program& program);

void run_add(Program& program, bool subtracting);
void run_multiply(Program& program);
void run_divide(Program& program);
void run_egcd(Program& program);
void run_premult(Program& program);
void run_subdiv(Program& program);

enum class Reader { cinstr, instr, instr_unchecked };
void run_text(Program& program, Reader reader);
void run_otstr(Program& program);

void run_cinnum(Program& program);
void run_otnum(Program& program);

void run_putdig(Program& program, bool checking);
void run_fpack(Program& program, bool checking);

void run_gprime(Program& program);
void run_isprime(Program& program);
void run_trial_division(Program& program);
void run_prepare_monty(Program& program);
void run_powltr(Program& program);
void run_nres_modmult(Program& program);

void run_set_digit_base(Program& program);
void run_set_field(Program& program);
void run_compare(Program& program);
void run_digits(Program& program);

}  // namespace kit_calls

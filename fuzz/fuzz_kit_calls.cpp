// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Fuzz target: short programs of kit calls over a handful of numbers, as a new user of the
// kit's own headers would write them, held against GMP.
//
// The input is read as a program (see kit_calls/program.hpp): mirsys with sizes and bases from the
// kit's whole range, mirvar, freenum, cinstr and instr (also with overflow checking off, as
// cinstr calls it) with any text, add, subtract, multiply, divide, egcd, premult, subdiv,
// gprime, isprime and otstr; the inner routines putdig and fpack (with overflow checking on
// and off), trial_division, prepare_monty, powltr, nres_modmult, compare, digit_count and
// digit_at called directly; cinnum on a stream of the text or one whose reads fail, and otnum
// on a stream that takes everything or ones whose writes fail (a short memory buffer,
// /dev/full unbuffered, line buffered and buffered). Between calls, a program changes the
// current context's word base with set_digit_base, and sets io_base, io_buffer_size,
// primality_rounds and overflow_check as a caller may. The calls work on six numbers that
// live across the contexts the program makes.
// Each program starts with two of them made under a small decimal context and four under the
// calculator's start-up context, the current one, holding 0, -1, 1, 2^31 - 1, -2^31 and 0.
// Every call runs with errors_as_codes on, and the recorded error is cleared after it. For
// every call the target works out with GMP what the kit must answer:
//   - an accepted call: each result's value, the representation rule (words below the word
//     base, no leading zero word, zero without sign, the storage words up to the number's
//     room zero) and the value returned;
//   - a refused call: the error number, and every number passed left as it was, bit for bit,
//     up to its room;
//   - either way: the numbers not passed unchanged, the context as every call must leave it
//     (the same context current, trace depth 0, the settings a caller gave it, every scratch
//     number at zero), and the modulus a caller set, which a later nres_modmult reduces by.
// A number keeps the room of the context it was made under (the capacity_words of that
// context). A result that does not fit the room of the number it goes into is refused with
// error 3, the number unchanged, even where it fits the current context's capacity; a result
// that fits works in either direction. A number's words are in the word base of the context
// it was last written under, and every operand is read at that value under any later context
// (see kit_calls/rules.hpp: the rules of operands of any base and of the inner routines'
// edges, which also state the edges of the inner routines and of the streams, and the report
// of error 18 that every entry point gives before the first mirsys, checked once at the
// start; and the rules of the words' base, the modulus and the caller's settings). The
// capacity each mirsys must give is worked out from what a context holds
// (kit_calls/capacity.hpp), and that model is checked at the start against the contexts the
// kit's description lists.
//
// The programs run in a forked child, because contexts are never released (every mirsys
// keeps its record, buffers and scratch block to the end of the process) and because some
// errors end the process in either error mode (mirsys refusing a base or a capacity). A fork
// per input costs more than most programs (some 7 ms of CPU for the fork and exit of a
// sanitized process), so one child runs input after input, each from a start-up context of
// its own and with the numbers of the last one released, until the contexts it has kept
// reach a bound or a report ends it; the next input then starts a new child. The parent
// hands each input over in shared memory, and the child hands back its coverage counters
// (zeroed before each input) the same way. A finding stops the child with a trap (or a
// sanitizer report), and the parent then traps too: the input alone reproduces it in a new
// child, which starts from the same state.
//
// For measurements, and to tell one rule's findings from another's, FUZZ_KIT_CALLS_LEAVE_OUT
// (a comma-separated list, read once at start) leaves out calls of the classes it names
// (kit_calls/leave_out.hpp lists them).
//
// The parts, in kit_calls/, one concern each: the program read from the input and its run
// (program), each call's model and check (calls.hpp, calls_*.cpp), the rules they share
// (rules.hpp, rules_*.cpp), the classes of calls left out (leave_out), what a call may answer
// and the check of what it did (outcome), the numbers and their values (numbers, values), the
// text form (text_form), the primality verdicts (primality), the capacity of a context
// (capacity), the parent and the child (child) and the report of a finding (failure).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kit_calls/capacity.hpp"
#include "kit_calls/child.hpp"
#include "kit_calls/leave_out.hpp"
#include "kit_calls/rules.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* list = std::getenv("FUZZ_KIT_CALLS_LEAVE_OUT")) kit_calls::leave_out(list);
    kit_calls::check_capacity_model();
    if (!kit_calls::leave_out_no_context) kit_calls::check_no_context();
    kit_calls::share_with_children();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kit_calls::run_in_child(data, size);
    return 0;
}

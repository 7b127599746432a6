// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The routine trace and the numbered error report.
//
// Every traced kit routine opens with a TracedCall: when the context has an error recorded
// (errors_as_codes mode) the call is refused and the routine returns its neutral result at
// once; otherwise the routine's id is pushed on the trace and popped on every way out. With
// no context at all (no mirsys yet) the call is error 18, which ends the process.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include "context.hpp"
#include "kit_writes.hpp"
#include "text_table.hpp"

namespace bignum {

// The traced routines, one row each: the id the trace stores for a routine and the name the
// trace and the report show for it. The enumerators below take their ids from this table by
// name: a routine is named in code only once it has its row, and its id is written only here.
//
// The table is the kit's whole table of routine ids, 0 to 143, as a report names them by the
// ids on the trace: it keeps the rows of the routines this program never enters (normalise,
// decr, mad, xgcd, mr_shift, logb2, expint, nres, redc, nres_powltr, remain), and its last row
// closes it at 143, an id no routine has, so that routine_count is had from it. The ids
// without a row are named "unused routine".
struct RoutineRow {
    std::int32_t id;
    std::string_view name;
};

inline constexpr RoutineRow routine_rows[] = {
    {0, "your program"},
    {2, "otnum"},
    {4, "normalise"},
    {5, "multiply"},
    {6, "divide"},
    {8, "decr"},
    {9, "premult"},
    {10, "subdiv"},
    {12, "egcd"},
    {13, "cbase"},
    {14, "cinnum"},
    {22, "isprime"},
    {23, "mirvar"},
    {24, "mad"},
    {26, "putdig"},
    {27, "add"},
    {28, "subtract"},
    {29, "mirsys"},
    {30, "xgcd"},
    {31, "fpack"},
    {33, "mr_shift"},
    {49, "logb2"},
    {50, "expint"},
    {70, "gprime"},
    {71, "powltr"},
    {75, "otstr"},
    {76, "instr"},
    {78, "cinstr"},
    {80, "prepare_monty"},
    {81, "nres"},
    {82, "redc"},
    {83, "nres_modmult"},
    {86, "nres_powltr"},
    {88, "remain"},
    {105, "trial_division"},
    {143, "unused routine"},
};

// One more than the highest id of routine_rows: every routine's id is below it.
consteval int one_past_the_highest_id() {
    std::int32_t highest = 0;
    for (const RoutineRow& row : routine_rows) highest = row.id > highest ? row.id : highest;
    return highest + 1;
}

inline constexpr int routine_count = one_past_the_highest_id();

// Never defined, and not constexpr: reached only by a name without a row in routine_rows.
void a_routine_without_a_row_in_routine_rows();

// The id of the routine of `name` in routine_rows; a name without a row is no constant (the
// call below is not one, and the kit is built without exceptions), and the enumerator that asks
// for it does not compile.
consteval std::int32_t routine_id(std::string_view name) {
    for (const RoutineRow& row : routine_rows) {
        if (row.name == name) return row.id;
    }
    a_routine_without_a_row_in_routine_rows();
    return -1;
}

// Whether every id of routine_rows is below routine_count and no two rows share an id or a
// name.
consteval bool routine_rows_are_distinct() {
    for (const RoutineRow& row : routine_rows) {
        if (row.id < 0 || row.id >= routine_count) return false;
        int same = 0;
        for (const RoutineRow& other : routine_rows)
            same += other.id == row.id || other.name == row.name;
        if (same != 1) return false;
    }
    return true;
}

static_assert(routine_rows_are_distinct(), "a routine id out of range, or two rows share one");

enum class Routine : std::int32_t {
    your_program = routine_id("your program"),
    otnum = routine_id("otnum"),
    multiply = routine_id("multiply"),
    divide = routine_id("divide"),
    premult = routine_id("premult"),
    subdiv = routine_id("subdiv"),
    egcd = routine_id("egcd"),
    cbase = routine_id("cbase"),
    cinnum = routine_id("cinnum"),
    isprime = routine_id("isprime"),
    mirvar = routine_id("mirvar"),
    putdig = routine_id("putdig"),
    add = routine_id("add"),
    subtract = routine_id("subtract"),
    mirsys = routine_id("mirsys"),
    fpack = routine_id("fpack"),
    gprime = routine_id("gprime"),
    powltr = routine_id("powltr"),
    otstr = routine_id("otstr"),
    instr = routine_id("instr"),
    cinstr = routine_id("cinstr"),
    prepare_monty = routine_id("prepare_monty"),
    nres_modmult = routine_id("nres_modmult"),
    trial_division = routine_id("trial_division"),
};

inline constexpr int error_count = 25;

// routine_names[id]: the name the trace and the report show for routine `id`.
extern const TextTable<routine_count, 14> routine_names;

// error_messages[n - 1]: the message of error n, newline included.
extern const TextTable<error_count, 50> error_messages;

// report_error_and_exit(n): writes the report of error n under the current trace to standard
// output and ends the process with exit status 0, in either error mode. For failures that
// leave the routine in progress no way to go on, such as GMP running out of memory.
[[noreturn]] void report_error_and_exit(std::int32_t n);

// report_error_without_context(id, n): the report of error n raised by routine `id` called
// from the program, when no context exists to hold a trace (mirsys when its record cannot be
// allocated, a routine called before the first mirsys); ends the process with exit status 0.
[[noreturn]] void report_error_without_context(Routine id, std::int32_t n);

// The report report_error writes for error n under the current trace.
void write_report(std::FILE* out, std::int32_t n);

// The report of error n under a trace of `depth` + 1 levels, `trace[0]` the program.
void write_report(std::FILE* out, const std::int32_t* trace, int depth, std::int32_t n);

// Writes the trace line of the routine just entered.
void print_trace_line(const NumberContext* ctx, Routine id);

namespace detail {
// One level deeper in ctx's trace; ids are stored only below depth 24.
inline void push_routine(NumberContext* ctx, Routine id) {
    if (++kit_field(ctx->trace_depth) >= trace_slots) return;
    kit_field(ctx->trace)[ctx->trace_depth] = static_cast<std::int32_t>(id);
    if (ctx->trace_printing) print_trace_line(ctx, id);
}
}  // namespace detail

// The current context, for routine `id`, which is about to use it. Before the first mirsys
// there is none: error 18 is reported from `id`, called from the program, and the process
// ends, in every build.
inline NumberContext* context_for(Routine id) {
    NumberContext* ctx = current_context();
    if (ctx == nullptr) [[unlikely]] {
        report_error_without_context(id, error_not_initialised);
    }
    return ctx;
}

// The current context, for a routine without an id (set_to_int, set_digit_base, digit_at,
// the GMP bridge...), which is about to use it. Before the first mirsys there is none: error
// 18 is reported under the program, as an error of an untraced routine is reported under its
// caller, and the process ends, in every build.
inline NumberContext* require_context() {
    NumberContext* ctx = current_context();
    if (ctx == nullptr) [[unlikely]] {
        report_error_and_exit(error_not_initialised);
    }
    return ctx;
}

// enter_routine(id): one level deeper; ids are stored only below depth 24. With no context,
// error 18 from `id`, as for a traced routine.
inline void enter_routine(Routine id) {
    detail::push_routine(context_for(id), id);
}

// leave_routine(): one level up. With no context, error 18.
inline void leave_routine() {
    --kit_field(require_context()->trace_depth);
}

// Scope of one traced routine (see the file comment).
class TracedCall {
  public:
    explicit TracedCall(Routine id) : ctx_(context_for(id)), entered_(ctx_->error_code == 0) {
        if (entered_) detail::push_routine(ctx_, id);
    }
    ~TracedCall() {
        if (entered_) --kit_field(ctx_->trace_depth);
    }
    TracedCall(const TracedCall&) = delete;
    TracedCall& operator=(const TracedCall&) = delete;

    // False when an error is recorded: the routine must return its neutral result.
    explicit operator bool() const { return entered_; }

  private:
    NumberContext* ctx_;
    bool entered_;
};

// True while an error is recorded in errors_as_codes mode.
inline bool error_recorded() {
    const NumberContext* ctx = current_context();
    return ctx != nullptr && ctx->error_code != 0;
}

}  // namespace bignum

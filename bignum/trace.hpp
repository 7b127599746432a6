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
#include "text_table.hpp"

namespace bignum {

enum class Routine : std::int32_t {
    your_program = 0,
    otnum = 2,
    normalise = 4,
    multiply = 5,
    divide = 6,
    decr = 8,
    premult = 9,
    subdiv = 10,
    egcd = 12,
    cbase = 13,
    cinnum = 14,
    isprime = 22,
    mirvar = 23,
    mad = 24,
    putdig = 26,
    add = 27,
    subtract = 28,
    mirsys = 29,
    xgcd = 30,
    fpack = 31,
    mr_shift = 33,
    logb2 = 49,
    expint = 50,
    gprime = 70,
    powltr = 71,
    otstr = 75,
    instr = 76,
    cinstr = 78,
    prepare_monty = 80,
    nres = 81,
    redc = 82,
    nres_modmult = 83,
    nres_powltr = 86,
    remain = 88,
    trial_division = 105,
};

inline constexpr int routine_count = 144;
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
    if (++ctx->trace_depth >= trace_slots) return;
    ctx->trace[ctx->trace_depth] = static_cast<std::int32_t>(id);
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
    --require_context()->trace_depth;
}

// Scope of one traced routine (see the file comment).
class TracedCall {
  public:
    explicit TracedCall(Routine id) : ctx_(context_for(id)), entered_(ctx_->error_code == 0) {
        if (entered_) detail::push_routine(ctx_, id);
    }
    ~TracedCall() {
        if (entered_) --ctx_->trace_depth;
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

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "trace.hpp"

#include <cstdio>
#include <cstdlib>

namespace bignum {

namespace {

// The names of routine_rows at their ids; "unused routine" at the ids of no row.
constexpr std::array<std::string_view, routine_count> make_routine_names() {
    std::array<std::string_view, routine_count> names{};
    for (auto& name : names) name = "unused routine";
    for (const RoutineRow& row : routine_rows) names[static_cast<std::size_t>(row.id)] = row.name;
    return names;
}

constexpr std::string_view unknown_routine = "???";

// Name of the routine at `depth` of a trace whose levels 0 to trace_slots - 1 are `trace`.
std::string_view routine_name_at(const std::int32_t* trace, int depth) {
    if (depth >= trace_slots) return unknown_routine;
    const std::int32_t id = trace[depth];
    if (id < 0 || id >= routine_count) return unknown_routine;
    return routine_names[static_cast<std::size_t>(id)];
}

void put_text(std::FILE* out, std::string_view text) {
    for (char c : text) std::putc(c, out);
}

}  // namespace

constinit const TextTable<routine_count, 14> routine_names{make_routine_names()};

// The kit's whole table of error messages, 1 to 25, as report_error prints them by number: a
// caller may raise any number (report_error is in kit.hpp), so the messages of the errors the
// kit itself never raises (4, 9 to 11, 15, 16 and 21 to 25) stay.
constinit const TextTable<error_count, 50> error_messages{std::array<std::string_view, error_count>{
    "Number base too big for representation\n",
    "Division by zero attempted\n",
    "Overflow - Number too big\n",
    "Internal result is negative\n",
    "Input format error\n",
    "Illegal number base\n",
    "Illegal parameter usage\n",
    "Out of space\n",
    "Even root of a negative number\n",
    "Raising integer to negative power\n",
    "Attempt to take illegal root\n",
    "Integer operation attempted on Flash number\n",
    "Flash overflow\n",
    "Numbers too big\n",
    "Log of a non-positive number\n",
    "Flash to double conversion failure\n",
    "I/O buffer overflow\n",
    "MPKIT not initialised - no call to mirsys()\n",
    "Illegal modulus \n",
    "No modulus defined\n",
    "Exponent too big\n",
    "Number Base must be power of 2\n",
    "Specified double length type isn't double length\n",
    "Specified basis is NOT irreducible\n",
    "Unable to control Floating-point rounding\n",
}};

static_assert(std::size(error_messages) == error_count);

void print_trace_line(const NumberContext* ctx, Routine id) {
    std::FILE* out = stdout;
    for (int level = 0; level < ctx->trace_depth; ++level) std::putc('-', out);
    std::putc('>', out);
    put_text(out, routine_names[static_cast<std::size_t>(id)]);
    std::putc('\n', out);
}

void write_report(std::FILE* out, const std::int32_t* trace, int depth, std::int32_t n) {
    put_text(out, "\nMPKIT error from routine ");
    put_text(out, routine_name_at(trace, depth));
    std::putc('\n', out);
    for (int level = depth - 1; level >= 0; --level) {
        put_text(out, "              called from ");
        put_text(out, routine_name_at(trace, level));
        std::putc('\n', out);
    }
    if (n >= 1 && n <= error_count) put_text(out, error_messages[static_cast<std::size_t>(n - 1)]);
}

void write_report(std::FILE* out, std::int32_t n) {
    const NumberContext* ctx = current_context();
    if (ctx == nullptr) {
        const std::int32_t program_only[] = {static_cast<std::int32_t>(Routine::your_program)};
        write_report(out, program_only, 0, n);
        return;
    }
    write_report(out, ctx->trace, ctx->trace_depth, n);
}

void report_error(std::int32_t n) {
    NumberContext* ctx = current_context();
    // Before the first mirsys, whatever the error: no context, error 18, as every routine.
    if (ctx == nullptr) report_error_and_exit(error_not_initialised);
    if (ctx->errors_as_codes) {
        ctx->error_code = n;
        return;
    }
    report_error_and_exit(n);
}

void report_error_and_exit(std::int32_t n) {
    write_report(stdout, n);
    std::exit(0);  // flushes the streams
}

void report_error_without_context(Routine id, std::int32_t n) {
    const std::int32_t trace[] = {static_cast<std::int32_t>(Routine::your_program),
                                  static_cast<std::int32_t>(id)};
    write_report(stdout, trace, 1, n);
    std::exit(0);
}

}  // namespace bignum

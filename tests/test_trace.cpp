// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>

#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/kit_writes.hpp"
#include "bignum/number.hpp"
#include "bignum/text.hpp"
#include "bignum/trace.hpp"
#include "child_process.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::run_in_child;

// Checks how the kit records and reports errors: its name tables, the fatal report, the mode that
// stores an error code instead, and the printing of routine entries. Tests that compare printed
// text run in a child process, since report_error ends the process it runs in, and they call
// mirsys there before entering any routine.
std::string called_from(const std::string& name) {
    return "              called from " + name + "\n";
}

TEST(RoutineNames, TableHasTheKitsNames) {
    EXPECT_EQ(routine_names.size(), 144u);
    EXPECT_EQ(routine_names[0], "your program");
    EXPECT_EQ(routine_names[14], "cinnum");
    EXPECT_EQ(routine_names[78], "cinstr");
    EXPECT_EQ(routine_names[105], "trial_division");
    EXPECT_EQ(error_messages.size(), 25u);
    EXPECT_EQ(error_messages[11], "Integer operation attempted on Flash number\n");
    EXPECT_EQ(error_messages[17], "MPKIT not initialised - no call to mirsys()\n");
    EXPECT_EQ(error_messages[18], "Illegal modulus \n");
}

// Error numbers start at 1, so 25 picks the last of the 25 messages, while 0 and 26 give the trace
// with no message line. The trace runs from the innermost routine outwards and ends at depth 0,
// your program.
TEST(ReportError, WritesTheTraceAndMessageThenExitsWithZero) {
    struct Case {
        const char* name;
        std::vector<Routine> trace;  // outermost first
        int depth_beyond;            // further levels past the listed ones
        std::int32_t error;
        std::string report;
    };
    const Case cases[] = {
        {"at depth 0",
         {},
         0,
         3,
         "\nMPKIT error from routine your program\nOverflow - Number too big\n"},
        {"nested",
         {Routine::cinnum, Routine::cinstr},
         0,
         3,
         "\nMPKIT error from routine cinstr\n" + called_from("cinnum") +
             called_from("your program") + "Overflow - Number too big\n"},
        {"number outside 1 to 25",
         {Routine::add},
         0,
         26,
         "\nMPKIT error from routine add\n" + called_from("your program")},
        {"number 0", {}, 0, 0, "\nMPKIT error from routine your program\n"},
        {"last message",
         {},
         0,
         25,
         "\nMPKIT error from routine your program\nUnable to control Floating-point rounding\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = run_in_child([&] {
            mirsys(400, 10);
            // Not flushed here, yet it must come out ahead of the report.
            std::fputs("before", stdout);
            for (Routine id : c.trace) enter_routine(id);
            report_error(c.error);
            // Must be missing from the output, which shows that report_error does not return.
            std::fputs("not reached", stdout);
        });
        EXPECT_EQ(outcome.output, "before" + c.report);
        EXPECT_TRUE(outcome.exited);
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

TEST(ReportError, LevelsFrom24UpShowQuestionMarks) {
    const auto outcome = run_in_child([] {
        mirsys(400, 10);
        for (int i = 0; i < 25; ++i) enter_routine(Routine::add);  // depth 25
        report_error(2);
    });
    std::string expected = "\nMPKIT error from routine ???\n" + called_from("???");
    for (int level = 23; level >= 1; --level) expected += called_from("add");
    expected += called_from("your program") + "Division by zero attempted\n";
    EXPECT_EQ(outcome.output, expected);
    EXPECT_EQ(outcome.exit_status, 0);
}

TEST(ErrorsAsCodes, RecordsTheErrorAndLaterRoutinesReturnAtOnce) {
    NumberContext* ctx = mirsys(400, 10);
    ctx->errors_as_codes = true;
    BigNum x = mirvar(0);
    cinstr(x, "12x");
    EXPECT_EQ(ctx->error_code, error_input_format);
    EXPECT_EQ(ctx->trace_depth, 0);
    EXPECT_TRUE(ctx->overflow_check);
    // While the error is recorded nothing runs and the trace is untouched.
    kit_field(ctx->trace)[1] = -1;
    EXPECT_EQ(cinstr(x, "5"), 0);
    EXPECT_TRUE(is_zero(x));
    // Slot 1 is the one a routine entered from depth 0 would fill, so a surviving -1 shows that
    // cinstr returned before recording itself.
    EXPECT_EQ(ctx->trace[1], -1);
    EXPECT_EQ(mirvar(1), nullptr);
    // Clearing the code lets routines run again: the same call that returned 0 above now converts
    // and returns 1.
    ctx->error_code = 0;
    EXPECT_EQ(cinstr(x, "5"), 1);
    EXPECT_EQ(x->magnitude[0], 5u);
}

TEST(TracePrinting, EveryEntryWritesItsDepthAndName) {
    const auto outcome = run_in_child([] {
        NumberContext* ctx = mirsys(400, 10);
        ctx->trace_printing = true;
        BigNum x = mirvar(0);
        cinstr(x, "-1.5");
        for (int i = 0; i < 30; ++i) enter_routine(Routine::add);
        std::fflush(stdout);
    });
    std::string expected =
        "->mirvar\n->cinstr\n-->instr\n--->putdig\n--->putdig\n"
        "--->putdig\n--->fpack\n";
    // The calls above have returned to depth 0, so the 30 entries reach depths 1 to 30, but only 1
    // to 23 print, with one dash per level.
    for (int depth = 1; depth < 24; ++depth)
        expected += std::string(static_cast<std::size_t>(depth), '-') + ">add\n";
    EXPECT_EQ(outcome.output, expected);
}

}  // namespace

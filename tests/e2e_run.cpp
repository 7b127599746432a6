// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The program end to end: given bytes on standard input, every byte of standard output and
// the exit status.
#include <gtest/gtest.h>

#include <string>

#include "transcript.hpp"

namespace {

using namespace transcript;

// Runs whole sessions of the program and compares their transcripts: first choices that lead to no
// operation, then additions that succeed, then additions that are refused. An expected text is put
// together from the shared opening, prompts and closing, so a case pins down both the answer and
// the moment it comes. For a refusal, the prompts printed before the report tell whether the
// choice line, the first operand or the second was at fault.
TEST(Run, ChoicesWithoutAnOperationEndAtOnce) {
    // The first byte alone is the choice: a space before the a is not skipped, and capitals are
    // not accepted for small letters. The NUL case passes its length, 3, because a string built
    // from the bare literal would stop at the NUL and be empty.
    const Case cases[] = {
        {"e", "e\n", start},
        {"e with more lines", "e\n2\n3\n", start},
        {"capital E", "E\n", start},
        {"capital A", "A\n2\n3\n", start},
        {"x", "x\n", start},
        {"t", "t\n", start},
        {"digit", "1\n", start},
        {"space", " a\n", start},
        {"empty line", "\n", start},
        {"NUL byte", std::string("\0a\n", 3), start},
        {"byte above 127", "\xe9\n", start},
        {"end of input", "", start},
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

TEST(Addition, Results) {
    // Missing or empty operands count as 0. In the NUL case the six bytes hold the choice line, 4,
    // a NUL, 9 and a newline; the NUL ends the first operand, so the sum is 4 + 9 = 13 and the 5
    // is not used as an operand. 10^404 has 405 digits, and so has its double, which still fits.
    const Case cases[] = {
        {"2 + 3", "a\n2\n3\n\n", addition("5")},
        {"number after the choice is replaced", "a 9\n2\n3\n", addition("5")},
        {"-5 + 5 is not negative", "a\n-5\n5\n", addition("0")},
        {"-7 + 3", "a\n-7\n3\n", addition("-4")},
        {"-7 + -3", "a\n-7\n-3\n", addition("-10")},
        {"signs and spaces", "a\n  -+12\n+0030\n", addition("18")},
        {"10^404 + 10^404", "a\n1" + repeat('0', 404) + "\n1" + repeat('0', 404) + "\n",
         addition("2" + repeat('0', 404))},
        {"405 nines - 405 nines", "a\n" + repeat('9', 405) + "\n-" + repeat('9', 405) + "\n",
         addition("0")},
        {"end of input after the choice", "a", addition("0")},
        {"end of input after the choice line", "a\n", addition("0")},
        {"second operand ends without newline", "a\n2\n3", addition("5")},
        {"empty operands", "a\n\n\n", addition("0")},
        {"a NUL ends an operand line",
         std::string("a\n4\0"
                     "9\n",
                     6) +
             "5\n",
         addition("13")},
        {"fraction that is an integer", "a\n4/1\n5.\n", addition("9")},
        {"leading zeros up to 810 digits", "a\n" + repeat('0', 809) + "1\n1\n", addition("2")},
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

TEST(Addition, ErrorReports) {
    const std::string before_prompts = start + "\n";
    const std::string after_first = before_prompts + first_prompt;
    const std::string after_second = after_first + second_prompt;
    // The long operands meet different limits in turn: 406 digits fail in cinstr, 811 in putdig
    // even when the extra ones are leading zeros, and 1023 overflow the line buffer before that. A
    // fraction such as 1/2 is read without complaint and refused by add, hence after both prompts,
    // while 5/0 already fails as it is read.
    const Case cases[] = {
        {"add: dd is not a number", "add\n2\n3\n",
         before_prompts + report(from_instr, format_error)},
        {"carriage return after the choice", "a\r\n2\r\n3\r\n",
         before_prompts + report(from_instr, format_error)},
        {"405 nines twice", "a\n" + repeat('9', 405) + "\n" + repeat('9', 405) + "\n",
         after_second + report("add,your program", overflow_error)},
        {"1/2 + 1", "a\n1/2\n1\n",
         after_second +
             report("add,your program", "Integer operation attempted on Flash number\n")},
        {"1 + -1/2", "a\n1\n-1/2\n",
         after_second +
             report("add,your program", "Integer operation attempted on Flash number\n")},
        {"1023 digits", "a\n" + repeat('1', 1023) + "\n1\n",
         after_first + report(from_instr, "I/O buffer overflow\n")},
        {"1022 digits", "a\n" + repeat('1', 1022) + "\n1\n",
         after_first + report("putdig," + from_instr, overflow_error)},
        {"811 digits with leading zeros", "a\n" + repeat('0', 810) + "1\n1\n",
         after_first + report("putdig," + from_instr, overflow_error)},
        {"406 digits", "a\n1" + repeat('0', 405) + "\n1\n",
         after_first + report("cinstr,cinnum,your program", overflow_error)},
        {"406 digits as second operand", "a\n1\n" + repeat('9', 406) + "\n",
         after_second + report("cinstr,cinnum,your program", overflow_error)},
        {"5/0", "a\n5/0\n1\n", after_first + report("fpack," + from_instr, "Flash overflow\n")},
        {"5//", "a\n1\n5//\n", after_second + report("fpack," + from_instr, "Flash overflow\n")},
        {"letter in the number", "a\n12a\n1\n", after_first + report(from_instr, format_error)},
        {"tab", "a\n\t1\n1\n", after_first + report(from_instr, format_error)},
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Expected transcripts of the program: its fixed texts and the error report's form.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "child_process.hpp"

namespace transcript {

using testing_support::run_program;

// Builds the exact text a run should print and checks real runs against it. A Case pairs the input
// with that text, put together from the constants, addition() and report(), and expect_transcripts
// runs the program once per case. The comparison is exact, so spelling and trailing spaces here
// must match what the program prints.
inline const std::string start =
    "-------------==Marrowquintaflex==------------- \n"
    "This little application, is a BigNumber calculator \n"
    "Written by the Marrowquintaflex developers \n"
    "--------------------------------------------- \n"
    "a -> Performs an addiction \n"
    "s -> Performs a subtraction \n"
    "m -> Performs a multiplication \n"
    "d -> Performs a division \n"
    "i -> IsPrime function checks for BigNum primality \n"
    "g -> Performs GreatestCommonDivisor of two big numbers \n"
    "f -> Factorial of numbers until 1000!! \n"
    "e -> Exit \n\n"
    "What is your choise? ";

inline const std::string closing = "Press any key to continue \n";
inline const std::string first_prompt = "Insert the first addendum \n";
inline const std::string second_prompt = "Insert the second addendum \n";

// The typed numbers do not appear, because input fed to the program is not echoed into its output.
inline std::string addition(const std::string& answer) {
    return start + "\n" + first_prompt + second_prompt + "The result is: " + answer + "\n" +
           closing;
}

// Takes the routine names separated by commas, innermost first; only the first goes on the heading
// line.
inline std::string report(const std::string& routines, const std::string& message) {
    std::string text = "\nMPKIT error from routine ";
    bool first = true;
    std::size_t begin = 0;
    while (begin <= routines.size()) {
        // At the last name find gives npos, which min cuts to the string's size; begin then
        // becomes size + 1 and ends the loop.
        const std::size_t end = std::min(routines.find(',', begin), routines.size());
        text += (first ? "" : "              called from ") + routines.substr(begin, end - begin) +
                "\n";
        first = false;
        begin = end + 1;
    }
    return text + message;
}

inline const std::string format_error = "Input format error\n";
inline const std::string overflow_error = "Overflow - Number too big\n";
inline const std::string from_instr = "instr,cinstr,cinnum,your program";

// n must not be negative, as the cast would turn it into a huge length.
inline std::string repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

struct Case {
    const char* name;
    std::string input;
    std::string output;
};

inline void expect_transcripts(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c) {
        SCOPED_TRACE(c->name);
        const auto outcome = run_program(MQF_PROGRAM, c->input);
        EXPECT_EQ(outcome.output, c->output);
        EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

}  // namespace transcript

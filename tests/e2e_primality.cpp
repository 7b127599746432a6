// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The primality check, end to end.
#include <gtest/gtest.h>

#include <string>

#include "transcript.hpp"

namespace {

using namespace transcript;

// Feeds the program the choice i and an operand line, then compares the whole transcript with one
// of two verdicts or with an error report. The verdict helper joins the fixed opening, the prompt,
// the answer and the closing; the error cases stop after a report, and where that report stands
// shows which step refused the input.
const std::string prompt = "Insert the number that you vant verify primality \n";
const std::string is_prime = "The number IS prime \n";
const std::string is_not_prime = "The number IS NOT prime \n";

std::string verdict(const std::string& answer) {
    return start + "\n" + prompt + answer + closing;
}

TEST(Primality, Verdicts) {
    // Zero, negative numbers and an empty line, read as zero, are simply not prime. 1022117 is
    // 1009 * 1013, a composite without small factors. In the last case the verdict proves that 7
    // was tested, since 4 would give the other answer.
    const Case cases[] = {
        {"0", "i\n0\n\n", verdict(is_not_prime)},
        {"1", "i\n1\n\n", verdict(is_not_prime)},
        {"-7", "i\n-7\n\n", verdict(is_not_prime)},
        {"empty line", "i\n\n\n", verdict(is_not_prime)},
        {"end of input", "i", verdict(is_not_prime)},
        {"2", "i\n2\n\n", verdict(is_prime)},
        {"3", "i\n3\n\n", verdict(is_prime)},
        {"4", "i\n4\n\n", verdict(is_not_prime)},
        {"997", "i\n997\n\n", verdict(is_prime)},
        {"1009", "i\n1009\n\n", verdict(is_prime)},
        {"1001", "i\n1001\n\n", verdict(is_not_prime)},
        {"995009", "i\n995009\n\n", verdict(is_prime)},
        {"1022117", "i\n1022117\n\n", verdict(is_not_prime)},
        {"2^127 - 1", "i\n170141183460469231731687303715884105727\n", verdict(is_prime)},
        {"2^128 + 1", "i\n340282366920938463463374607431768211457\n", verdict(is_not_prime)},
        {"-1/2", "i\n-1/2\n", verdict(is_not_prime)},
        {"7/1", "i\n7/1\n", verdict(is_prime)},
        {"number after the choice is replaced", "i 4\n7\n", verdict(is_prime)},
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

TEST(Primality, ErrorReports) {
    const std::string fraction = report("subdiv,trial_division,isprime,your program",
                                        "Integer operation attempted on Flash number\n");
    // 4/2 is refused although its value is 2, while 7/1 above passes as an integer. Text after the
    // choice fails before the prompt is printed.
    const Case cases[] = {
        {"1/2", "i\n1/2\n", start + "\n" + prompt + fraction},
        {"4/2", "i\n4/2\n", start + "\n" + prompt + fraction},
        {"text after the choice", "ix\n7\n", start + "\n" + report(from_instr, format_error)},
        {"406 digits", "i\n" + repeat('7', 406) + "\n",
         start + "\n" + prompt + report("cinstr,cinnum,your program", overflow_error)},
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Standard input whose reads fail: the run stops at the failed read, with status 1 and a line on
// standard error, where the end of input would have gone on with status 0.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "transcript.hpp"

namespace {

using namespace transcript;
using testing_support::FailingInput;
using testing_support::run_program_with_failing_input;

std::string read_error(int error) {
    return std::string("marrowquintaflex: read error: ") + std::strerror(error) + "\n";
}

std::string write_error(int error) {
    return std::string("marrowquintaflex: write error: ") + std::strerror(error) + "\n";
}

const std::string primality_prompt = "Insert the number that you vant verify primality \n";
const std::string factorial_prompt = "Insert the number n, (n!): ";

// What was printed before the failed read is all there is: no operand taken as 0, no answer,
// no error report about the part of a line read before the failure.
TEST(Input, AFailedReadEndsTheRunAtOnceWithStatusOne) {
    struct FailureCase {
        const char* name;
        std::string input;  // what the reads give before the failing one
        FailingInput failing;
        std::string output;
    };
    const std::string addition_prompts = start + "\n" + first_prompt + second_prompt;
    const FailureCase cases[] = {
        // The choice.
        {"choice, standard input a directory", "", FailingInput::directory, start},
        {"choice", "", FailingInput::after_input, start},
        // Operand lines.
        {"rest of the choice line", "a", FailingInput::after_input, start + "\n"},
        {"first operand", "a\n", FailingInput::after_input, start + "\n" + first_prompt},
        {"first operand, after text that is no number", "a\n12a", FailingInput::after_input,
         start + "\n" + first_prompt},
        {"second operand, after part of it", "a\n2\n3", FailingInput::after_input,
         addition_prompts},
        {"second operand, after lines longer than one buffer",
         "m" + repeat(' ', 1020) + "\n" + repeat('9', 405) + "\n" + repeat('9', 300),
         FailingInput::after_input,
         start + "\n" + "Insert the first factor \n" + "Insert the second factor \n"},
        {"primality operand", "i\n", FailingInput::after_input, start + "\n" + primality_prompt},
        // The factorial's integer: white space, sign and digits.
        {"factorial, before its integer", "f\n", FailingInput::after_input,
         start + factorial_prompt},
        {"factorial, after the sign", "f\n -", FailingInput::after_input, start + factorial_prompt},
        {"factorial, among the digits", "f\n12", FailingInput::after_input,
         start + factorial_prompt},
        // The closing key.
        {"closing of an addition", "a\n2\n3\n", FailingInput::after_input,
         addition_prompts + "The result is: 5\n" + closing},
        {"closing of a primality check", "i\n7\n", FailingInput::after_input,
         start + "\n" + primality_prompt + "The number IS prime \n" + closing},
        {"closing of a factorial", "f\n3\n", FailingInput::after_input,
         start + factorial_prompt + " 3!= \n6\n" + closing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = run_program_with_failing_input(MQF_PROGRAM, c.input, c.failing);
        EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_EQ(outcome.output, c.output);
        EXPECT_EQ(outcome.errors, read_error(c.failing == FailingInput::directory ? EISDIR : EIO));
    }
}

// A run whose reads and writes both fail reports both, the read error first (the run stops
// there) and the write error at its end, and still ends with status 1.
TEST(Input, AFailedReadAndALostOutputAreBothReported) {
    struct BothCase {
        const char* name;
        std::string input;
        FailingInput failing;
        const char* output_path;
    };
    const BothCase cases[] = {
        {"choice, to a full device", "", FailingInput::directory, "/dev/full"},
        {"second operand, to a full device", "a\n2\n", FailingInput::after_input, "/dev/full"},
        {"closing of a factorial, to a full device", "f\n1776\n", FailingInput::after_input,
         "/dev/full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome =
            run_program_with_failing_input(MQF_PROGRAM, c.input, c.failing, c.output_path);
        EXPECT_TRUE(outcome.exited) << "signal " << outcome.signal;
        EXPECT_EQ(outcome.exit_status, 1);
        EXPECT_EQ(outcome.errors, read_error(c.failing == FailingInput::directory ? EISDIR : EIO) +
                                      write_error(ENOSPC));
    }
}

}  // namespace

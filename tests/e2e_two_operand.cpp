// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Subtraction, multiplication, division and greatest common divisor, end to end.
#include <gtest/gtest.h>

#include <string>

#include "transcript.hpp"

namespace {

using namespace transcript;

// Describes each two-operand operation by its choice letter, prompts and answer label, so that the
// same helpers can build the input and the expected transcript for all four. A case goes through
// result when the program should answer and through error when it should refuse; both take the
// operands as text and send the same kind of session. The tests then hand their tables to
// expect_transcripts. The last test writes its input by hand, because it needs sessions that are
// cut short or have text after the choice.
struct Flow {
    char choice;
    const char* first_prompt;
    const char* second_prompt;
    const char* label;
};

const Flow subtraction{'s', "Insert the first number \n", "Insert the second number \n",
                       "The result is: "};
const Flow multiplication{'m', "Insert the first factor \n", "Insert the second factor \n",
                          "The result is: "};
const Flow division{'d', "Insert the first number \n", "Insert the second number \n",
                    "The result is: "};
const Flow gcd{'g', "Insert the first value \n", "Insert the second value \n",
               "The Greatest Common Divisor is: "};

// The session input for operands x and y, and the two possible transcripts.
std::string session(const Flow& flow, const std::string& x, const std::string& y) {
    // The empty line at the end answers the closing prompt; a session that is refused does not get
    // that far.
    return std::string(1, flow.choice) + "\n" + x + "\n" + y + "\n\n";
}
std::string answered(const Flow& flow, const std::string& answer) {
    return start + "\n" + flow.first_prompt + flow.second_prompt + flow.label + answer + "\n" +
           closing;
}
std::string refused(const Flow& flow, const std::string& routines, const std::string& message) {
    // The label is left out: a refusal comes after both operands are read but before any part of
    // the answer is printed.
    return start + "\n" + flow.first_prompt + flow.second_prompt + report(routines, message);
}

Case result(const char* name, const Flow& flow, const std::string& x, const std::string& y,
            const std::string& answer) {
    return {name, session(flow, x, y), answered(flow, answer)};
}
Case error(const char* name, const Flow& flow, const std::string& x, const std::string& y,
           const std::string& routines, const std::string& message) {
    return {name, session(flow, x, y), refused(flow, routines, message)};
}

const std::string fraction_error = "Integer operation attempted on Flash number\n";
const std::string zero_division = "Division by zero attempted\n";

TEST(Subtraction, ResultsAndRefusals) {
    // 405 digits is the largest size. Taking away -1 from 405 nines would give 10^405, which has
    // 406 digits, so it overflows, while taking away 1 just turns the last 9 into 8.
    const Case cases[] = {
        result("5 - 8", subtraction, "5", "8", "-3"),
        result("-5 - -5", subtraction, "-5", "-5", "0"),
        result("0 - 7", subtraction, "0", "7", "-7"),
        result("-3 - 4", subtraction, "-3", "4", "-7"),
        result("405 nines - 1", subtraction, repeat('9', 405), "1", repeat('9', 404) + "8"),
        error("405 nines - -1", subtraction, repeat('9', 405), "-1", "subtract,your program",
              overflow_error),
        error("1/2 - 1", subtraction, "1/2", "1", "subtract,your program", fraction_error),
        error("1 - 1/2", subtraction, "1", "1/2", "subtract,your program", fraction_error),
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

TEST(Multiplication, ResultsAndRefusals) {
    // A zero operand gives 0 before the other is checked for being a fraction. The size limit
    // looks at the operands, not at the product: 397 digits times 1 is refused although the
    // product would fit. The cases agree with counting each operand in groups of nine digits and
    // allowing 45 in total: 396 and 9 digits make 44 + 1, while 397 and 1 make 45 + 1. The last
    // product follows the pattern of 99 * 99 = 9801.
    const Case cases[] = {
        result("-3 * 4", multiplication, "-3", "4", "-12"),
        result("-3 * -4", multiplication, "-3", "-4", "12"),
        result("0 * -4", multiplication, "0", "-4", "0"),
        result("0 * 1/2", multiplication, "0", "1/2", "0"),
        result("1/2 * 0", multiplication, "1/2", "0", "0"),
        error("1/2 * 3", multiplication, "1/2", "3", "multiply,your program", fraction_error),
        result("396 digits * 9 digits", multiplication, "1" + repeat('0', 395), "999999999",
               "999999999" + repeat('0', 395)),
        error("397 digits * 1", multiplication, "1" + repeat('0', 396), "1",
              "multiply,your program", overflow_error),
        error("10^202 * 10^202", multiplication, "1" + repeat('0', 202), "1" + repeat('0', 202),
              "multiply,your program", overflow_error),
        result("two 198-digit numbers", multiplication, repeat('9', 198), repeat('9', 198),
               repeat('9', 197) + "8" + repeat('0', 197) + "1"),
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

TEST(Division, ResultsAndRefusals) {
    // The quotient is cut toward zero, so -7 / 2 is -3 and not -4, and -1 / 2 is 0 without a minus
    // sign. An empty divisor line is read as 0. With both faults present, as in 1/2 / 0, the
    // fraction is the one reported.
    const Case cases[] = {
        result("7 / 2", division, "7", "2", "3"),
        result("-7 / 2", division, "-7", "2", "-3"),
        result("7 / -2", division, "7", "-2", "-3"),
        result("-7 / -2", division, "-7", "-2", "3"),
        result("1 / 2", division, "1", "2", "0"),
        result("-1 / 2 is not a negative zero", division, "-1", "2", "0"),
        result("0 / 5", division, "0", "5", "0"),
        result("405 digits / 1", division, repeat('9', 405), "1", repeat('9', 405)),
        error("5 / 0", division, "5", "0", "divide,your program", zero_division),
        error("5 / empty line", division, "5", "", "divide,your program", zero_division),
        error("1/2 / 0: fraction first", division, "1/2", "0", "divide,your program",
              fraction_error),
        error("6 / 1/2", division, "6", "1/2", "divide,your program", fraction_error),
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

TEST(GreatestCommonDivisor, ResultsAndRefusals) {
    const std::string via_divide = "divide,egcd,your program";
    // The answer has no sign. When the second operand is 0 the first comes back as it is apart
    // from its sign, so even 1/2 passes and 2/4 is not reduced. With a nonzero second operand a
    // division takes place, and a fraction on either side is refused there, which is why 0, 1/2
    // fails while 1/2, 0 does not.
    const Case cases[] = {
        result("12, 18", gcd, "12", "18", "6"),
        result("-12, 18", gcd, "-12", "18", "6"),
        result("12, -18", gcd, "12", "-18", "6"),
        result("0, -5", gcd, "0", "-5", "5"),
        result("-5, 0", gcd, "-5", "0", "5"),
        result("0, 0", gcd, "0", "0", "0"),
        result("7, 7", gcd, "7", "7", "7"),
        result("10^404, 2 * 10^404", gcd, "1" + repeat('0', 404), "2" + repeat('0', 404),
               "1" + repeat('0', 404)),
        result("1/2, 0", gcd, "1/2", "0", "1/2"),
        result("-1/2, 0", gcd, "-1/2", "0", "1/2"),
        result("2/4, 0 stays unreduced", gcd, "2/4", "0", "2/4"),
        error("4, 1/2", gcd, "4", "1/2", via_divide, fraction_error),
        error("1/2, 4", gcd, "1/2", "4", via_divide, fraction_error),
        error("0, 1/2", gcd, "0", "1/2", via_divide, fraction_error),
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

TEST(TwoOperandFlows, ReadErrorsComeBeforeThePrompts) {
    // Text after the choice is read as a number before the prompts, so sx stops there. When input
    // ends after the letter, both operands are 0: the product and the divisor are 0, but the
    // division becomes 0 / 0 and is refused after both prompts.
    const Case cases[] = {
        {"sx", "sx\n1\n2\n", start + "\n" + report(from_instr, format_error)},
        {"m then end of input", "m", answered(multiplication, "0")},
        {"g then end of input", "g", answered(gcd, "0")},
        {"d then end of input", "d",
         start + "\n" + division.first_prompt + division.second_prompt +
             report("divide,your program", zero_division)},
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

}  // namespace

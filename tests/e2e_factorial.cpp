// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The factorial, end to end.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "transcript.hpp"

namespace {

using namespace transcript;

const std::string prompt = "Insert the number n, (n!): ";

// n! in decimal, by schoolbook multiplication of a digit string.
std::string factorial_digits(int n) {
    std::string digits = "1";  // least significant first
    for (int k = 2; k <= n; ++k) {
        int carry = 0;
        for (char& d : digits) {
            const int t = (d - '0') * k + carry;
            d = static_cast<char>('0' + t % 10);
            carry = t / 10;
        }
        for (; carry > 0; carry /= 10) digits += static_cast<char>('0' + carry % 10);
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::string answer(const std::string& n, const std::string& value) {
    return start + prompt + " " + n + "!= \n" + value + "\n" + closing;
}

TEST(Factorial, Results) {
    const Case cases[] = {
        {"0", "f\n0\n\n", answer("0", "1")},
        {"1", "f\n1\n\n", answer("1", "1")},
        {"-5", "f\n-5\n\n", answer("-5", "1")},
        {"2", "f\n2\n\n", answer("2", "2")},
        {"10", "f\n10\n\n", answer("10", "3628800")},
        {"+10", "f\n+10\n", answer("10", "3628800")},
        {"1000", "f\n1000\n\n", answer("1000", factorial_digits(1000))},
        {"1776: 5002 digits", "f\n1776\n\n", answer("1776", factorial_digits(1776))},
        {"on the menu line", "f 7\n", answer("7", "5040")},
        {"blank lines and spaces first", "f\n\n\n  \t 7\n", answer("7", "5040")},
        {"7x: the x is discarded", "f\n7x\n", answer("7", "5040")},
        {"end of input after n", "f\n7", answer("7", "5040")},
        {"leading zeros", "f\n007\n", answer("7", "5040")},
        // The reading stops at the first character that cannot continue the integer; that one
        // is dropped, and the rest is left for the closing prompt (the README's list).
        {"5x", "f\n5x\n", answer("5", "120")},
        {"0x10", "f\n0x10\n", answer("0", "1")},
        {"1,000", "f\n1,000\n", answer("1", "1")},
        {"1/2", "f\n1/2\n", answer("1", "1")},
        {"12 345", "f\n12 345\n", answer("12", "479001600")},
    };
    expect_transcripts(std::begin(cases), std::end(cases));
    EXPECT_EQ(factorial_digits(1776).size(), 5002u);
}

TEST(Factorial, ErrorReports) {
    const Case cases[] = {
        {"1777", "f\n1777\n", start + prompt + report("premult,your program", overflow_error)},
        {"2147483647", "f\n2147483647\n",
         start + prompt + report("premult,your program", overflow_error)},
        // No integer where n is expected, or one beyond 32 bits: reported by the program.
        {"a letter", "f\nx\n", start + prompt + report("your program", format_error)},
        {"a sign alone", "f\n-\n", start + prompt + report("your program", format_error)},
        {"end of input", "f\n", start + prompt + report("your program", format_error)},
        {"2^31", "f\n2147483648\n", start + prompt + report("your program", overflow_error)},
        {"-2^31 - 1", "f\n-2147483649\n", start + prompt + report("your program", overflow_error)},
        {"many digits", "f\n" + repeat('9', 50) + "\n",
         start + prompt + report("your program", overflow_error)},
    };
    expect_transcripts(std::begin(cases), std::end(cases));
}

TEST(Factorial, MostNegativeIntegerIsAccepted) {
    const Case cases[] = {{"-2^31", "f\n-2147483648\n", answer("-2147483648", "1")}};
    expect_transcripts(std::begin(cases), std::end(cases));
}

}  // namespace

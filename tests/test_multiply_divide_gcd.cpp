// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::DecimalContext;
using testing_support::parse;
using testing_support::storage_past_words_is_zero;
using testing_support::written;

// Checks multiplication, division and greatest common divisors of big numbers on hand-worked
// tables, then all of these plus addition and subtraction on random operands. Operands travel as
// decimal text: run() parses them into fresh numbers, applies one routine and writes the numbers
// back as text, so expectations are string comparisons. A refusal shows in the context's
// error_code, which run() clears before and after the call. The random test gets its expected
// answers from a Python process.
std::string digits(char d, int n) {
    return std::string(static_cast<std::size_t>(n), d);
}
// The text has n + 1 digits, and a word holds nine: n = 197 gives 198 digits, exactly 22 words,
// while n = 202 gives 203 digits and needs 23.
std::string power_of_ten(int n) {
    return "1" + digits('0', n);
}

using ArithmeticTest = DecimalContext;

// Runs `operation` on fresh numbers read from x and y; returns the error number (0 if none)
// and what the receiving number and the first operand then hold.
struct Outcome {
    int error;
    std::string result;
    // For divide this is the remainder; for the other routines it shows whether x was left alone.
    std::string first;
    std::string second;
};

template <typename Operation>
Outcome run(NumberContext* ctx, const std::string& x, const std::string& y, Operation operation) {
    BigNum a = parse(x);
    BigNum b = parse(y);
    BigNum z = mirvar(0);
    ctx->error_code = 0;
    operation(a, b, z);
    // The error is saved before the reset below, which lets written() run with a clear state.
    Outcome outcome{ctx->error_code, "", "", ""};
    ctx->error_code = 0;
    outcome.result = written(z);
    outcome.first = written(a);
    outcome.second = written(b);
    // Checked after refusals too: a refused operation must still leave three well-formed numbers.
    EXPECT_TRUE(is_normalized(z) && is_normalized(a) && is_normalized(b));
    for (BigNum n : {a, b, z}) EXPECT_TRUE(storage_past_words_is_zero(n, ctx->capacity_words));
    for (BigNum n : {a, b, z}) freenum(n);
    return outcome;
}

TEST_F(ArithmeticTest, Multiply) {
    struct Case {
        std::string x, y, product;
        int error;
    };
    // The limit is 45 words for both operands together, even where the product would fit: 10^202
    // squared has 405 digits, which is 45 words, yet its operands count 23 + 23 = 46 and are
    // refused. 10^197 squared passes with 22 + 22 = 44.
    const Case cases[] = {
        {"-3", "4", "-12", 0},
        {"-3", "-4", "12", 0},
        {"0", "-4", "0", 0},
        {"-4", "0", "0", 0},
        // Zero settles it before the fraction test.
        {"0", "1/2", "0", 0},
        {"1/2", "0", "0", 0},
        {"1/2", "3", "", error_fraction_operand},
        {"3", "-1/2", "", error_fraction_operand},
        // The test is on the operands' word counts.
        {digits('9', 396), "999999999", "", 0},                        // 44 + 1 words
        {"1" + digits('0', 396), "1", "", error_overflow},             // 45 + 1 words
        {power_of_ten(202), power_of_ten(202), "", error_overflow},    // 23 + 23 words
        {power_of_ten(197), power_of_ten(197), power_of_ten(394), 0},  // 22 + 22 words
        {"999999999", "999999999", "999999998000000001", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.substr(0, 12) + " * " + c.y.substr(0, 12));
        const auto outcome = run(ctx, c.x, c.y, multiply);
        EXPECT_EQ(outcome.error, c.error);
        if (c.error == 0 && !c.product.empty()) {
            EXPECT_EQ(outcome.result, c.product);
        }
        if (c.error == 0) {
            EXPECT_EQ(outcome.first, written(parse(c.x)));
        }
    }
}

// Quotients round toward zero and the remainder takes the dividend's sign, so that x = y * q + r:
// -7 / 2 gives -3 and -1, since 2 * -3 - 1 = -7.
TEST_F(ArithmeticTest, DivideTruncatesAndLeavesTheRemainderInTheFirstOperand) {
    struct Case {
        std::string x, y, quotient, remainder;
        int error;
    };
    const Case cases[] = {
        {"7", "2", "3", "1", 0},
        {"-7", "2", "-3", "-1", 0},
        {"7", "-2", "-3", "1", 0},
        {"-7", "-2", "3", "-1", 0},
        {"1", "2", "0", "1", 0},
        {"-1", "2", "0", "-1", 0},  // never a negative zero
        {"0", "5", "0", "0", 0},
        {"-6", "3", "-2", "0", 0},
        {digits('9', 405), "1", digits('9', 405), "0", 0},
        // 10^405 - 1 = (10^200 - 1)(10^205 + 10^5) + 10^5 - 1
        {digits('9', 405), digits('9', 200), "1" + digits('0', 199) + "1" + digits('0', 5), "99999",
         0},
        // Refusals, fractions before zero.
        {"5", "0", "", "", error_division_by_zero},
        {"1/2", "0", "", "", error_fraction_operand},
        {"6", "1/2", "", "", error_fraction_operand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.substr(0, 12) + " / " + c.y.substr(0, 12));
        const auto outcome = run(ctx, c.x, c.y, divide);
        EXPECT_EQ(outcome.error, c.error);
        if (c.error != 0) continue;
        if (!c.quotient.empty()) {
            EXPECT_EQ(outcome.result, c.quotient);
        }
        if (!c.remainder.empty()) {
            EXPECT_EQ(outcome.first, c.remainder);
        }
        // Only the dividend is given up to the remainder; the divisor has to survive.
        EXPECT_EQ(outcome.second, written(parse(c.y)));
    }
}

// The dividend receives the remainder while the divisor must keep its value, which one number
// can't do at once, so passing x twice is an error.
TEST_F(ArithmeticTest, DivideRefusesTheSameNumberAsBothOperands) {
    BigNum x = parse("12");
    BigNum z = mirvar(0);
    divide(x, x, z);
    EXPECT_EQ(ctx->error_code, error_illegal_parameter);
}

// The gcd with zero is the other operand's absolute value, and gcd(0, 0) is 0. A fraction gets
// through only as the first operand beside a zero, and comes back unreduced: -4/6 gives 4/6. As
// the second operand it is refused even when the first is zero.
TEST_F(ArithmeticTest, GreatestCommonDivisorIsNeverNegative) {
    struct Case {
        std::string x, y, gcd;
        int error;
    };
    const Case cases[] = {
        {"12", "18", "6", 0},
        {"-12", "18", "6", 0},
        {"12", "-18", "6", 0},
        {"0", "-5", "5", 0},
        {"-5", "0", "5", 0},
        {"0", "0", "0", 0},
        {"7", "7", "7", 0},
        {power_of_ten(404), "2" + digits('0', 404), power_of_ten(404), 0},
        {"1/2", "0", "1/2", 0},
        {"-1/2", "0", "1/2", 0},
        {"-4/6", "0", "4/6", 0},
        {"4", "1/2", "", error_fraction_operand},
        {"1/2", "4", "", error_fraction_operand},
        {"0", "1/2", "", error_fraction_operand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.substr(0, 12) + " gcd " + c.y.substr(0, 12));
        const auto outcome = run(ctx, c.x, c.y, egcd);
        EXPECT_EQ(outcome.error, c.error);
        if (c.error != 0) continue;
        EXPECT_EQ(outcome.result, c.gcd);
        EXPECT_EQ(outcome.first, written(parse(c.x)));
        EXPECT_EQ(outcome.second, written(parse(c.y)));
    }
}

// Each pair is first computed into a separate number, the reference for the runs where z is also
// x, y or both. A routine that overwrote an operand before it had finished reading it would
// differ.
TEST_F(ArithmeticTest, ResultMayShareStorageWithAnOperand) {
    const char* values[] = {
        "1", "-1", "7", "-1000000000", "123456789123456789123", "-999999999999999999999999999"};
    using Routine3 = void (*)(BigNum, BigNum, BigNum);
    const std::pair<const char*, Routine3> routines[] = {
        {"multiply", [](BigNum x, BigNum y, BigNum z) { multiply(x, y, z); }},
        {"egcd", [](BigNum x, BigNum y, BigNum z) { egcd(x, y, z); }},
    };
    for (const auto& [name, routine] : routines) {
        for (const char* a : values) {
            for (const char* b : values) {
                SCOPED_TRACE(std::string(name) + " " + a + " " + b);
                BigNum separate = mirvar(0);
                routine(parse(a), parse(b), separate);
                BigNum x = parse(a);
                BigNum y = parse(b);
                routine(x, y, x);
                EXPECT_EQ(written(x), written(separate));
                // x holds the previous result by now and is read again; y was only an input and
                // can be reused.
                x = parse(a);
                routine(x, y, y);
                EXPECT_EQ(written(y), written(separate));
                BigNum w = parse(a);
                BigNum twice = mirvar(0);
                // The separate run has to come first, because the next call overwrites w.
                routine(w, w, twice);
                routine(w, w, w);
                EXPECT_EQ(written(w), written(twice));
            }
        }
    }
    // divide: the quotient may go to the divisor, or to the dividend, which then holds it.
    for (const char* a : values) {
        for (const char* b : values) {
            SCOPED_TRACE(std::string("divide ") + a + " " + b);
            BigNum x = parse(a);
            BigNum y = parse(b);
            BigNum q = mirvar(0);
            divide(x, y, q);
            BigNum x2 = parse(a);
            BigNum y2 = parse(b);
            divide(x2, y2, y2);
            EXPECT_EQ(written(y2), written(q));
            EXPECT_EQ(written(x2), written(x));
            BigNum x3 = parse(a);
            // Quotient and remainder compete for x3 here and the quotient wins, so there is no
            // remainder to compare.
            divide(x3, parse(b), x3);
            EXPECT_EQ(written(x3), written(q));
            EXPECT_TRUE(storage_past_words_is_zero(x3, ctx->capacity_words));
            // The dropped remainder leaves no word behind in the scratch number it went to.
            for (int i = 0; i < scratch_count; ++i)
                EXPECT_TRUE(
                    storage_past_words_is_zero(scratch_number(ctx, i), ctx->capacity_words));
        }
    }
}

// Python's integers, through decimal text, are the oracle: they share no code with the kit.
std::vector<std::string> python_oracle(const std::string& requests) {
    // Python's // rounds down, so the quotient is taken on absolute values and then given its
    // sign: for -7 and 2, 3 becomes -3 and the remainder is -7 - 2 * -3 = -1. The text goes
    // between double quotes on a shell command line, so it must hold no double quote, dollar sign
    // or backquote.
    const char* script =
        "import sys\n"
        "for line in sys.stdin:\n"
        "    op, a, b = line.split()\n"
        "    a, b = int(a), int(b)\n"
        "    if op == 'add': print(a + b)\n"
        "    elif op == 'sub': print(a - b)\n"
        "    elif op == 'mul': print(a * b)\n"
        "    elif op == 'gcd':\n"
        "        import math; print(math.gcd(a, b))\n"
        "    else:\n"
        "        q = abs(a) // abs(b)\n"
        "        if (a < 0) != (b < 0): q = -q\n"
        "        print(q, a - b * q)\n";
    // mkstemp writes the chosen name over the X's, so this must be a writable array.
    char path[] = "/tmp/mqf-oracle-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        ADD_FAILURE() << "mkstemp " << path << ": " << std::strerror(errno);
        return {};
    }
    std::FILE* file = fdopen(fd, "w");
    if (file == nullptr) {
        ADD_FAILURE() << "fdopen " << path << ": " << std::strerror(errno);
        close(fd);
        std::remove(path);
        return {};
    }
    const bool stored = std::fputs(requests.c_str(), file) >= 0;
    // fclose comes first so that it runs even when fputs failed; it also flushes the buffer, where
    // a write error may show up for the first time.
    if (std::fclose(file) != 0 || !stored) {
        ADD_FAILURE() << "writing " << path << ": " << std::strerror(errno);
        std::remove(path);
        return {};
    }
    // popen's pipe goes one way only, so the requests are read from the file and the pipe carries
    // the answers back.
    const std::string command = std::string("'" MQF_PYTHON "' -c \"") + script + "\" < " + path;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "popen " << command << ": " << std::strerror(errno);
        std::remove(path);
        return {};
    }
    std::vector<std::string> answers;
    std::string line;
    // c is an int so that EOF stays distinct from every byte value.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c == '\n') {
            answers.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    // pclose waits for the process to end, so the request file is no longer being read when it is
    // removed.
    const int status = pclose(pipe);
    std::remove(path);
    if (status != 0) ADD_FAILURE() << MQF_PYTHON " ended with status " << status;
    return answers;
}

TEST_F(ArithmeticTest, MatchesPythonOnRandomOperandsOfEverySize) {
    const unsigned seed = 20261216;
    std::mt19937 random(seed);
    const auto random_number = [&] {
        const int pick = static_cast<int>(random() % 8);
        // One draw in eight stays within 18 digits, or two words; another one in eight has 396 to
        // 405 digits, at the edge of the 45-word capacity.
        int length = pick == 0   ? 1 + static_cast<int>(random() % 18)
                     : pick == 1 ? 396 + static_cast<int>(random() % 10)
                                 : 1 + static_cast<int>(random() % 405);
        length = std::min(length, 405);
        std::string text = random() % 2 ? "-" : "";
        // Nines fill each word to its maximum, so that adding even 1 carries through the whole
        // length.
        const bool all_nines = random() % 6 == 0;
        for (int i = 0; i < length; ++i) {
            text += all_nines
                        ? '9'
                        : static_cast<char>('0' + (i == 0 ? 1 + random() % 9 : random() % 10));
        }
        return random() % 20 == 0 ? std::string("0") : text;
    };
    const char* operations[] = {"add", "sub", "mul", "div", "gcd"};
    struct Request {
        std::string op, a, b;
    };
    std::vector<Request> requests;
    std::ostringstream text;
    for (int i = 0; i < 3000; ++i) {
        // Braces fix the evaluation order from left to right, so a is drawn before b and the seed
        // gives the same cases each time.
        Request r{operations[i % 5], random_number(), random_number()};
        // A zero divisor would stop the script with an exception and lose the later answers.
        if (r.op == "div" && r.b == "0") r.b = "7";
        // Multiplication is refused when the operands' words add up to more than 45.
        const auto words = [](const std::string& s) {
            // Rounds up to whole words of nine digits: 198 digits give (198 + 8) / 9 = 22, and 199
            // give 23.
            const std::size_t d = s.size() - (s[0] == '-' ? 1 : 0);
            return s == "0" ? 0 : static_cast<int>((d + 8) / 9);
        };
        if (r.op == "mul" && words(r.a) + words(r.b) > 45) {
            r.a = r.a.substr(0, 198);  // 22 words at most each
            r.b = r.b.substr(0, 198);
        }
        text << r.op << ' ' << r.a << ' ' << r.b << '\n';
        requests.push_back(r);
    }
    const auto answers = python_oracle(text.str());
    // This has to end the test on a mismatch, since the loop below indexes answers by request
    // number.
    ASSERT_EQ(answers.size(), requests.size()) << "seed " << seed;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        const auto& r = requests[i];
        SCOPED_TRACE(::testing::Message() << "seed " << seed << " case " << i << ": " << r.op);
        Outcome outcome;
        if (r.op == "add") outcome = run(ctx, r.a, r.b, add);
        if (r.op == "sub") outcome = run(ctx, r.a, r.b, subtract);
        if (r.op == "mul") outcome = run(ctx, r.a, r.b, multiply);
        if (r.op == "gcd") outcome = run(ctx, r.a, r.b, egcd);
        if (r.op == "div") {
            outcome = run(ctx, r.a, r.b, divide);
            outcome.result += " " + outcome.first;
        }
        const std::string& expected = answers[i];
        const std::size_t expected_digits = expected.size() - (expected[0] == '-' ? 1 : 0);
        // Two 405-digit numbers can add up to 406 digits, more than 45 words hold. Products were
        // kept small enough above, so they must succeed.
        if ((r.op == "add" || r.op == "sub") && expected_digits > 405) {
            EXPECT_EQ(outcome.error, error_overflow);
        } else {
            EXPECT_EQ(outcome.error, 0);
            EXPECT_EQ(outcome.result, expected);
        }
    }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The kit in every base it offers (mirsys, set_digit_base), not only the calculator's base 10:
// the word format and capacity, text in and out, and the arithmetic. Each is checked against
// a reference that shares no code with the kit: words and texts worked out here digit by
// digit, and python3's integers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/kit.hpp"
#include "bignum/trace.hpp"
#include "block_for_tests.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::written;

struct BaseFormat {
    std::uint32_t base;
    std::uint32_t word_base;  // 0 stands for 2^32
    std::int32_t digits_per_word;
    std::int32_t bits_per_word;
};

// Worked out by hand: the largest power of the base not above 2^31, but for the powers of two
// whose digits split a 32-bit word evenly, and for base 0 (a digit is a whole 32-bit word).
const BaseFormat bases[] = {
    {2, 0, 32, 32},
    {3, 1162261467u, 19, 30},  // 3^19
    {7, 1977326743u, 11, 30},  // 7^11: 2^31 div 7^10 is exactly 7
    // 9^9: nine digits to a word, as in base 10, whose words the reader takes nine decimal
    // digits at a time: base 9's must not be.
    {9, 387420489u, 9, 28},
    {10, 1000000000u, 9, 29},
    {16, 0, 8, 32},
    {1290, 2146689000u, 3, 30},   // 1290^3: 2^31 div 1290^2 is exactly 1290
    {46340, 2147395600u, 2, 30},  // 46340^2, the last base with two digits in a word
    {46341, 46341u, 1, 15},
    {65536, 0, 2, 32},
    {0x80000000u, 0x80000000u, 1, 31},
    {0, 0, 1, 32},
};

std::uint64_t radix_of(const BaseFormat& f) {
    return f.word_base == 0 ? std::uint64_t{1} << 32 : f.word_base;
}

// Text has characters for digit bases from 2 to 256.
bool has_text(const BaseFormat& f) {
    return f.base >= 2 && f.base <= 256;
}

::testing::Message named(const BaseFormat& f) {
    return ::testing::Message() << "base " << f.base;
}

// Capacities: digits of the base rounded up to whole words, at least 2.
TEST(EveryBase, WordFormatAndCapacity) {
    for (const auto& f : bases) {
        for (const int extra : {-1, 0, 1}) {
            const std::int32_t digits = 5 * f.digits_per_word + extra;
            // One digit short of 5 words still takes 5, but with one digit to a word.
            const std::int32_t words = extra > 0 ? 6 : extra < 0 && f.digits_per_word == 1 ? 4 : 5;
            SCOPED_TRACE(named(f) << ", " << digits << " digits");
            NumberContext* ctx = mirsys(digits, f.base);
            EXPECT_EQ(ctx->word_base, f.word_base);
            EXPECT_EQ(ctx->digit_base, f.base);
            EXPECT_EQ(ctx->digits_per_word, f.digits_per_word);
            EXPECT_EQ(ctx->bits_per_word, f.bits_per_word);
            EXPECT_EQ(ctx->capacity_words, words);
        }
    }
    // set_digit_base alone: the three fields of the format, and nothing else.
    NumberContext* ctx = mirsys(400, 10);
    for (const auto& f : bases) {
        SCOPED_TRACE(named(f));
        set_digit_base(f.base);
        EXPECT_EQ(ctx->word_base, f.word_base);
        EXPECT_EQ(ctx->digit_base, f.base);
        EXPECT_EQ(ctx->digits_per_word, f.digits_per_word);
        EXPECT_EQ(ctx->bits_per_word, 29);
        EXPECT_EQ(ctx->capacity_words, 45);
    }
}

// A context of `words` words in base f.base, errors recorded, text parsed in its own base
// when it has text.
NumberContext* context_for(const BaseFormat& f, int words) {
    NumberContext* ctx = mirsys(words * f.digits_per_word, f.base);
    ctx->errors_as_codes = true;
    if (has_text(f)) ctx->io_base = f.base;
    return ctx;
}

char digit_character(unsigned value) {
    return static_cast<char>(value < 10 ? '0' + value : 'A' + (value - 10));
}

// Reads and writes digits of the context's base: the words are the digits grouped
// digits_per_word at a time, least significant first, and the text written back is the
// text read without its leading zeros (letters in upper case).
TEST(TextBases, ReadAndWriteTheirOwnDigits) {
    const unsigned seed = 1217;
    std::mt19937 random(seed);
    for (const auto& f : bases) {
        if (!has_text(f)) continue;
        const int capacity = 6;
        NumberContext* ctx = context_for(f, capacity);
        const int most_digits = capacity * f.digits_per_word;
        for (int round = 0; round < 200; ++round) {
            // Digit values, most significant first: random, all at the largest, or with
            // leading zeros.
            const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(most_digits));
            const int shape = round % 4;
            std::vector<unsigned> digits(static_cast<std::size_t>(length));
            for (auto& d : digits)
                d = shape == 1 ? f.base - 1 : static_cast<unsigned>(random() % f.base);
            if (shape == 2) digits[0] = 0;
            const bool negative = random() % 2 == 0;
            std::string text = negative ? "-" : "";
            for (unsigned d : digits) {
                const char c = digit_character(d);
                text += f.base <= 16 && random() % 2 == 0 ? static_cast<char>(std::tolower(c)) : c;
            }
            // The reference: digit p (from 1, least significant) weighs base^((p-1) mod k) in
            // word (p-1) div k, k digits to a word.
            std::vector<std::uint32_t> words(static_cast<std::size_t>(capacity), 0);
            std::string expected_digits;
            for (int p = 1; p <= length; ++p) {
                const unsigned d = digits[static_cast<std::size_t>(length - p)];
                std::uint64_t weight = 1;
                for (int r = 0; r < (p - 1) % f.digits_per_word; ++r) weight *= f.base;
                words[static_cast<std::size_t>((p - 1) / f.digits_per_word)] +=
                    static_cast<std::uint32_t>(d * weight);
            }
            for (unsigned d : digits) {
                if (d != 0 || !expected_digits.empty()) expected_digits += digit_character(d);
            }
            while (!words.empty() && words.back() == 0) words.pop_back();
            const std::string expected_text =
                expected_digits.empty() ? "0" : (negative ? "-" : "") + expected_digits;

            SCOPED_TRACE(named(f) << ", seed " << seed << " round " << round << ": " << text);
            BigNum x = mirvar(0);
            EXPECT_EQ(cinstr(x, text.c_str()), static_cast<int>(text.size()));
            ASSERT_EQ(ctx->error_code, 0);
            EXPECT_EQ(testing_support::words_of(x, 0, numerator_length(x)), words);
            EXPECT_EQ(is_negative(x), negative && !words.empty());
            EXPECT_TRUE(is_normalized(x));
            EXPECT_EQ(written(x), expected_text);
            char out[1025];
            EXPECT_EQ(otstr(x, out), static_cast<int>(expected_text.size()));
            EXPECT_EQ(out, expected_text + "\n");
            EXPECT_EQ(digit_count(x), static_cast<int>(expected_digits.size()));
            for (int p = 1; p <= length; ++p) {
                EXPECT_EQ(digit_at(x, p),
                          static_cast<std::uint32_t>(digits[static_cast<std::size_t>(length - p)]));
            }
            freenum(x);
        }
        SCOPED_TRACE(named(f));
        // A fraction: the implied numerator 1 over the base.
        BigNum x = mirvar(0);
        cinstr(x, "-1/10");
        EXPECT_EQ(x->header, sign_bit | (1u << 16));
        EXPECT_EQ(x->magnitude[0], f.base);
        EXPECT_EQ(written(x), "-1/10");
        // The capacity in digits, and one digit more.
        const std::string largest(static_cast<std::size_t>(most_digits),
                                  digit_character(f.base - 1));
        cinstr(x, largest.c_str());
        EXPECT_EQ(ctx->error_code, 0);
        EXPECT_EQ(written(x), largest);
        cinstr(x, ("1" + std::string(static_cast<std::size_t>(most_digits), '0')).c_str());
        EXPECT_EQ(ctx->error_code, error_overflow);
        ctx->error_code = 0;
        EXPECT_EQ(written(x), largest);  // a refused text leaves x as it was
    }
}

// An io_base the text cannot be read in is refused by cinstr's parse, x left as it was: 1
// has no digit but 0 (error 6, as mirsys refuses base 1), 0 and bases above 256 have no
// characters (error 1). The context's digit base and overflow_check are given back.
TEST(IoBase, OneZeroAndAbove256AreRefused) {
    const struct {
        std::uint32_t io_base;
        int error;
    } cases[] = {{1, error_illegal_base},
                 {0, error_base_too_big},
                 {257, error_base_too_big},
                 {0x80000000u, error_base_too_big}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.io_base);
        NumberContext* ctx = mirsys(400, 10);
        ctx->errors_as_codes = true;
        BigNum x = testing_support::parse("-123");
        ctx->io_base = c.io_base;
        for (const char* text : {"000", "1", ""}) {
            EXPECT_EQ(cinstr(x, text), 0);
            EXPECT_EQ(ctx->error_code, c.error);
            ctx->error_code = 0;
            EXPECT_EQ(written(x), "-123");
            EXPECT_EQ(ctx->digit_base, 10u);
            EXPECT_TRUE(ctx->overflow_check);
        }
    }
}

// In the bases without characters the text routines refuse with error 1; the digits are
// still there to take one by one.
TEST(BasesWithoutText, RefuseTextButGiveTheirDigits) {
    for (const auto& f : bases) {
        if (has_text(f)) continue;
        SCOPED_TRACE(named(f));
        NumberContext* ctx = context_for(f, 4);
        BigNum x = mirvar(0);
        writable_words(x)[0] = 12;
        writable_words(x)[2] = static_cast<std::uint32_t>(radix_of(f) - 1);
        set_integer_length(x, 3, false);
        char out[1025] = "unchanged";
        EXPECT_EQ(otstr(x, out), 0);
        EXPECT_EQ(ctx->error_code, error_base_too_big);
        EXPECT_STREQ(out, "unchanged");
        ctx->error_code = 0;
        instr(x, "12");
        EXPECT_EQ(ctx->error_code, error_base_too_big);
        ctx->error_code = 0;
        // Digit p, from 1, of words 12, 0, radix - 1.
        const int k = f.digits_per_word;
        const std::uint64_t digit_base = f.base == 0 ? std::uint64_t{1} << 32 : f.base;
        EXPECT_EQ(digit_at(x, 1), 12u % digit_base);
        EXPECT_EQ(digit_at(x, k + 1), 0u);
        // In 64 bits: in digit base 0, the digit 2^32 - 1 is no int.
        EXPECT_EQ(std::int64_t{digit_at(x, 3 * k)}, static_cast<std::int64_t>(digit_base - 1));
        EXPECT_EQ(digit_at(x, 3 * k + 1), 0u);
        EXPECT_EQ(digit_count(x), 3 * k);
    }
}

// Lines of `script` run over the lines of `input` by python3; its lines of output.
std::vector<std::string> python_lines(const char* script, const std::string& input) {
    char path[] = "/tmp/mqf-bases-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        ADD_FAILURE() << "mkstemp: " << std::strerror(errno);
        return {};
    }
    const bool stored = write(fd, input.data(), input.size()) == static_cast<ssize_t>(input.size());
    close(fd);
    std::vector<std::string> lines;
    const std::string command = std::string("'" MQF_PYTHON "' -c \"") + script + "\" < " + path;
    std::FILE* pipe = stored ? popen(command.c_str(), "r") : nullptr;
    if (pipe == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        std::remove(path);
        return {};
    }
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    const int status = pclose(pipe);
    std::remove(path);
    if (status != 0) ADD_FAILURE() << MQF_PYTHON " ended with status " << status;
    return lines;
}

// A sign and magnitude words, least significant first, as the tests below build them.
struct Operand {
    bool negative = false;
    std::vector<std::uint32_t> words;
};

// "+" or "-" and the words joined by commas.
std::string encoded(const Operand& x) {
    std::string s = x.negative ? "-" : "+";
    for (std::size_t i = 0; i < x.words.size(); ++i) {
        s += (i > 0 ? "," : "") + std::to_string(x.words[i]);
    }
    return s;
}

Operand operand_of(const BigNumBlock* x) {
    return {is_negative(x), testing_support::words_of(x, 0, numerator_length(x))};
}

BigNum number_of(const Operand& x) {
    BigNum n = mirvar(0);
    std::copy(x.words.begin(), x.words.end(), writable_words(n));
    set_integer_length(n, static_cast<int>(x.words.size()), x.negative);
    return n;
}

int words_in(const std::string& code) {
    return code.size() == 1 ? 0 : 1 + static_cast<int>(std::count(code.begin(), code.end(), ','));
}

// Each line: radix, operation, first operand (encoded), second operand (encoded, or a machine
// integer for premult and subdiv). Prints the result encoded; for the divisions, the quotient
// and then the remainder (encoded for divide, a machine integer for subdiv).
const char* const arithmetic_script =
    "import sys, math\n"
    "for line in sys.stdin:\n"
    "    radix, op, a, b = line.split()\n"
    "    radix = int(radix)\n"
    "    def value(s):\n"
    "        v = 0\n"
    "        for w in reversed(s[1:].split(',') if len(s) > 1 else []): v = v * radix + int(w)\n"
    "        return -v if s[0] == '-' else v\n"
    "    def code(v):\n"
    "        s, v, ws = ('-' if v < 0 else '+'), abs(v), []\n"
    "        while v: ws.append(str(v % radix)); v //= radix\n"
    "        return s + ','.join(ws)\n"
    "    a = value(a)\n"
    "    b = int(b) if op in ('premult', 'subdiv') else value(b)\n"
    "    if op == 'add': print(code(a + b))\n"
    "    elif op == 'subtract': print(code(a - b))\n"
    "    elif op in ('multiply', 'premult'): print(code(a * b))\n"
    "    elif op == 'egcd': print(code(math.gcd(a, b)))\n"
    "    else:\n"
    "        q = abs(a) // abs(b)\n"
    "        if (a < 0) != (b < 0): q = -q\n"
    "        print(code(q), code(a - b * q) if op == 'divide' else a - b * q)\n";

// The arithmetic in every word base against python3: the words the kit gives, and its
// refusals for results beyond the capacity.
TEST(EveryBase, ArithmeticMatchesPython) {
    const unsigned seed = 46341;
    std::mt19937 random(seed);
    const char* const operations[] = {"add",  "subtract", "multiply", "divide",
                                      "egcd", "premult",  "subdiv"};
    const std::int32_t machine_integers[] = {1,     -1,    2,         3,          10,
                                             46341, 65536, 999999999, 2147483647, -2147483647 - 1};
    const int capacity = 8;
    const int cases_per_base = 350;
    struct Case {
        const BaseFormat* format;
        std::string op;
        Operand x;
        Operand y;         // not for premult and subdiv
        std::int32_t k{};  // premult and subdiv
    };
    std::vector<Case> cases;
    std::ostringstream requests;
    for (const auto& f : bases) {
        const std::uint64_t radix = radix_of(f);
        // Operands of up to `most` words: random words, every word at its largest, or
        // sparse; either sign, and zero now and then.
        const auto operand = [&](int most) {
            Operand x;
            if (random() % 10 == 0) return x;
            const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(most));
            const int shape = static_cast<int>(random() % 3);
            for (int i = 0; i < length; ++i) {
                x.words.push_back(shape == 1 ? static_cast<std::uint32_t>(radix - 1)
                                  : shape == 2 && random() % 2
                                      ? 0u
                                      : static_cast<std::uint32_t>(random() % radix));
            }
            if (x.words.back() == 0) x.words.back() = 1;
            x.negative = random() % 2 == 0;
            return x;
        };
        for (int i = 0; i < cases_per_base; ++i) {
            Case c{&f, operations[i % 7], {}, {}, 0};
            const bool by_integer = c.op == "premult" || c.op == "subdiv";
            // Products whose operands' words add up to more than the capacity now and then.
            const int most = c.op == "multiply" && i % 5 != 0 ? capacity / 2 : capacity;
            c.x = operand(most);
            if (by_integer) {
                c.k = random() % 2 ? machine_integers[random() % std::size(machine_integers)]
                                   : static_cast<std::int32_t>(random());
                if (c.k == 0) c.k = 5;
            } else {
                c.y = operand(most);
                if (c.op == "divide" && c.y.words.empty()) c.y.words = {7};
            }
            requests << radix << ' ' << c.op << ' ' << encoded(c.x) << ' '
                     << (by_integer ? std::to_string(c.k) : encoded(c.y)) << '\n';
            cases.push_back(c);
        }
    }
    const auto answers = python_lines(arithmetic_script, requests.str());
    ASSERT_EQ(answers.size(), cases.size());
    NumberContext* ctx = nullptr;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        if (i % cases_per_base == 0) ctx = context_for(*c.format, capacity);
        const bool by_integer = c.op == "premult" || c.op == "subdiv";
        SCOPED_TRACE(named(*c.format)
                     << ", seed " << seed << " case " << i << ": " << c.op << ' ' << encoded(c.x)
                     << ' ' << (by_integer ? std::to_string(c.k) : encoded(c.y)));
        const std::string& expected = answers[i];
        BigNum x = number_of(c.x);
        BigNum y = number_of(c.y);
        BigNum z = mirvar(0);
        std::string got;
        int expected_error = 0;
        if (c.op == "add" || c.op == "subtract" || c.op == "premult") {
            if (c.op == "add") add(x, y, z);
            if (c.op == "subtract") subtract(x, y, z);
            if (c.op == "premult") premult(x, c.k, z);
            if (words_in(expected) > capacity) expected_error = error_overflow;
            got = encoded(operand_of(z));
        } else if (c.op == "multiply") {
            multiply(x, y, z);
            if (!c.x.words.empty() && !c.y.words.empty() &&
                c.x.words.size() + c.y.words.size() > capacity) {
                expected_error = error_overflow;
            }
            got = encoded(operand_of(z));
        } else if (c.op == "egcd") {
            const int count = egcd(x, y, z);
            EXPECT_EQ(count, numerator_length(z));  // the gcd's word count
            got = encoded(operand_of(z));
        } else if (c.op == "divide") {
            divide(x, y, z);
            got = encoded(operand_of(z)) + " " + encoded(operand_of(x));
        } else {
            const std::int32_t remainder = subdiv(x, c.k, z);
            got = encoded(operand_of(z)) + " " + std::to_string(remainder);
        }
        EXPECT_EQ(ctx->error_code, expected_error);
        if (expected_error == 0) {
            EXPECT_EQ(got, expected);
            EXPECT_TRUE(is_normalized(z));
        } else {
            EXPECT_EQ(z->header, 0u);  // a refusal leaves z as it was
        }
        ctx->error_code = 0;
        freenum(x);
        freenum(y);
        freenum(z);
    }
}

// Decimal text read into a context of another word base: the parse in decimal words, then
// the words rebuilt in the context's own base (cbase).
TEST(EveryBase, DecimalTextIsRebuiltInTheWordBase) {
    const unsigned seed = 65536;
    std::mt19937 random(seed);
    std::vector<std::string> texts = {
        "0",      "1",          "-1",         "4294967295", "4294967296",
        "-46341", "1162261467", "2147483648", "1/3",        "-7/4294967296"};
    for (int i = 0; i < 30; ++i) {
        std::string text = random() % 2 ? "-" : "";
        text += static_cast<char>('1' + random() % 9);
        for (int n = static_cast<int>(random() % 30); n > 0; --n) {
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    // Per line: the sign, then the words of each part of the text (numerator, denominator).
    std::string lines;
    for (const auto& f : bases) {
        for (const auto& text : texts) lines += std::to_string(radix_of(f)) + " " + text + "\n";
    }
    const auto answers = python_lines(
        "import sys\n"
        "for line in sys.stdin:\n"
        "    radix, text = line.split()\n"
        "    radix, sign = int(radix), '-' if text[0] == '-' else '+'\n"
        "    def words(v):\n"
        "        ws = []\n"
        "        while v: ws.append(str(v % radix)); v //= radix\n"
        "        return ','.join(ws)\n"
        "    parts = [int(p) for p in text.lstrip('-').split('/')]\n"
        "    print((sign if parts[0] else '+') + ' ' + ' '.join(words(p) for p in parts))\n",
        lines);
    ASSERT_EQ(answers.size(), std::size(bases) * texts.size());
    std::size_t answer = 0;
    for (const auto& f : bases) {
        NumberContext* ctx = context_for(f, 8);
        ctx->io_base = 10;
        for (const auto& text : texts) {
            SCOPED_TRACE(named(f) << ": " << text);
            BigNum x = mirvar(0);
            cinstr(x, text.c_str());
            EXPECT_EQ(ctx->error_code, 0);
            const int numerator_words = numerator_length(x);
            const auto join = [&](int from, int count) {
                std::string s;
                for (int w = from; w < from + count; ++w) {
                    s += (w > from ? "," : "") + std::to_string(x->magnitude[w]);
                }
                return s;
            };
            std::string got = is_negative(x) ? "- " : "+ ";
            // A fraction's numerator 1 is implied.
            got += is_fraction(x) && numerator_words == 0 ? "1" : join(0, numerator_words);
            if (is_fraction(x)) got += " " + join(numerator_words, denominator_length(x));
            EXPECT_EQ(got, answers[answer++]);
            EXPECT_TRUE(is_normalized(x));
            freenum(x);
        }
    }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/text.hpp"
#include "block_for_tests.hpp"
#include "child_process.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::DecimalContext;
using testing_support::parse;
using testing_support::written;

using TextOutputTest = DecimalContext;

TEST_F(TextOutputTest, WritesSignDigitsAndFractions) {
    struct Case {
        const char* input;
        const char* output;
        int count;
    };
    const Case cases[] = {
        {"0", "0", 1},
        {"-0", "0", 1},
        {"-12", "-12", 3},
        {"1000000000", "1000000000", 10},
        {"999999999", "999999999", 9},
        {"-1000000001000000000", "-1000000001000000000", 20},
        {"1/2", "1/2", 3},
        {"2/4", "2/4", 3},
        {"1.5", "15/10", 5},
        {"-1/2", "-1/2", 4},
        {"-1/1000000000", "-1/1000000000", 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        BigNum x = parse(c.input);
        const std::uint32_t header = x->header;
        char* data = nullptr;
        std::size_t size = 0;
        std::FILE* stream = open_memstream(&data, &size);
        EXPECT_EQ(otnum(x, stream), c.count);
        std::fclose(stream);
        EXPECT_EQ(std::string(data, size), std::string(c.output) + "\n");
        std::free(data);
        EXPECT_EQ(x->header, header);  // x is left as it was
        freenum(x);
    }
}

TEST_F(TextOutputTest, WritesLongNumbersWhole) {
    make_context(5000);
    std::string digits(5004, '0');
    digits.front() = '7';
    digits.back() = '3';
    const std::string fraction = digits.substr(0, 500) + "/" + digits.substr(0, 400);
    EXPECT_EQ(written(parse(fraction)), fraction);
    BigNum x = mirvar(0);
    // Longer than a line: build 7 * 10^5003 + 3 by digits.
    putdig(7, x, 5004);
    putdig(3, x, 1);
    EXPECT_EQ(written(x), digits);
}

TEST_F(TextOutputTest, WriterTextReadsBackToTheSameValue) {
    std::mt19937_64 random(20261216);
    for (int round = 0; round < 300; ++round) {
        const int length = 1 + static_cast<int>(random() % 405);
        std::string digits;
        for (int i = 0; i < length; ++i) digits += static_cast<char>('0' + random() % 10);
        const std::string text = (random() % 2 ? "-" : "") + digits;
        BigNum x = parse(text);
        ASSERT_EQ(ctx->error_code, 0) << text;
        BigNum y = parse(written(x));
        EXPECT_EQ(x->header, y->header) << text;
        for (int i = 0; i < numerator_length(x); ++i) EXPECT_EQ(x->magnitude[i], y->magnitude[i]);
        freenum(x);
        freenum(y);
    }
}

// A word's digits are made all at once: each word value at the edges of a digit count, as the
// top word (no leading zeros) and below a top word (all nine digits), against the text
// std::to_string makes of it.
TEST_F(TextOutputTest, WritesEveryWordAtItsDigitCountEdges) {
    std::vector<std::uint32_t> values = {123456789u, 100000001u, 909090909u};
    for (std::uint32_t power = 1; power <= 100000000u; power *= 10) {
        values.push_back(power);
        values.push_back(power * 10 - 1);
    }
    for (const std::uint32_t value : values) {
        SCOPED_TRACE(value);
        std::string low = std::to_string(value);
        low.insert(0, 9 - low.size(), '0');
        BigNum x = mirvar(0);
        set_header(x, 1, 0, false);
        writable_words(x)[0] = value;
        if (value != 0) {
            EXPECT_EQ(written(x), std::to_string(value));
        }
        // value below a top word 7, and as the denominator of 7.../1...
        set_header(x, 2, 0, true);
        writable_words(x)[1] = 7;
        EXPECT_EQ(written(x), "-7" + low);
        set_header(x, 2, 2, false);
        writable_words(x)[2] = value;
        writable_words(x)[3] = 1;
        EXPECT_EQ(written(x), "7" + low + "/1" + low);
        set_to_zero(x);
        freenum(x);
    }
}

// The reader takes 8 digits of a word in one 64-bit load and the writer makes them in one
// 64-bit store, in the machine's byte order (big-endian machines take them a digit at a time).
// Both against a model that takes one digit at a time, with words whose digits differ in every
// position (a digit in another place changes the value) and words with zeros inside: each
// word below a top word 1, the writer's top word, and all of them in one number.
TEST_F(TextOutputTest, DecimalWordsAgreeWithADigitByDigitModel) {
    const std::string rows[] = {"123456789", "987654321", "102345678", "012345678", "000000001",
                                "100000000", "090000000", "000000090", "000012345", "543210000",
                                "080706050", "999999999", "000000000"};
    const auto value_of = [](const std::string& digits) {
        std::uint32_t value = 0;
        for (const char c : digits) value = value * 10 + static_cast<std::uint32_t>(c - '0');
        return value;
    };
    const auto words_of = [](BigNum x) {
        return std::vector<std::uint32_t>(x->magnitude.get(),
                                          x->magnitude.get() + numerator_length(x));
    };
    std::string all = "1";
    std::vector<std::uint32_t> all_words = {1};  // least significant first, as in a number
    BigNum x = mirvar(0);
    for (const std::string& row : rows) {
        SCOPED_TRACE("word " + row);
        const std::uint32_t value = value_of(row);
        all += row;
        all_words.insert(all_words.begin(), value);
        BigNum read = parse("1" + row);
        EXPECT_EQ(words_of(read), (std::vector<std::uint32_t>{value, 1}));
        freenum(read);
        set_header(x, 2, 0, false);
        writable_words(x)[0] = value;
        writable_words(x)[1] = 1;
        EXPECT_EQ(written(x), "1" + row);
        if (value != 0) {
            set_header(x, 1, 0, false);
            writable_words(x)[1] = 0;
            EXPECT_EQ(written(x), row.substr(row.find_first_not_of('0')));
        }
        set_to_zero(x);
    }
    BigNum read = parse(all);
    EXPECT_EQ(words_of(read), all_words);
    freenum(read);
    std::copy(all_words.begin(), all_words.end(), writable_words(x));
    set_header(x, static_cast<int>(all_words.size()), 0, false);
    EXPECT_EQ(written(x), all);
    set_to_zero(x);
    freenum(x);
}

// The string form's limit: a digit after the first io_buffer_size - 5 characters is error 17,
// wherever it falls in a word, the sign and a "/" counting among the characters.
TEST_F(TextOutputTest, StringFormRefusesTheFirstDigitPastTheBuffer) {
    make_context(5000);
    // characters that may come before a digit
    const auto last = static_cast<std::size_t>(ctx->io_buffer_size - 5);
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"1" + std::string(last - 1, '0'), true},   {"1" + std::string(last, '0'), false},
        {"-1" + std::string(last - 2, '0'), true},  {"-1" + std::string(last - 1, '0'), false},
        {"3/1" + std::string(last - 3, '0'), true}, {"3/1" + std::string(last - 2, '0'), false},
        {std::string(last - 2, '9') + "/7", true},  {std::string(last - 1, '9') + "/7", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size());
        BigNum x = parse(c.text);
        ASSERT_EQ(ctx->error_code, 0);
        char text[1025] = "unchanged";
        const int count = otstr(x, text);
        if (c.accepted) {
            EXPECT_EQ(ctx->error_code, 0);
            EXPECT_EQ(count, static_cast<int>(c.text.size()));
            EXPECT_EQ(text, c.text + "\n");
        } else {
            EXPECT_EQ(ctx->error_code, error_io_buffer_overflow);
            EXPECT_EQ(count, 0);
            EXPECT_STREQ(text, "unchanged");
            ctx->error_code = 0;
        }
        EXPECT_EQ(written(x), c.text);
        freenum(x);
    }
}

TEST_F(TextOutputTest, DigitPositions) {
    BigNum x = parse("1234567890");
    EXPECT_EQ(digit_count(x), 10);
    EXPECT_EQ(digit_at(x, 1), 0u);
    EXPECT_EQ(digit_at(x, 2), 9u);
    EXPECT_EQ(digit_at(x, 9), 2u);
    EXPECT_EQ(digit_at(x, 10), 1u);
    EXPECT_EQ(digit_at(x, 11), 0u);
    EXPECT_EQ(digit_at(x, 100), 0u);
    EXPECT_EQ(digit_count(parse("0")), 0);
    EXPECT_EQ(digit_count(parse("1000000000000000000")), 19);
}

TEST_F(TextOutputTest, StringFormWritesIntoTheCallersText) {
    char text[1025];
    BigNum x = parse("-1/3");
    EXPECT_EQ(otstr(x, text), 4);
    EXPECT_STREQ(text, "-1/3\n");
    // More digits than the buffer takes.
    make_context(5000);
    BigNum big = mirvar(0);
    putdig(1, big, 1020);
    otstr(big, text);
    EXPECT_EQ(ctx->error_code, error_io_buffer_overflow);
}

// The writers take their numbers as read-only, and each call writes where it is told: to its
// own stream or into its own text, whatever the calls before it wrote to.
TEST_F(TextOutputTest, EachCallWritesWhereItIsTold) {
    const BigNumBlock* const negative = parse("-12");
    const BigNumBlock* const zero = parse("0");
    const BigNumBlock* const fraction = parse("7/9");
    char* first_data = nullptr;
    std::size_t first_size = 0;
    std::FILE* first = open_memstream(&first_data, &first_size);
    char* second_data = nullptr;
    std::size_t second_size = 0;
    std::FILE* second = open_memstream(&second_data, &second_size);
    char text[1025] = "unchanged";

    EXPECT_EQ(otnum(negative, first), 3);
    EXPECT_EQ(otstr(zero, text), 1);
    EXPECT_STREQ(text, "0\n");
    EXPECT_EQ(otnum(fraction, second), 3);
    EXPECT_EQ(otstr(negative, text), 3);
    EXPECT_STREQ(text, "-12\n");
    EXPECT_EQ(otnum(zero, first), 1);
    std::fclose(first);
    std::fclose(second);
    EXPECT_EQ(std::string(first_data, first_size), "-12\n0\n");
    EXPECT_EQ(std::string(second_data, second_size), "7/9\n");
    std::free(first_data);
    std::free(second_data);
    EXPECT_EQ(ctx->error_code, 0);
}

// A text longer than the buffer is refused with error 17 and the caller's text is left as it
// was; the same number still goes whole to a stream.
TEST_F(TextOutputTest, RefusedStringFormLeavesTheTextAsItWas) {
    make_context(5000);
    BigNum big = mirvar(0);
    putdig(1, big, 1020);
    char text[1025] = "unchanged";
    EXPECT_EQ(otstr(big, text), 0);
    EXPECT_EQ(ctx->error_code, error_io_buffer_overflow);
    EXPECT_STREQ(text, "unchanged");
    ctx->error_code = 0;
    EXPECT_EQ(written(big), "1" + std::string(1019, '0'));
}

TEST(TextOutputBases, WritesDigitsOfTheContextsBase) {
    NumberContext* ctx = mirsys(64, 16);
    ctx->errors_as_codes = true;
    ctx->io_base = 16;
    BigNum x = mirvar(0);
    cinstr(x, "-1fFa0000000b");
    EXPECT_EQ(ctx->error_code, 0);
    EXPECT_EQ(numerator_length(x), 2);
    EXPECT_EQ(x->magnitude[1], 0x1FFAu);
    EXPECT_EQ(written(x), "-1FFA0000000B");
    mirsys(64, 36)->errors_as_codes = true;
    current_context()->io_base = 36;
    BigNum y = mirvar(0);
    cinstr(y, "ZZ9");
    EXPECT_EQ(written(y), "ZZ9");
    // From base 17 on, lower-case letters are the digits from 36 up.
    cinstr(y, "zZ9");
    EXPECT_EQ(current_context()->error_code, error_input_format);
}

// Text is written and read only in digit bases up to 256: beyond, and for base 0 (whole
// 32-bit digits), the report of error 1.
TEST(TextBases, BeyondBase256IsError1) {
    struct Case {
        const char* name;
        std::uint32_t base;
        void (*use)(BigNum x);
        const char* trace;
    };
    const Case cases[] = {
        {"otnum in base 257", 257, [](BigNum x) { otnum(x, stdout); },
         "otstr\n              called from otnum\n"},
        {"otnum in the start-up context's base 2^31", 0x80000000u,
         [](BigNum x) { otnum(x, stdout); }, "otstr\n              called from otnum\n"},
        {"otstr in base 0", 0, [](BigNum x) { otstr(x, nullptr); }, "otstr\n"},
        {"instr in base 257", 257, [](BigNum x) { instr(x, "12"); }, "instr\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto outcome = testing_support::run_in_child([&] {
            mirsys(100, c.base);
            c.use(mirvar(12));
            std::fputs("not reached", stdout);
        });
        EXPECT_EQ(outcome.output, std::string("\nMPKIT error from routine ") + c.trace +
                                      "              called from your program\n"
                                      "Number base too big for representation\n");
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/text.hpp"
#include "child_process.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::decimal_words;
using testing_support::DecimalContext;
using testing_support::parse;
using testing_support::run_in_child;
using testing_support::words_of;
using testing_support::written;

std::string nines(int n) {
    return std::string(static_cast<std::size_t>(n), '9');
}
std::string zeros(int n) {
    return std::string(static_cast<std::size_t>(n), '0');
}

struct ValueCase {
    std::string text;
    bool negative;
    std::string numerator;    // decimal digits; "1" for an implied numerator
    std::string denominator;  // empty for an integer
    int length;               // what cinstr returns
};

const ValueCase value_cases[] = {
    // Empty, signs and spaces.
    {"", false, "0", "", 0},
    {"123", false, "123", "", 3},
    {"   7", false, "7", "", 4},
    {"-0", false, "0", "", 2},
    {"+5", false, "5", "", 2},
    {"-+5", true, "5", "", 3},
    {"-", false, "0", "", 1},
    {"+", false, "0", "", 1},
    {"-+", false, "0", "", 2},
    {"  -", false, "0", "", 3},
    {std::string(1022, ' '), false, "0", "", 1022},
    {"0005", false, "5", "", 4},
    {"-0005", true, "5", "", 5},
    // Word boundaries.
    {"999999999", false, "999999999", "", 9},
    {"1000000000", false, "1000000000", "", 10},
    {"-" + nines(405), true, nines(405), "", 406},
    {zeros(809) + "1", false, "1", "", 810},
    {zeros(400) + nines(405), false, nines(405), "", 805},
    // Fractions.
    {"5/", false, "5", "", 1},
    {"/", false, "0", "", 0},
    {"1/1", false, "1", "", 3},
    {"4/1", false, "4", "", 3},
    {"1/2", false, "1", "2", 3},
    {"2/4", false, "2", "4", 3},
    {"4/2", false, "4", "2", 3},
    {"-1/2", true, "1", "2", 4},
    {"1/2/", false, "1", "2", 3},
    {"0/5", false, "0", "", 3},
    {"/5", false, "0", "", 2},
    {"-0/5", false, "0", "", 4},
    {"1.5", false, "15", "10", 3},
    {".5", false, "5", "10", 2},
    {"5.", false, "5", "", 2},
    {"-.05", true, "5", "100", 4},
    {"1/" + nines(405), false, "1", nines(405), 407},
    {"12/" + nines(396), false, "12", nines(396), 399},
};

void expect_value(BigNum x, const ValueCase& c) {
    EXPECT_EQ(is_negative(x), c.negative);
    const auto numerator = c.numerator == "1" && !c.denominator.empty()
                               ? std::vector<std::uint32_t>{}
                               : decimal_words(c.numerator);
    const auto denominator = decimal_words(c.denominator);
    ASSERT_EQ(numerator_length(x), static_cast<int>(numerator.size()));
    ASSERT_EQ(denominator_length(x), static_cast<int>(denominator.size()));
    EXPECT_EQ(words_of(x, 0, numerator_length(x)), numerator);
    EXPECT_EQ(words_of(x, numerator_length(x), denominator_length(x)), denominator);
    EXPECT_TRUE(is_normalized(x));
}

using TextInputTest = DecimalContext;

TEST_F(TextInputTest, ReadsTextForms) {
    for (const auto& c : value_cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        BigNum x = mirvar(12345);
        EXPECT_EQ(cinstr(x, c.text.c_str()), c.length);
        ASSERT_EQ(ctx->error_code, 0);
        expect_value(x, c);
        freenum(x);
    }
}

TEST_F(TextInputTest, ReadsTheSameFormsOneLineAtATimeFromAStream) {
    std::string input;
    for (const auto& c : value_cases) input += c.text + "\n";
    std::FILE* stream = fmemopen(input.data(), input.size(), "r");
    for (const auto& c : value_cases) {
        SCOPED_TRACE("line: \"" + c.text + "\"");
        BigNum x = mirvar(-1);
        EXPECT_EQ(cinnum(x, stream), c.length);
        ASSERT_EQ(ctx->error_code, 0);
        expect_value(x, c);
        freenum(x);
    }
    // At the end of input every read gives 0.
    BigNum x = mirvar(9);
    EXPECT_EQ(cinnum(x, stream), 0);
    EXPECT_TRUE(is_zero(x));
    std::fclose(stream);
}

TEST_F(TextInputTest, LinesEndAtNewlineNulOrEndOfInput) {
    const std::string input = std::string("12\0", 3) + "34\n" + "-5\r\n" + std::string(1023, ' ');
    std::FILE* stream = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    BigNum x = mirvar(0);
    const auto read_next = [&] {
        ctx->error_code = 0;
        const int length = cinnum(x, stream);
        return std::make_pair(length, written(x));
    };
    EXPECT_EQ(read_next(), std::make_pair(2, std::string("12")));  // the NUL ends the line
    EXPECT_EQ(read_next(), std::make_pair(2, std::string("34")));
    read_next();  // a carriage return is not a digit
    EXPECT_EQ(ctx->error_code, error_input_format);
    EXPECT_EQ(read_next(), std::make_pair(1023, std::string("0")));  // no newline at the end
    EXPECT_EQ(ctx->error_code, 0);
    std::fclose(stream);
}

// A stream whose reads give `text` and then fail with EIO.
class FailingStream {
  public:
    explicit FailingStream(std::string text) : text_(std::move(text)) {
        stream = fopencookie(this, "r", {&FailingStream::read, nullptr, nullptr, nullptr});
    }
    ~FailingStream() { std::fclose(stream); }
    FailingStream(const FailingStream&) = delete;
    FailingStream& operator=(const FailingStream&) = delete;

    std::FILE* stream;

  private:
    static ssize_t read(void* cookie, char* buffer, std::size_t size) {
        auto* self = static_cast<FailingStream*>(cookie);
        const std::size_t n = std::min(size, self->text_.size() - self->given_);
        if (n == 0) {
            errno = EIO;
            return -1;
        }
        std::copy_n(self->text_.data() + self->given_, n, buffer);
        self->given_ += n;
        return static_cast<ssize_t>(n);
    }

    std::string text_;
    std::size_t given_ = 0;
};

// A read that fails ends cinnum with nothing of the line parsed, not even the text read
// before the failure: x as it was, no error, 0 returned, the context as it was; the stream's
// error indicator and errno tell the caller.
TEST_F(TextInputTest, AFailedReadParsesNothing) {
    for (const std::string& text :
         {std::string(), std::string("12"), std::string("12a"), std::string("5/0"), nines(1000)}) {
        SCOPED_TRACE("text before the failure: \"" + text.substr(0, 20) + "\"");
        FailingStream failing(text);
        BigNum x = mirvar(77);
        errno = 0;
        EXPECT_EQ(cinnum(x, failing.stream), 0);
        EXPECT_EQ(errno, EIO);
        EXPECT_NE(std::ferror(failing.stream), 0);
        EXPECT_EQ(ctx->error_code, 0);
        EXPECT_EQ(ctx->trace_depth, 0);
        EXPECT_EQ(ctx->digit_base, 10u);
        EXPECT_TRUE(ctx->overflow_check);
        EXPECT_EQ(written(x), "77");
        freenum(x);
    }
}

// The stream's error indicator, left set by an earlier read that failed, says nothing of this
// read: a last line that ends at the end of the input is read as the same line ended by a
// newline is.
TEST_F(TextInputTest, AnEarlierFailedReadDoesNotCutTheLastLine) {
    for (const std::string& text : {std::string("123\n"), std::string("123")}) {
        SCOPED_TRACE("\"" + text + "\"");
        std::FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
        std::fputc('x', stream);  // a write to a stream opened for reading fails
        ASSERT_NE(std::ferror(stream), 0);
        BigNum x = mirvar(77);
        EXPECT_EQ(cinnum(x, stream), 3);
        EXPECT_EQ(ctx->error_code, 0);
        EXPECT_EQ(written(x), "123");
        std::fclose(stream);
        freenum(x);
    }
}

// io_buffer_size is a caller's setting, read by the routines that go through the buffer:
// beyond the 1024 characters of the buffer every context makes it is error 17 before a
// character is read or written; below 0 it reads as 0, where no character fits (17). x, the
// stream and the caller's text are left as they were, and nothing is written past the buffer.
TEST_F(TextInputTest, IoBufferSizeBeyondTheBufferOrBelowZeroIsError17) {
    make_context(1500);
    const std::string line = nines(1500) + "\n";  // would fit a buffer of 2048
    BigNum long_number = mirvar(0);
    putdig(1, long_number, 1500);  // 10^1499: 1500 digits
    ASSERT_EQ(ctx->error_code, 0);
    struct Case {
        const char* name;
        std::int32_t size;
        long position_after;  // in the stream of `line`
        std::function<int(BigNum x, std::FILE* stream, char* text)> call;
    };
    const auto read_stream = [](BigNum x, std::FILE* stream, char*) { return cinnum(x, stream); };
    const auto read_text = [&line](BigNum x, std::FILE*, char*) { return cinstr(x, line.c_str()); };
    const auto write_text = [long_number](BigNum, std::FILE*, char* text) {
        return otstr(long_number, text);
    };
    const Case cases[] = {
        {"cinnum, 2048", 2048, 0, read_stream},
        {"cinnum, -1", -1, static_cast<long>(line.size()), read_stream},  // the line taken whole
        {"cinstr, 2048", 2048, 0, read_text},
        {"cinstr, -1", -1, 0, read_text},
        {"otstr, 2048", 2048, 0, write_text},
        {"otstr, the most negative", INT_MIN, 0, write_text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BigNum x = mirvar(77);
        std::FILE* stream = fmemopen(const_cast<char*>(line.data()), line.size(), "r");
        std::vector<char> text(4096, 'u');
        ctx->error_code = 0;
        ctx->io_buffer_size = c.size;
        EXPECT_EQ(c.call(x, stream, text.data()), 0);
        ctx->io_buffer_size = io_buffer_default_size;
        EXPECT_EQ(ctx->error_code, error_io_buffer_overflow);
        ctx->error_code = 0;
        EXPECT_EQ(std::ftell(stream), c.position_after);
        EXPECT_EQ(written(x), "77");
        EXPECT_EQ(text, std::vector<char>(4096, 'u'));
        std::fclose(stream);
        freenum(x);
    }
}

// Every refusal, in io_base 10 (parsed in the context's word base) and 16 (words of 2^32,
// rebuilt by cbase), leaves x bit for bit as it was: its header, its word base and all of
// its storage.
TEST_F(TextInputTest, RefusedTextLeavesTheNumberUnchanged) {
    struct Case {
        std::string text;
        std::int32_t error;
    };
    const Case cases[] = {
        {"7 ", error_input_format},
        {"5/0", error_fraction_overflow},
        {"1x1", error_input_format},
        {std::string(1024, '1'), error_io_buffer_overflow},
        {nines(811), error_overflow},                     // putdig's
        {"1" + zeros(405), error_overflow},               // cinstr's
        {nines(300) + "/" + nines(300), error_overflow},  // cinstr's, the parts together
    };
    BigNum x = mirvar(-77);
    const std::vector<std::uint32_t> storage(x->magnitude.get(), x->magnitude.get() + x->room);
    const std::uint32_t header = x->header;
    const std::uint16_t base_code = x->base_code;
    for (const std::uint32_t io_base : {10u, 16u}) {
        ctx->io_base = io_base;
        for (const Case& c : cases) {
            SCOPED_TRACE("io_base " + std::to_string(io_base) + ", text \"" + c.text.substr(0, 20) +
                         "\"");
            ctx->error_code = 0;
            EXPECT_EQ(cinstr(x, c.text.c_str()), 0);
            EXPECT_EQ(ctx->error_code, c.error);
            ctx->error_code = 0;
            EXPECT_EQ(x->header, header);
            EXPECT_EQ(x->base_code, base_code);
            EXPECT_EQ(std::vector<std::uint32_t>(x->magnitude.get(), x->magnitude.get() + x->room),
                      storage);
        }
    }
    ctx->io_base = 10;
}

// cinstr parses with overflow checking off and then puts the flag back as it found it, on
// every way out: accepted, refused by instr, refused by the test of the parts.
TEST_F(TextInputTest, OverflowCheckIsLeftAsItWas) {
    const std::string texts[] = {"12", "-3/4", "12x", "5/0", "1" + zeros(405), nines(811)};
    BigNum x = mirvar(0);
    for (const bool before : {true, false}) {
        for (const auto& text : texts) {
            SCOPED_TRACE("overflow_check " + std::to_string(before) + ", text \"" +
                         text.substr(0, 20) + "\"");
            ctx->overflow_check = before;
            ctx->error_code = 0;
            cinstr(x, text.c_str());
            EXPECT_EQ(ctx->overflow_check, before);
            const std::string line = text + "\n";
            std::FILE* stream = fmemopen(const_cast<char*>(line.data()), line.size(), "r");
            ctx->error_code = 0;
            cinnum(x, stream);
            std::fclose(stream);
            EXPECT_EQ(ctx->overflow_check, before);
        }
    }
    ctx->error_code = 0;
    ctx->overflow_check = true;
}

// With no text (and no stream) the line is empty: 0, and no error.
TEST_F(TextInputTest, NoTextReadsAsAnEmptyLine) {
    BigNum x = mirvar(77);
    EXPECT_EQ(cinstr(x, nullptr), 0);
    EXPECT_EQ(ctx->error_code, 0);
    EXPECT_TRUE(is_zero(x));
    set_to_int(77, x);
    EXPECT_EQ(instr(x, nullptr), 0);
    EXPECT_EQ(ctx->error_code, 0);
    EXPECT_TRUE(is_zero(x));
}

// The digit of value v in a text of any base.
char digit_character(int v) {
    if (v < 10) return static_cast<char>('0' + v);
    if (v < 36) return static_cast<char>('A' + v - 10);
    return static_cast<char>('a' + v - 36);
}

// Texts for the placement test in `base`: digit runs of 9k - 1, 9k and 9k + 1 digits (k words
// of digits_per_word digits), leading zeros, the largest digit in every position, signs,
// fractions and decimal points.
std::vector<std::string> placement_texts(std::uint32_t base, int per_word) {
    const int top = static_cast<int>(base) - 1;
    const auto run = [&](int length, int seed) {
        std::string digits;
        for (int i = 0; i < length; ++i) digits += digit_character((seed + 7 * i) % top + 1);
        return digits;
    };
    std::vector<std::string> texts;
    for (int words = 1; words <= 3; ++words) {
        for (int length : {words * per_word - 1, words * per_word, words * per_word + 1}) {
            if (length < 1) continue;
            texts.push_back(run(length, words));
            texts.push_back(std::string(static_cast<std::size_t>(length), digit_character(top)));
            texts.push_back("-00" + run(length, 3));
            texts.push_back(run(length, 5) + "/" + run(per_word + 1, 1));
            texts.push_back("-" + run(2, 1) + "." + run(length, 2));
            texts.push_back(run(length, 4) + "." + "/");
        }
    }
    // A separator at each place of a run of two words: whole words of digits on either side
    // of it, or none.
    const std::string two_words = run(2 * per_word, 6);
    for (std::size_t at = 0; at <= two_words.size(); ++at) {
        for (const char* separator : {"/", "."}) {
            texts.push_back(two_words.substr(0, at) + separator + two_words.substr(at));
        }
    }
    return texts;
}

struct PlacementBase {
    std::uint32_t context_base;  // the context's digit base
    std::uint32_t io_base;       // the base of the texts
};

// The error, header and words of x, on one line.
std::string state_line(const NumberContext* ctx, const BigNumBlock* x) {
    std::string line = std::to_string(ctx->error_code) + ":" + std::to_string(x->header);
    for (int i = 0; i < words_in_use(x); ++i) line += " " + std::to_string(x->magnitude[i]);
    return line + "\n";
}

// Reads each text in a context of base `b` into one number; `trace_printing` as given.
// Returns the state lines, or writes them after each text's trace lines.
std::vector<std::string> read_each(const PlacementBase& b, const std::vector<std::string>& texts,
                                   bool trace_printing) {
    NumberContext* ctx = mirsys(400, b.context_base);
    ctx->errors_as_codes = true;
    ctx->io_base = b.io_base;
    BigNum x = mirvar(0);
    std::vector<std::string> states;
    for (const auto& text : texts) {
        ctx->trace_printing = trace_printing;
        cinstr(x, text.c_str());
        ctx->trace_printing = false;
        states.push_back(state_line(ctx, x));
        if (trace_printing) std::fputs(states.back().c_str(), stdout);
    }
    return states;
}

// The trace lines of cinstr on `text`: putdig once per digit and once for a decimal point,
// fpack after a separator, then cbase when the word bases differ.
std::string expected_trace(const std::string& text, bool converted) {
    std::string trace = "->cinstr\n-->instr\n";
    std::string digits = text;
    if (!digits.empty() && digits.back() == '/') digits.pop_back();
    bool separator = false;
    for (char c : digits) {
        if (c == '/' || c == '.') separator = true;
        if (c != '/' && c != '-') trace += "--->putdig\n";
    }
    if (separator) trace += "--->fpack\n";
    if (converted) trace += "-->cbase\n";
    return trace;
}

// Digits go straight into words, with the trace printed or not; printed, each digit shows
// putdig's line as if putdig had placed it: both ways give the same number, word for word,
// in every base and at every word boundary, and the trace lines that putdig placing each
// digit would write.
TEST(TextInputPlacement, DirectPlacementAgreesWithPutdig) {
    const PlacementBase bases[] = {
        {10, 10}, {2, 2}, {3, 3}, {7, 7}, {16, 16}, {36, 36}, {60, 60}, {16, 10}, {10, 16},
    };
    for (const auto& b : bases) {
        SCOPED_TRACE("context base " + std::to_string(b.context_base) + ", text base " +
                     std::to_string(b.io_base));
        const NumberContext* parse_context = mirsys(400, b.io_base);
        const int per_word = parse_context->digits_per_word;
        const std::uint32_t parse_word_base = parse_context->word_base;
        const bool converted = parse_word_base != mirsys(400, b.context_base)->word_base;
        const std::vector<std::string> texts = placement_texts(b.io_base, per_word);

        const std::vector<std::string> direct = read_each(b, texts, false);
        const auto outcome = run_in_child([&] { read_each(b, texts, true); });
        std::size_t at = 0;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE("text \"" + texts[i] + "\"");
            EXPECT_EQ(direct[i].substr(0, 2), "0:");
            const std::string expected = expected_trace(texts[i], converted) + direct[i];
            ASSERT_EQ(outcome.output.substr(at, expected.size()), expected);
            at += expected.size();
        }
        EXPECT_EQ(at, outcome.output.size());
    }
}

// A character that is not a digit, at each place of a run of three words, is error 5 and
// leaves the number as it was; bytes next to the digits' codes included. The first such
// character from the right decides, also against the limit of the digit run: a digit that
// is the 811th from the right is error 3 from putdig before a character to its left is seen.
TEST_F(TextInputTest, ANonDigitAtEachPlaceOfAWordIsRefused) {
    const std::string digits = "123456789987654321192837465";
    BigNum x = parse("42");
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // ':' and '?' follow the digits; 0xB0 and 0xB9 are digits but for their high bit.
        for (const char bad : std::string("x:? +-\xb0\xb9\x80")) {
            std::string text = "7" + digits;  // a sign or a space at the front is a prefix
            text[at + 1] = bad;
            SCOPED_TRACE("text \"" + text + "\"");
            EXPECT_EQ(cinstr(x, text.c_str()), 0);
            EXPECT_EQ(ctx->error_code, error_input_format);
            ctx->error_code = 0;
            EXPECT_EQ(written(x), "42");
        }
    }
    for (int run = 805; run <= 813; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(cinstr(x, ("x" + zeros(run)).c_str()), 0);
        EXPECT_EQ(ctx->error_code, run > 810 ? error_overflow : error_input_format);
        ctx->error_code = 0;
        EXPECT_EQ(written(x), "42");
    }
}

struct ErrorCase {
    std::string line;  // the line on standard input, newline included
    std::string trace;
    std::string message;
};

TEST(TextInputErrors, ReportNamesTheRoutinesInOrder) {
    const std::string via_instr =
        "instr\n              called from cinstr\n              called from cinnum\n"
        "              called from your program\n";
    const std::string via_putdig = "putdig\n              called from " + via_instr;
    const std::string via_fpack = "fpack\n              called from " + via_instr;
    const std::string via_cinstr =
        "cinstr\n              called from cinnum\n              called from your program\n";
    const std::string format = "Input format error\n";
    const std::string overflow = "Overflow - Number too big\n";
    const std::string flash = "Flash overflow\n";
    const ErrorCase cases[] = {
        // Not digits.
        {"+-5\n", via_instr, format},
        {"--5\n", via_instr, format},
        {"- 7\n", via_instr, format},
        {"7 \n", via_instr, format},
        {"\t7\n", via_instr, format},
        {"1A\n", via_instr, format},
        {"1a\n", via_instr, format},
        {"7\r\n", via_instr, format},
        {"\xff"
         "1\n",
         via_instr, format},
        {"1/-2\n", via_instr, format},
        {"1.5/2\n", via_instr, format},
        {"1/2.5\n", via_instr, format},
        {"1..5\n", via_instr, format},
        {"dd\n", via_instr, format},
        // Too long: the buffer, the digit run, the stored number.
        {std::string(1023, '1') + "\n", via_instr, "I/O buffer overflow\n"},
        {std::string(1023, 'x') + "\n", via_instr, "I/O buffer overflow\n"},
        {zeros(810) + "1\n", via_putdig, overflow},
        {"x" + zeros(811) + "\n", via_putdig, overflow},
        {zeros(811) + "x\n", via_instr, format},
        {"1." + zeros(810) + "\n", via_putdig, overflow},
        {"1" + zeros(405) + "\n", via_cinstr, overflow},
        {"1/1" + zeros(405) + "\n", via_cinstr, overflow},
        {"123456789012/" + nines(396) + "\n", via_cinstr, overflow},
        {nines(405) + "/" + nines(405) + "\n", via_cinstr, overflow},
        // Zero denominators.
        {"5/0\n", via_fpack, flash},
        {"5//\n", via_fpack, flash},
        {"0/0\n", via_fpack, flash},
        {"5/000\n", via_fpack, flash},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line: \"" + c.line.substr(0, 40) + "\"");
        const auto outcome = run_in_child(
            [] {
                mirsys(400, 10);
                BigNum x = mirvar(0);
                cinnum(x, stdin);
                std::fputs("accepted", stdout);
            },
            c.line);
        EXPECT_EQ(outcome.output, "\nMPKIT error from routine " + c.trace + c.message);
        EXPECT_EQ(outcome.exit_status, 0);
    }
}

TEST_F(TextInputTest, PutdigReplacesOneDigit) {
    BigNum x = parse("123456789123456789");
    putdig(0, x, 10);
    EXPECT_EQ(written(x), "123456780123456789");
    putdig(7, x, 30);
    EXPECT_EQ(written(x), "700000000000123456780123456789");
    putdig(0, x, 30);
    EXPECT_EQ(numerator_length(x), 2);
    putdig(1, x, 405);  // word 44: the last one within the capacity
    EXPECT_EQ(ctx->error_code, 0);
    putdig(1, x, 406);
    EXPECT_EQ(ctx->error_code, error_overflow);
    EXPECT_EQ(numerator_length(x), 45);
}

TEST_F(TextInputTest, FpackBuildsUnreducedFractions) {
    BigNum numerator = parse("-6");
    BigNum denominator = parse("4");
    BigNum fraction = mirvar(0);
    fpack(numerator, denominator, fraction);
    EXPECT_EQ(written(fraction), "-6/4");
    set_to_int(1, denominator);
    fpack(numerator, denominator, fraction);
    EXPECT_EQ(written(fraction), "-6");
    // Lengths beyond the capacity are refused while overflow checking is on.
    BigNum long_numerator = parse(nines(300));
    BigNum long_denominator = parse(nines(200));
    fpack(long_numerator, long_denominator, fraction);
    EXPECT_EQ(ctx->error_code, error_fraction_overflow);
}

// With parts let through up to twice the capacity (overflow_check off, as for cinstr's parse),
// a denominator of 32768 words passes the test of the parts but not its field of the header
// (32767 words at most): error 3, the result as it was, where the header's error 7 ended the
// process. Only double-length scratch numbers have the room.
TEST(TextInputFpack, ADenominatorBeyondItsHeaderFieldIsError3) {
    NumberContext* ctx = testing_support::context_of(16384 * 9);
    ASSERT_EQ(ctx->capacity_words, 16384);
    ctx->overflow_check = false;
    BigNum one = mirvar(1);
    BigNum denominator = scratch_number(ctx, scratch_denominator);
    BigNum result = scratch_number(ctx, scratch_result);
    putdig(1, denominator, 9 * 32767 + 1);  // 10^294903
    ASSERT_EQ(ctx->error_code, 0);
    ASSERT_EQ(numerator_length(denominator), 32768);
    fpack(one, denominator, result);
    EXPECT_EQ(ctx->error_code, error_overflow);
    EXPECT_TRUE(is_zero(result));
    set_to_zero(denominator);
}

}  // namespace

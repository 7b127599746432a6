// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <optional>

#include "cbase.hpp"
#include "context.hpp"
#include "decimal_digits.hpp"
#include "kit_writes.hpp"
#include "operand.hpp"
#include "scratch.hpp"
#include "text.hpp"
#include "trace.hpp"

namespace bignum {

namespace {

// How a parse places its digits: in the digits and words of `digits`, each part reaching at
// most `word_limit` words before putdig's error 3 (the limit of fpack's parts together too):
// capacity_words, or twice that while overflow checking is off and for cinstr's parse. Never
// beyond the number's room, whatever the limit: the limit decides when error 3 is raised, the
// room how far a write may go. The parse's numbers are written in the word base of `code`
// (that of digits.word_base) and say so from their first word to their last use.
struct ParseFormat {
    DigitFormat digits;
    int word_limit;
    std::uint16_t code;
};

// The format of the context's digit_base and overflow_check, as putdig, fpack and instr use.
ParseFormat context_format(const NumberContext* ctx) {
    const auto word_base = static_cast<std::uint32_t>(word_radix(ctx));  // 2^32 stands as 0
    return {{ctx->digit_base, word_base, ctx->digits_per_word},
            ctx->overflow_check ? ctx->capacity_words : 2 * ctx->capacity_words,
            current_base_code()};
}

// putdig (text.hpp), with the digits in `format`: traced as putdig.
void put_digit(int n, BigNum x, int p, const ParseFormat& format) {
    TracedCall call(Routine::putdig);
    if (!call) return;
    const DigitFormat& digits = format.digits;
    // A position before the first digit, or a value that is not a digit of digit_base (any
    // 32-bit value is one when digit_base is 0), is a caller's fault: refused, x unchanged.
    if (p < 1 || n < 0 ||
        (digits.digit_base != 0 && static_cast<std::uint32_t>(n) >= digits.digit_base)) {
        report_error(error_illegal_parameter);
        return;
    }
    // The digits of a fraction's words are two numbers' digits: putdig places an integer's.
    if (is_fraction(x)) {
        report_error(error_fraction_operand);
        return;
    }
    const int q = (p - 1) / digits.digits_per_word;
    const int r = (p - 1) % digits.digits_per_word;
    const Destination digit(x, format.word_limit, format.code);
    const std::optional<Output> out = digit.reserve(q + 1);
    if (!out) return;
    // The digit goes into x's value: words of another word base are rebuilt in x first.
    if (number_code(x) != format.code) [[unlikely]] {
        const Operand x_value(current_context(), x, scratch_first_operand, format.code);
        if (!x_value || !copy(x_value.get(), x)) return;
    }
    std::uint64_t word = magnitude_words(x)[q];
    if (digits.digits_per_word == 1) {
        word = static_cast<std::uint32_t>(n);
    } else {
        std::uint64_t weight = 1;
        for (int i = 0; i < r; ++i) weight *= digits.digit_base;
        const std::uint64_t old_digit = word / weight % digits.digit_base;
        word = word - old_digit * weight + static_cast<std::uint64_t>(n) * weight;
    }
    out->words()[q] = static_cast<std::uint32_t>(word);
    digit.set_integer(std::max(numerator_length(x), q + 1), is_negative(x));
    strip_leading_zero_words(x);
    assert(is_normalized(x));
}

// fpack (text.hpp), the parts together refused beyond format.word_limit words: traced as
// fpack.
void pack_fraction(const BigNumBlock* numerator, const BigNumBlock* denominator, BigNum result,
                   const ParseFormat& format) {
    TracedCall call(Routine::fpack);
    if (!call) return;
    // Each part is an integer: a fraction's words hold two numbers.
    if (is_fraction(numerator) || is_fraction(denominator)) {
        report_error(error_fraction_operand);
        return;
    }
    if (is_zero(denominator)) {
        report_error(error_fraction_overflow);
        return;
    }
    const OperandPair operands(current_context(), numerator, denominator, format.code);
    if (!operands) return;
    numerator = operands.x().get();
    denominator = operands.y().get();
    const int denominator_words =
        is_unit_magnitude(denominator) ? 0 : numerator_length(denominator);
    const int numerator_words = is_unit_magnitude(numerator) ? 0 : numerator_length(numerator);
    const int total = numerator_words + denominator_words;
    if (total > format.word_limit) {
        report_error(error_fraction_overflow);
        return;
    }
    // A denominator beyond its field of the header: only a limit of twice the capacity (the
    // reader's, or overflow_check off) lets one through, and a part beyond the capacity is 3.
    if (denominator_words > most_denominator_words) {
        report_error(error_overflow);
        return;
    }
    // The words result receives must fit its room: the parts for a fraction, the numerator as
    // it stands for an integer. Refused as parts beyond the capacity are.
    const int result_words = is_zero(numerator)       ? 0
                             : denominator_words == 0 ? numerator_length(numerator)
                                                      : total;
    const Destination packed(result, static_cast<int>(room_words(result)),
                             format.code);  // its room
    const std::optional<Output> out = packed.reserve(result_words, error_fraction_overflow);
    if (!out) return;
    // The value is numerator / denominator: a negative denominator's sign goes on it.
    const bool negative = is_negative(numerator) != is_negative(denominator);
    // 0 / d = 0; n / 1 = n and n / -1 = -n: the numerator's words, in the word base of the
    // parse (result may be the numerator: its words stay where they are).
    if (is_zero(numerator) || denominator_words == 0) {
        if (numerator != result)
            std::copy_n(magnitude_words(numerator), result_words, out->words());
        packed.set_integer(result_words, negative);
        assert(is_normalized(result));
        return;
    }
    // The denominator's words go to their place above the numerator's first, then the
    // numerator's below them: result may be the numerator (its words stay where they are),
    // the denominator (memmove takes the overlap) or both.
    std::memmove(out->words() + numerator_words, magnitude_words(denominator),
                 static_cast<std::size_t>(denominator_words) * sizeof(std::uint32_t));
    if (numerator != result) {
        std::copy_n(magnitude_words(numerator), numerator_words, out->words());
    }
    packed.set_parts(numerator_words, denominator_words, negative);
    assert(is_normalized(result));
}

// Where a line of text comes from: the caller's text, read up to its NUL, or a stream, read
// up to its end or to a read that fails. With neither, the line is empty.
struct LineSource {
    const char* text = nullptr;
    std::FILE* stream = nullptr;
    bool read_failed = false;  // a read of the stream failed: the line is cut off, not ended
};

// The characters of a stream, one at a time: EOF where it ends or a read fails.
struct StreamCharacters {
    std::FILE* stream;
    int next() { return getc_unlocked(stream); }
    // After an EOF from next: whether it was a failed read rather than the end, which sets the
    // end-of-file indicator. (The error indicator may be left set by an earlier read that
    // failed: it says nothing of this one.)
    bool failed() const { return std::feof(stream) == 0; }
};

// The characters of a caller's text, one at a time, up to its NUL: never EOF.
struct TextCharacters {
    const unsigned char* text;
    int next() { return *text++; }
    static bool failed() { return false; }
};

// The value of each character in the digit alphabet (text.hpp), -1 for the other characters.
constexpr std::array<std::int8_t, 256> make_character_values() {
    std::array<std::int8_t, 256> values{};
    for (auto& value : values) value = -1;
    for (std::uint32_t v = 0; v < highest_written_base; ++v) {
        values[static_cast<unsigned char>(digit_characters[v])] = static_cast<std::int8_t>(v);
    }
    return values;
}

constexpr std::array<std::int8_t, 256> character_values = make_character_values();

// Digit value of a character in digit_base `base`, or -1 when it is not a digit: its value in
// the digit alphabet, "a" to "z" standing for 10 to 35 in the bases up to 16.
int digit_value(unsigned char c, std::uint32_t base) {
    int value = character_values[c];
    if (base <= 16 && value >= 36) value -= 26;
    return value >= 0 && static_cast<std::uint32_t>(value) < base ? value : -1;
}

// How a line's read ended.
enum class LineEnd { newline_or_nul, end_of_input, failed_read, full };

// Takes `characters` into line[0, limit) up to and including the line's end, a newline or a
// NUL, or until they end or a read fails, or until `limit` characters are stored; sets *count
// to the number stored. The one rule of a line's end: every read of a line goes through here.
// A stream's line goes into a local copy of the caller's buffer (read_line) so that the
// stream's buffer position stays in a register between characters: storing into the caller's
// buffer, which might be any char, would make the compiler reread it each time.
template <class Characters>
LineEnd take_line(Characters& characters, char* line, int limit, int* count) {
    char* next = line;
    char* const full = line + limit;
    LineEnd end = LineEnd::full;
    while (next != full) {
        const int c = characters.next();
        // One test keeps the usual characters on the short path: EOF, NUL and the newline
        // are all at or below '\n' (EOF is negative).
        if (c <= '\n') {
            if (c == EOF) {
                end = characters.failed() ? LineEnd::failed_read : LineEnd::end_of_input;
                break;
            }
            *next++ = static_cast<char>(c);
            if (c == '\n' || c == '\0') {
                end = LineEnd::newline_or_nul;
                break;
            }
            continue;
        }
        *next++ = static_cast<char>(c);
    }
    *count = static_cast<int>(next - line);
    return end;
}

// The longest line the reader copies through a local buffer: the io_buffer_size every
// context sets, the largest a caller may set (io_buffer_size_fits).
constexpr int line_copy_size = io_buffer_default_size;

// Takes the rest of a stream source's line, as take_line ends it, and drops it.
void skip_rest_of_line(const LineSource& source) {
    if (source.text != nullptr || source.stream == nullptr) return;
    StreamCharacters characters{source.stream};
    char dropped[line_copy_size];
    int count = 0;
    while (take_line(characters, dropped, line_copy_size, &count) == LineEnd::full) {
    }
}

// Reads one line of `source` into io_buffer: every character taken is stored and counted, up
// to and including a newline or NUL, or until the source ends. Error 17 when the count reaches
// io_buffer_size (at once when it is 0 or less), and before a character is read when
// io_buffer_size is beyond the buffer (io_buffer_size_fits). Sets *length to the characters
// before the newline or NUL that ended the line. Returns false after an error, and when a read
// of the source failed (no error then: the source says so).
bool read_line(LineSource& source, NumberContext* ctx, int* length) {
    if (!io_buffer_size_fits(ctx)) return false;
    char* buffer = kit_field(ctx->io_buffer);
    const int limit = std::max(ctx->io_buffer_size, 0);
    int count = 0;
    LineEnd end = LineEnd::end_of_input;  // a source of neither kind: an empty line
    if (source.text != nullptr) {
        TextCharacters characters{reinterpret_cast<const unsigned char*>(source.text)};
        end = take_line(characters, buffer, limit, &count);
    } else if (source.stream != nullptr) {
        StreamCharacters characters{source.stream};
        char line[line_copy_size];
        end = take_line(characters, line, limit, &count);
        std::memcpy(buffer, line, static_cast<std::size_t>(count));
    }
    buffer[count] = '\0';
    *length = end == LineEnd::newline_or_nul ? count - 1 : count;
    if (end == LineEnd::failed_read) {
        source.read_failed = true;
        return false;
    }
    // The count reached io_buffer_size: the last character stored, newline or NUL included.
    if (count >= limit) {
        report_error(error_io_buffer_overflow);
        // Recorded (errors_as_codes): the line is refused whole, so the rest of it is taken
        // too, and the next read starts on the next line.
        if (end == LineEnd::full) skip_rest_of_line(source);
        return false;
    }
    return true;
}

// The part of a line that holds its digits and separators: line[start, end).
struct DigitSpan {
    int start;
    int end;
    bool negative;
};

// The line's `length` characters before its newline or NUL (read_line), less a final "/",
// after the leading spaces, a "-" (the sign) and then a "+".
DigitSpan digit_span(const char* line, int length) {
    DigitSpan span{0, length, false};
    if (span.end == 0) return span;
    if (line[span.end - 1] == '/') --span.end;
    while (line[span.start] == ' ') ++span.start;
    if (line[span.start] == '-') {
        span.negative = true;
        ++span.start;
    }
    if (line[span.start] == '+') ++span.start;
    // start <= end: the character at `end` is a newline, NUL or the dropped "/".
    return span;
}

// With the trace printed, the line putdig writes for each digit the reader places.
void show_putdig_lines(int count) {
    for (int i = 0; i < count; ++i) {
        const TracedCall shown(Routine::putdig);
    }
}

// Places the digits of a text of `digits` characters into the claimed scratch number of the
// parse, which starts at zero, least significant first. The digits go into the words the claim
// hands over as an Output, as many as the characters can fill below the part's word limit (the
// release clears them, whatever the header says), as putdig would put them one by one, or a
// whole word of them at once; settle() gives the number their length. With the trace printed,
// each digit shows putdig's line, as the digit placed by putdig would. putdig itself places
// only a digit beyond the part's word limit (its own limit), which it refuses.
class DigitPlacer {
  public:
    DigitPlacer(const NumberContext* ctx, const ParseFormat& format, ScratchClaim& target,
                int digits)
        : target_(target.number()),
          word_limit_(room_limit(target_, format.word_limit)),
          out_(target.output(std::min(word_limit_, (digits + format.digits.digits_per_word - 1) /
                                                       format.digits.digits_per_word))),
          format_(format),
          show_trace_(ctx->trace_printing),
          per_word_(format.digits.digits_per_word),
          in_word_(per_word_ - 1),
          whole_decimal_words_(format.digits.digit_base == 10 && per_word_ == 9) {
        // Zero, in the words the digits go into.
        Destination::within_room(target_, format.code).set_integer(0, false);
        weights_[0] = 1;
        for (int r = 1; r < per_word_; ++r) {
            weights_[r] = weights_[r - 1] * format.digits.digit_base;
        }
    }

    // Puts digit `value` at the next position. Returns false after putdig's error 3.
    bool place(int value) {
        // Position `placed_` is digit `in_word_` of word `word_`.
        ++placed_;
        if (++in_word_ == per_word_) {
            in_word_ = 0;
            ++word_;
        }
        if (word_ < word_limit_) {
            assert(word_ < out_.room());  // no more words than the characters fill
            if (show_trace_) show_putdig_lines(1);
            out_.words()[word_] += static_cast<std::uint32_t>(value) * weights_[in_word_];
            words_written_ = word_ + 1;
            return true;
        }
        // Beyond the limit: putdig's refusal (3), the number as the digits so far left it.
        settle();
        put_digit(value, target_, placed_, format_);
        return !error_recorded();
    }

    // How many of the next words may take 9 decimal digits each straight in (place_words):
    // none unless the digit base is 10 and the digits placed so far fill whole words; then
    // those below the limit, so that no digit of them would meet putdig's error.
    int whole_decimal_words() const {
        if (!whole_decimal_words_ || in_word_ != per_word_ - 1) return 0;
        return std::max(word_limit_ - word_ - 1, 0);
    }

    // Puts the values of the next `count` words of 9 decimal digits (count at most
    // whole_decimal_words()): text[-9k, -9k + 9) for the k-th, from k = 1, most significant
    // digit first. Stops at a run of 9 that has a character that is not a digit; returns the
    // number of words placed.
    int place_words(const char* text, int count) {
        int k = 0;
        std::uint32_t value = 0;
        while (k < count && nine_decimal_digits(text - 9 * (k + 1), &value)) {
            assert(word_ + 1 + k < out_.room());
            out_.words()[word_ + 1 + k] = value;
            ++k;
        }
        if (show_trace_) show_putdig_lines(9 * k);
        placed_ += 9 * k;
        word_ += k;
        if (k > 0) words_written_ = word_ + 1;
        return k;
    }

    // Gives the number the length of the words written straight into it. (It is never
    // negative while the digits are placed.)
    void settle() {
        const int length = significant_length(magnitude_words(target_),
                                              std::max(words_written_, numerator_length(target_)));
        Destination::within_room(target_, format_.code).set_integer(length, false);
    }

    // At a "/": the digits placed so far become `denominator`, and the number starts over
    // at zero for the numerator's digits. False after copy's refusal (3), which a denominator
    // of a double-length scratch number never meets.
    bool move_to(BigNum denominator) {
        settle();
        if (!copy(target_, denominator)) return false;
        Destination::within_room(target_, format_.code).set_integer(0, false);
        placed_ = 0;
        word_ = -1;
        in_word_ = per_word_ - 1;
        words_written_ = 0;
        return true;
    }

    int placed() const { return placed_; }

  private:
    BigNum target_;
    int word_limit_;
    Output out_;          // the words of target_ the digits go into
    ParseFormat format_;  // a copy: no temporary outlives it
    bool show_trace_;
    int per_word_;
    std::uint32_t weights_[32];  // weights_[r] = digit_base^r; digits_per_word <= 32
    int placed_ = 0;
    int word_ = -1;          // the word of the last digit placed; -1 before the first
    int in_word_;            // its place in that word; per_word_ - 1 before the first
    int words_written_ = 0;  // words written directly since the number was last zero
    bool whole_decimal_words_;
};

// At a ".": the denominator becomes digit_base ^ (digits placed so far), placed by putdig.
// Returns false after putdig's error 3.
bool put_decimal_denominator(int placed, BigNum denominator, const ParseFormat& format) {
    set_to_zero(denominator);
    put_digit(1, denominator, placed + 1, format);
    return !error_recorded();
}

// Parses line[span.start, span.end) right to left: the digits into `numerator` (zero on
// entry), and at the first separator those placed so far into the denominator, or for a "."
// the power of digit_base it stands for. The denominator's scratch number is claimed there,
// in `denominator`: a line without a separator claims none. Errors 5 and 3 are recorded, the
// numbers' lengths set either way.
void parse_digits(NumberContext* ctx, const char* line, DigitSpan span, const ParseFormat& format,
                  ScratchClaim& numerator, std::optional<ScratchClaim>& denominator) {
    DigitPlacer placer(ctx, format, numerator, span.end - span.start);
    for (int i = span.end - 1; i >= span.start; --i) {
        // Nine digits that make a whole word go in at once. The first character that is
        // not a digit, read from the right, still decides the error: a run of 9 with one
        // is taken a character at a time below.
        const int words = std::min((i + 1 - span.start) / 9, placer.whole_decimal_words());
        if (words > 0) {
            i -= 9 * placer.place_words(line + i + 1, words);
            if (i < span.start) break;
        }
        const auto c = static_cast<unsigned char>(line[i]);
        if (!denominator && c == '/') {
            denominator.emplace(ctx, scratch_denominator);
            if (!placer.move_to(denominator->number())) break;
            continue;
        }
        if (!denominator && c == '.') {
            denominator.emplace(ctx, scratch_denominator);
            if (!put_decimal_denominator(placer.placed(), denominator->number(), format)) break;
            continue;
        }
        const int value = digit_value(c, format.digits.digit_base);
        if (value < 0) {
            report_error(error_input_format);
            break;
        }
        if (!placer.place(value)) break;
    }
    placer.settle();
}

// The parsed numerator takes its sign, and with a denominator (a separator met) becomes the
// fraction, in place (fpack: error 13 recorded).
void finish_parse(bool negative, const ParseFormat& format, BigNum parsed, BigNum denominator) {
    const int length = significant_length(magnitude_words(parsed), numerator_length(parsed));
    Destination::within_room(parsed, number_code(parsed)).set_integer(length, negative);
    if (denominator == nullptr) return;
    strip_leading_zero_words(denominator);
    pack_fraction(parsed, denominator, parsed, format);
}

// instr's work on a line of `source` (see instr), traced as instr: the line is parsed into
// `parsed`, a claimed scratch number at zero, and the number accepted is copied into x, when
// x is given; without x the caller takes it from `parsed`. A refused text, and a line whose
// read failed, leave x as it was and return 0.
int parse_line(LineSource& source, const ParseFormat& format, ScratchClaim& parsed, BigNum x) {
    TracedCall call(Routine::instr);
    if (!call) return 0;
    if (refuse_text_context(format.digits.digit_base)) return 0;
    NumberContext* ctx = current_context();
    int line_length = 0;
    if (!read_line(source, ctx, &line_length)) return 0;
    const DigitSpan span = digit_span(ctx->io_buffer, line_length);
    std::optional<ScratchClaim> denominator;  // claimed at a separator only
    parse_digits(ctx, ctx->io_buffer, span, format, parsed, denominator);
    if (error_recorded()) return 0;
    finish_parse(span.negative, format, parsed.number(),
                 denominator ? denominator->number() : nullptr);
    if (error_recorded()) return 0;  // fpack's refusal
    if (x != nullptr) {
        if (!copy(parsed.number(), x)) return 0;  // a number longer than x's room: x as it was
        assert(is_normalized(x));
    }
    return span.end;
}

// The word-base codes a read hands out: taken back when it ends, unless it is accepted (keep),
// so that a refused read hands out none (word_base.hpp).
class WordBaseCodesOfARead {
  public:
    WordBaseCodesOfARead() = default;
    WordBaseCodesOfARead(const WordBaseCodesOfARead&) = delete;
    WordBaseCodesOfARead& operator=(const WordBaseCodesOfARead&) = delete;
    ~WordBaseCodesOfARead() {
        if (!kept_) take_back_word_base_codes(count_before_);
    }
    void keep() { kept_ = true; }

  private:
    int count_before_ = word_base_code_count();
    bool kept_ = false;
};

// cinstr's work on a line of `source` (see cinstr), traced as cinstr. The parse is held in
// one scratch number, in io_base's word base, and reaches x by one copy when that is the
// context's; from another word base cbase rebuilds it at its value.
int read_number(LineSource& source, BigNum x) {
    TracedCall call(Routine::cinstr);
    if (!call) return 0;
    NumberContext* ctx = current_context();
    // The text is in io_base, and its parts are parsed up to twice the capacity: the test
    // below refuses them beyond it, with cinstr's error. io_base's word base is given a code
    // only when the parse goes on to use it: a base the parse refuses (refuse_text_context)
    // leaves the registry as it was, and the code it is handed here is never read; a code
    // handed out for a read that is then refused is taken back.
    WordBaseCodesOfARead codes;
    const DigitFormat digits = digit_format(ctx->io_base);
    const bool read = ctx->active && is_read_base(ctx->io_base);
    const ParseFormat format{digits, 2 * ctx->capacity_words,
                             read ? code_of_word_base(digits.word_base) : current_base_code()};
    ScratchClaim text(ctx, scratch_parsed);
    BigNum parsed = text.number();
    const int length = parse_line(source, format, text, nullptr);
    if (error_recorded() || source.read_failed) return 0;
    const int numerator_words = numerator_length(parsed);
    const int denominator_words = denominator_length(parsed);
    // Each part must fit, and x has room for capacity_words in all.
    if (numerator_words > ctx->capacity_words || denominator_words > ctx->capacity_words ||
        numerator_words + denominator_words > ctx->capacity_words) {
        report_error(error_overflow);
        return 0;
    }
    cbase(parsed, x);
    if (error_recorded()) return 0;  // a number longer than x's room: x is left as it was
    assert(is_normalized(x));
    codes.keep();
    return length;
}

}  // namespace

void putdig(int n, BigNum x, int p) {
    put_digit(n, x, p, context_format(context_for(Routine::putdig)));
}

void fpack(const BigNumBlock* numerator, const BigNumBlock* denominator, BigNum result) {
    pack_fraction(numerator, denominator, result, context_format(context_for(Routine::fpack)));
}

int instr(BigNum x, const char* text) {
    NumberContext* ctx = context_for(Routine::instr);
    // The text is parsed into a scratch number, which x receives only when it is accepted.
    ScratchClaim parsed(ctx, scratch_parsed);
    LineSource source{text, nullptr};
    return parse_line(source, context_format(ctx), parsed, x);
}

int cinstr(BigNum x, const char* text) {
    LineSource source{text, nullptr};
    return read_number(source, x);
}

int cinnum(BigNum x, std::FILE* stream) {
    TracedCall call(Routine::cinnum);
    if (!call) return 0;
    LineSource source{nullptr, stream};
    return read_number(source, x);
}

}  // namespace bignum

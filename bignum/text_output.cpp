// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "context.hpp"
#include "decimal_digits.hpp"
#include "kit_writes.hpp"
#include "operand.hpp"
#include "text.hpp"
#include "trace.hpp"

namespace bignum {

namespace {

// The character of a digit value below highest_written_base, in the digit alphabet.
char digit_character(std::uint32_t value) {
    return digit_characters[value];
}

// Where otstr's characters go: to a stream, or into io_buffer (at most io_buffer_size - 5
// characters before a digit, else error 17) and at the end to the caller's text. For a
// stream the characters gather in a chunk that goes out whole when it is full and at the end,
// in the order they were made: the stream receives the same characters as one put at a time,
// in a few calls.
class TextSink {
  public:
    // The most characters one reservation may ask for: at least the digits of a word (32 in
    // base 2).
    static constexpr int max_reserved = 288;

    static TextSink into_stream(NumberContext* ctx, std::FILE* stream) {
        return TextSink(ctx, stream, nullptr);
    }
    static TextSink into_text(NumberContext* ctx, char* text) {
        return TextSink(ctx, nullptr, text);
    }

    // Whether the text can go where it goes: error 17 for io_buffer beyond the buffer
    // (io_buffer_size_fits); a stream takes any text.
    bool refuses_buffer_size() const { return stream_ == nullptr && !io_buffer_size_fits(ctx_); }
    ~TextSink() { flush(); }
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    // Room for the next `count` (at most max_reserved) characters, digits when `digits` is
    // set; none after error 17. (Whether a run of digits passes the text's limit does not
    // depend on how it is split into reservations.)
    char* reserve(int count, bool digits) {
        if (stream_ != nullptr) {
            if (used_ + count > chunk_size) flush();
            char* room = chunk_ + used_;
            used_ += count;
            return room;
        }
        // The limit counts before each digit: a run of digits passes it when its last one
        // does.
        // (In 64 bits: a caller's io_buffer_size may be any 32-bit value, the most negative too.)
        if (digits && count > 0 && count_ + count > std::int64_t{ctx_->io_buffer_size} - 5) {
            report_error(error_io_buffer_overflow);
            return nullptr;
        }
        char* room = kit_field(ctx_->io_buffer) + count_;
        count_ += count;
        return room;
    }

    void put(char c) { *reserve(1, false) = c; }  // a sign, "/" or the newline

    int count() const { return stream_ != nullptr ? count_ + used_ : count_; }

    // A write to the stream fell short: the stream's error indicator says why. Nothing more is
    // written to it.
    bool failed() const { return failed_; }

    // Ends the text: the stream receives the rest of the chunk, or io_buffer its NUL and the
    // caller's text a copy of it.
    void finish() {
        if (stream_ != nullptr) {
            flush();
            return;
        }
        kit_field(ctx_->io_buffer)[count_] = '\0';
        for (int i = 0; i <= count_; ++i) text_[i] = ctx_->io_buffer[i];
    }

  private:
    static constexpr int chunk_size = 1024;
    static_assert(chunk_size >= max_reserved);

    TextSink(NumberContext* ctx, std::FILE* stream, char* text)
        : ctx_(ctx),
          stream_(stream),
          text_(text),
          stream_had_error_(stream != nullptr && std::ferror(stream) != 0) {}

    void flush() {
        if (stream_ == nullptr || used_ == 0) return;
        if (!failed_) {
            // A short count, or the error indicator set by this write: a write that fails
            // on an unbuffered stream may report the whole count and set the indicator only.
            const auto size = static_cast<std::size_t>(used_);
            failed_ = std::fwrite(chunk_, 1, size, stream_) != size ||
                      (!stream_had_error_ && std::ferror(stream_) != 0);
        }
        count_ += used_;
        used_ = 0;
    }

    NumberContext* ctx_;
    std::FILE* stream_;
    char* text_;
    int count_ = 0;  // characters written to the stream, or into io_buffer
    int used_ = 0;   // characters in the chunk, for a stream
    bool failed_ = false;
    // The stream's error indicator was set before the text: only a short count tells.
    bool stream_had_error_;
    char chunk_[chunk_size];
};

// A magnitude as the text kernels below read it: its words, and the digits they hold (the
// digit base, and how many digits a word of the words' radix holds). The routine that reads or
// writes the text makes it from its context (digit_words); no kernel reads a context.
struct DigitWords {
    Words words;
    std::uint32_t digit_base;
    int digits_per_word;
};

// `words`, made in the word base of ctx, with the digit format of ctx.
DigitWords digit_words(const NumberContext* ctx, Words words) {
    assert(words.radix() == word_radix(ctx));
    return {words, ctx->digit_base, ctx->digits_per_word};
}

// Digit value at position p >= 1 of the words.
std::uint32_t digit_in_words(const DigitWords& x, int p) {
    if (p < 1) return 0;
    const int q = (p - 1) / x.digits_per_word;
    if (q >= x.words.length()) return 0;
    std::uint32_t word = x.words.data()[q];
    if (x.digits_per_word == 1) return word;
    for (int r = (p - 1) % x.digits_per_word; r > 0; --r) word /= x.digit_base;
    return word % x.digit_base;
}

int digit_count_in_words(const DigitWords& x) {
    int p = x.words.length() * x.digits_per_word;
    while (p > 0 && digit_in_words(x, p) == 0) --p;
    return p;
}

// Number of decimal digits of a word from 1 to 10^9 - 1.
int decimal_digits_in(std::uint32_t word) {
    int count = 1;
    for (std::uint32_t power = 10; count < 9 && word >= power; power *= 10) ++count;
    return count;
}

// The decimal digits of `decimal` (>= 1 words of 10^9, the top one not zero), most significant
// first.
bool write_decimal_words(TextSink& sink, Words decimal) {
    assert(decimal.radix() == 1000000000u && decimal.length() >= 1);
    const std::uint32_t* words = decimal.data();
    const int length = decimal.length();
    char top[9];
    nine_decimal_digits(words[length - 1], top);
    const int count = decimal_digits_in(words[length - 1]);
    char* room = sink.reserve(count, true);
    if (room == nullptr) return false;
    std::memcpy(room, top + 9 - count, static_cast<std::size_t>(count));
    // The other words, as many at a time as one reservation takes.
    constexpr int words_at_once = TextSink::max_reserved / 9;
    for (int q = length - 2; q >= 0;) {
        const int batch = std::min(q + 1, words_at_once);
        room = sink.reserve(9 * batch, true);
        if (room == nullptr) return false;
        for (const int last = q - batch; q > last; --q, room += 9) {
            nine_decimal_digits(words[q], room);
        }
    }
    return true;
}

// The digits of the first `length` (>= 1) words of x, in any digit base that has text (2 to
// 62, holding 5 to 32 digits in a word), most significant first, from `top_digits` digits of
// the top word.
bool write_words_in_base(TextSink& sink, const DigitWords& x, int length, int top_digits) {
    assert(length >= 1 && length <= x.words.length());
    const std::uint32_t* words = x.words.data();
    const int per_word = x.digits_per_word;
    for (int q = length - 1; q >= 0; --q) {
        std::uint32_t word = words[q];
        const int count = q == length - 1 ? top_digits : per_word;
        char* room = sink.reserve(count, true);
        if (room == nullptr) return false;
        for (int i = count - 1; i >= 0; --i) {
            room[i] = digit_character(word % x.digit_base);
            word /= x.digit_base;
        }
    }
    return true;
}

// Writes the digits of a magnitude, most significant first; an empty magnitude stands for
// the implied numerator 1 of a fraction.
bool write_digits(TextSink& sink, const DigitWords& x) {
    if (x.words.length() == 0) {
        char* room = sink.reserve(1, true);
        if (room != nullptr) *room = '1';
        return room != nullptr;
    }
    // The top word is not zero: the number is normalized.
    if (x.digit_base == 10) return write_decimal_words(sink, x.words);
    const int p = digit_count_in_words(x);  // >= 1: the top word is not zero
    const int per_word = x.digits_per_word;
    return write_words_in_base(sink, x, (p - 1) / per_word + 1, (p - 1) % per_word + 1);
}

// otstr's work: x's text into `sink` (see otstr), traced as otstr.
int write_number(const BigNumBlock* x, TextSink& sink) {
    TracedCall call(Routine::otstr);
    if (!call) return 0;
    if (refuse_text_context() || sink.refuses_buffer_size()) return 0;
    // x's value, in the current word base.
    NumberContext* ctx = current_context();
    const Operand x_value(ctx, x, scratch_first_operand);
    if (!x_value) return 0;
    x = x_value.get();
    // The sign is written first and x itself is only read.
    if (is_zero(x)) {
        char* room = sink.reserve(1, true);
        if (room == nullptr) return 0;  // error 17: the caller's text as it was
        *room = '0';
        sink.put('\n');
        sink.finish();
        return sink.failed() ? 0 : 1;
    }
    if (is_negative(x)) sink.put('-');
    bool written = write_digits(sink, digit_words(ctx, x_value.numerator()));
    if (written && is_fraction(x)) {
        sink.put('/');
        written = write_digits(sink, digit_words(ctx, x_value.denominator()));
    }
    if (!written) return 0;
    const int count = sink.count();
    sink.put('\n');
    sink.finish();
    // A write the stream refused: 0, and the stream's error indicator tells the caller.
    return sink.failed() ? 0 : count;
}

}  // namespace

std::uint32_t digit_at(const BigNumBlock* x, int p) {
    NumberContext* ctx = require_context();  // error 18 before x is looked at
    const Operand x_value(ctx, x, scratch_first_operand);
    if (!x_value) return 0;
    return digit_in_words(digit_words(ctx, x_value.numerator()), p);
}

int digit_count(const BigNumBlock* x) {
    NumberContext* ctx = require_context();
    const Operand x_value(ctx, x, scratch_first_operand);
    if (!x_value) return 0;
    return digit_count_in_words(digit_words(ctx, x_value.numerator()));
}

int otstr(const BigNumBlock* x, char* text) {
    TextSink sink = TextSink::into_text(current_context(), text);
    return write_number(x, sink);
}

int otnum(const BigNumBlock* x, std::FILE* stream) {
    TracedCall call(Routine::otnum);
    if (!call) return 0;
    TextSink sink = TextSink::into_stream(current_context(), stream);
    return write_number(x, sink);
}

namespace {

// refuse_text_context's tests, for a text whose digits have characters in the bases up to
// `highest_base`.
bool refuse_text_base(std::uint32_t digit_base, std::uint32_t highest_base) {
    const NumberContext* ctx = require_context();
    if (digit_base == 0 || digit_base > highest_base) {
        report_error(error_base_too_big);
        return true;
    }
    // Base 1 has only the digit 0: no text of it holds a number but zero.
    if (digit_base == 1) {
        report_error(error_illegal_base);
        return true;
    }
    if (!ctx->active) {
        report_error(error_not_initialised);
        return true;
    }
    return false;
}

}  // namespace

bool refuse_text_context() {
    return refuse_text_base(require_context()->digit_base, highest_written_base);
}

bool refuse_text_context(std::uint32_t digit_base) {
    return refuse_text_base(digit_base, highest_read_base);
}

}  // namespace bignum

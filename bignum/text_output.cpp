#include "context.hpp"
#include "text.hpp"
#include "trace.hpp"

namespace bignum {

namespace {

char digit_character(std::uint32_t value) {
    if (value < 10) return static_cast<char>('0' + value);
    if (value < 36) return static_cast<char>('A' + (value - 10));
    return static_cast<char>('a' + (value - 36));
}

// Where otstr's characters go: straight to a stream, or into io_buffer (at most
// io_buffer_size - 5 characters before a digit, else error 17) and at the end to the caller's
// text.
class TextSink {
  public:
    static TextSink into_stream(NumberContext* ctx, std::FILE* stream) {
        return TextSink(ctx, stream, nullptr);
    }
    static TextSink into_text(NumberContext* ctx, char* text) {
        return TextSink(ctx, nullptr, text);
    }

    bool put(char c, bool is_digit) {
        if (stream_ != nullptr) {
            putc_unlocked(c, stream_);
        } else {
            if (is_digit && count_ >= ctx_->io_buffer_size - 5) {
                report_error(error_io_buffer_overflow);
                return false;
            }
            ctx_->io_buffer[count_] = c;
        }
        ++count_;
        return true;
    }

    int count() const { return count_; }

    // Ends the text in io_buffer and hands it to the caller's text.
    void finish() const {
        if (stream_ != nullptr) return;
        ctx_->io_buffer[count_] = '\0';
        for (int i = 0; i <= count_; ++i) text_[i] = ctx_->io_buffer[i];
    }

  private:
    TextSink(NumberContext* ctx, std::FILE* stream, char* text)
        : ctx_(ctx), stream_(stream), text_(text) {}

    NumberContext* ctx_;
    std::FILE* stream_;
    char* text_;
    int count_ = 0;
};

// Digit value at position p >= 1 of the `length` words.
std::uint32_t digit_in_words(const std::uint32_t* words, int length, int p) {
    const NumberContext* ctx = require_context();
    if (p < 1) return 0;
    const int q = (p - 1) / ctx->digits_per_word;
    if (q >= length) return 0;
    std::uint32_t word = words[q];
    if (ctx->digits_per_word == 1) return word;
    for (int r = (p - 1) % ctx->digits_per_word; r > 0; --r) word /= ctx->digit_base;
    return word % ctx->digit_base;
}

int digit_count_in_words(const std::uint32_t* words, int length) {
    int p = length * require_context()->digits_per_word;
    while (p > 0 && digit_in_words(words, length, p) == 0) --p;
    return p;
}

// Writes the digits of a magnitude, most significant first; an empty magnitude stands for
// the implied numerator 1 of a fraction.
bool write_digits(TextSink& sink, const std::uint32_t* words, int length) {
    if (length == 0) return sink.put('1', true);
    const NumberContext* ctx = current_context();
    const int per_word = ctx->digits_per_word;
    const int p = digit_count_in_words(words, length);
    // The digit bases that have text (2 to 256, see refuse_text_context) hold 3 to 32 digits
    // in a word. Word by word: the top word from its leading digit, the others with all
    // their digits.
    char digits[32];
    for (int q = (p - 1) / per_word; q >= 0; --q) {
        std::uint32_t word = words[q];
        const int count = q == (p - 1) / per_word ? (p - 1) % per_word + 1 : per_word;
        if (ctx->digit_base == 10) {  // the usual base: divisions by a constant
            for (int i = count - 1; i >= 0; --i) {
                digits[i] = static_cast<char>('0' + word % 10);
                word /= 10;
            }
        } else {
            for (int i = count - 1; i >= 0; --i) {
                digits[i] = digit_character(word % ctx->digit_base);
                word /= ctx->digit_base;
            }
        }
        for (int i = 0; i < count; ++i) {
            if (!sink.put(digits[i], true)) return false;
        }
    }
    return true;
}

// otstr's work: x's text into `sink` (see otstr), traced as otstr.
int write_number(const BigNumBlock* x, TextSink& sink) {
    TracedCall call(Routine::otstr);
    if (!call) return 0;
    if (refuse_text_context()) return 0;
    // The sign is written first and x itself is only read.
    if (is_zero(x)) {
        sink.put('0', true);
        sink.put('\n', false);
        sink.finish();
        return 1;
    }
    const int numerator_words = numerator_length(x);
    if (is_negative(x)) sink.put('-', false);
    bool written = write_digits(sink, x->magnitude, numerator_words);
    if (written && is_fraction(x)) {
        sink.put('/', false);
        written = write_digits(sink, x->magnitude + numerator_words, denominator_length(x));
    }
    if (!written) return 0;
    const int count = sink.count();
    sink.put('\n', false);
    sink.finish();
    return count;
}

}  // namespace

int digit_at(const BigNumBlock* x, int p) {
    return static_cast<int>(digit_in_words(x->magnitude, numerator_length(x), p));
}

int digit_count(const BigNumBlock* x) {
    return digit_count_in_words(x->magnitude, numerator_length(x));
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

bool refuse_text_context() {
    const NumberContext* ctx = require_context();
    if (ctx->digit_base == 0 || ctx->digit_base > 256) {
        report_error(error_base_too_big);
        return true;
    }
    // Base 1 has only the digit 0: no text of it holds a number but zero.
    if (ctx->digit_base == 1) {
        report_error(error_illegal_base);
        return true;
    }
    if (!ctx->active) {
        report_error(error_not_initialised);
        return true;
    }
    return false;
}

}  // namespace bignum

#include <algorithm>
#include <cassert>
#include <cstring>

#include "context.hpp"
#include "text.hpp"
#include "trace.hpp"

namespace bignum {

namespace {

// Digit value of a character in digit_base `base`, or -1 when it is not a digit.
int digit_value(unsigned char c, std::uint32_t base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'A' && c <= 'Z') {
        value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'z') {
        value = base <= 16 ? c - 'a' + 10 : c - 'a' + 36;
    }
    return value >= 0 && static_cast<std::uint32_t>(value) < base ? value : -1;
}

// Reads one line into io_buffer: every character taken is stored and counted, up to and
// including a newline or NUL, or until the input ends. Error 17 when the count reaches
// io_buffer_size. Returns false after an error.
bool read_line(NumberContext* ctx, const char* text) {
    char* buffer = ctx->io_buffer;
    const int limit = ctx->input_length;  // 0: up to the end of the line
    int count = 0;
    for (;;) {
        if (limit > 0 && count == limit) break;
        int c;
        if (text != nullptr) {
            c = static_cast<unsigned char>(text[count]);
        } else {
            c = ctx->reading_stream ? getc_unlocked(ctx->input_stream) : EOF;
            if (c == EOF) break;
        }
        buffer[count++] = static_cast<char>(c);
        if (count >= ctx->io_buffer_size) {
            buffer[count] = '\0';
            report_error(error_io_buffer_overflow);
            return false;
        }
        if (limit == 0 && (c == '\n' || c == '\0')) break;
        if (text != nullptr && c == '\0') break;
    }
    buffer[count] = '\0';
    return true;
}

}  // namespace

void putdig(int n, BigNum x, int p) {
    TracedCall call(Routine::putdig);
    if (!call) return;
    const NumberContext* ctx = current_context();
    const int q = (p - 1) / ctx->digits_per_word;
    const int r = (p - 1) % ctx->digits_per_word;
    const int limit = ctx->overflow_check ? ctx->capacity_words : 2 * ctx->capacity_words;
    if (q >= limit) {
        report_error(error_overflow);
        return;
    }
    std::uint64_t word = x->magnitude[q];
    if (ctx->digits_per_word == 1) {
        word = static_cast<std::uint32_t>(n);
    } else {
        std::uint64_t weight = 1;
        for (int i = 0; i < r; ++i) weight *= ctx->digit_base;
        const std::uint64_t old_digit = word / weight % ctx->digit_base;
        word = word - old_digit * weight + static_cast<std::uint64_t>(n) * weight;
    }
    x->magnitude[q] = static_cast<std::uint32_t>(word);
    int length = numerator_length(x);
    if (q >= length) length = q + 1;
    set_header(x, length, 0, is_negative(x));
    strip_leading_zero_words(x);
    assert(is_normalized(x));
}

void fpack(const BigNumBlock* numerator, const BigNumBlock* denominator, BigNum result) {
    TracedCall call(Routine::fpack);
    if (!call) return;
    const NumberContext* ctx = current_context();
    if (is_zero(denominator)) {
        report_error(error_fraction_overflow);
        return;
    }
    const int denominator_words =
        is_unit_magnitude(denominator) ? 0 : numerator_length(denominator);
    const int numerator_words = is_unit_magnitude(numerator) ? 0 : numerator_length(numerator);
    const int total = numerator_words + denominator_words;
    if (total > ctx->capacity_words && (ctx->overflow_check || total > 2 * ctx->capacity_words)) {
        report_error(error_fraction_overflow);
        return;
    }
    // 0 / d = 0; n / 1 = n.
    if (is_zero(numerator) || denominator_words == 0) {
        copy(numerator, result);
        assert(is_normalized(result));
        return;
    }
    const bool negative = is_negative(numerator);
    const int old_words = words_in_use(result);
    if (numerator != result) {
        std::copy_n(numerator->magnitude, numerator_words, result->magnitude);
    }
    std::copy_n(denominator->magnitude, denominator_words, result->magnitude + numerator_words);
    if (old_words > total) std::fill(result->magnitude + total, result->magnitude + old_words, 0u);
    set_header(result, numerator_words, denominator_words, negative);
    assert(is_normalized(result));
}

int instr(BigNum x, const char* text) {
    TracedCall call(Routine::instr);
    if (!call) return 0;
    NumberContext* ctx = current_context();
    if (ctx->digit_base == 0 || ctx->digit_base > 256) {
        report_error(error_base_too_big);
        return 0;
    }
    if (!ctx->active) {
        report_error(error_not_initialised);
        return 0;
    }
    // The text is parsed into a scratch number (zero between calls) and x receives it only
    // when it is accepted: a refused text leaves x as it was.
    BigNum target = ctx->scratch[scratch_parsed];
    assert(x != target && is_zero(target));
    if (!read_line(ctx, text)) return 0;

    const char* buffer = ctx->io_buffer;
    int length = static_cast<int>(std::strcspn(buffer, "\n"));  // stops at NUL too
    ctx->input_length = length;
    int start = 0;
    bool negative = false;
    if (length >= 1) {
        if (buffer[length - 1] == '/') --length;
        while (buffer[start] == ' ') ++start;
        if (buffer[start] == '-') {
            negative = true;
            ++start;
        }
        if (buffer[start] == '+') ++start;
    }
    // start <= length here: the character at `length` is a newline, NUL or the dropped "/".

    BigNum denominator = ctx->scratch[scratch_denominator];
    bool separator_met = false;
    int placed = 0;
    // Digits go straight into target's words, as putdig would put them one by one into a
    // number that starts at zero; putdig itself runs where it has something to say: with the
    // trace lines printed, and for the digit beyond the limit, which it refuses.
    const bool direct = !ctx->trace_printing;
    const int per_word = ctx->digits_per_word;
    const int word_limit = ctx->overflow_check ? ctx->capacity_words : 2 * ctx->capacity_words;
    std::uint32_t weights[32];
    weights[0] = 1;
    for (int r = 1; r < per_word; ++r) weights[r] = weights[r - 1] * ctx->digit_base;
    int target_words = 0;  // words written directly since target was last cleared
    int word = 0;
    int in_word = -1;
    const auto settle_target = [&] {
        if (target_words > numerator_length(target)) {
            set_header(target, target_words, 0, false);
            strip_leading_zero_words(target);
        }
    };
    for (int i = length - 1; i >= start; --i) {
        const auto c = static_cast<unsigned char>(buffer[i]);
        if (!separator_met && c == '/') {
            settle_target();
            copy(target, denominator);
            set_to_zero(target);
            target_words = 0;
            placed = 0;
            word = 0;
            in_word = -1;
            separator_met = true;
            continue;
        }
        if (!separator_met && c == '.') {
            // The denominator becomes digit_base ^ placed.
            set_to_zero(denominator);
            putdig(1, denominator, placed + 1);
            separator_met = true;
            if (error_recorded()) break;
            continue;
        }
        const int value = digit_value(c, ctx->digit_base);
        if (value < 0) {
            report_error(error_input_format);
            break;
        }
        // Position `placed` is digit `in_word` of word `word`.
        ++placed;
        if (++in_word == per_word) {
            in_word = 0;
            ++word;
        }
        if (direct && word < word_limit) {
            target->magnitude[word] += static_cast<std::uint32_t>(value) * weights[in_word];
            target_words = word + 1;
        } else {
            settle_target();
            putdig(value, target, placed);
            if (error_recorded()) break;
        }
    }
    settle_target();
    ctx->input_length = 0;
    if (error_recorded()) {
        set_to_zero(target);
        return 0;
    }

    if (negative && !is_zero(target)) target->header |= sign_bit;
    strip_leading_zero_words(target);
    strip_leading_zero_words(denominator);
    if (separator_met) fpack(target, denominator, target);
    if (!error_recorded()) copy(target, x);
    set_to_zero(target);
    return length;
}

int cinstr(BigNum x, const char* text) {
    TracedCall call(Routine::cinstr);
    if (!call) return 0;
    NumberContext* ctx = current_context();
    const std::uint32_t digit_base = ctx->digit_base;
    const bool overflow_check = ctx->overflow_check;
    set_digit_base(ctx->io_base);
    const std::uint32_t parse_word_base = ctx->word_base;

    // Parts up to twice the capacity are parsed; the test of the parts below refuses them.
    BigNum parsed = ctx->scratch[scratch_io_text];
    ctx->overflow_check = false;
    const int length = instr(parsed, text);
    ctx->overflow_check = overflow_check;
    if (error_recorded()) {
        set_digit_base(digit_base);
        return 0;
    }
    const int numerator_words = numerator_length(parsed);
    const int denominator_words = denominator_length(parsed);
    // Each part must fit, and x has room for capacity_words in all.
    if (numerator_words > ctx->capacity_words || denominator_words > ctx->capacity_words ||
        numerator_words + denominator_words > ctx->capacity_words) {
        report_error(error_overflow);
        set_digit_base(digit_base);
        return 0;
    }
    set_digit_base(digit_base);
    cbase(parsed, parse_word_base, x);
    assert(error_recorded() || is_normalized(x));
    return length;
}

int cinnum(BigNum x, std::FILE* stream) {
    TracedCall call(Routine::cinnum);
    if (!call) return 0;
    NumberContext* ctx = current_context();
    ctx->input_stream = stream;
    ctx->reading_stream = true;
    const int length = cinstr(x, nullptr);
    ctx->reading_stream = false;
    return length;
}

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "text_form.hpp"

#include <cstring>

#include "rules.hpp"

namespace kit_calls {

namespace {

int digit_value(unsigned char c, std::uint32_t base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'Z') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'z') value = base <= 16 ? c - 'a' + 10 : c - 'a' + 36;
    return value >= 0 && static_cast<std::uint32_t>(value) < base ? value : -1;
}

// Where the digits of a line start and end (a final "/" left out, the spaces and the sign
// before them passed over), and its sign.
struct DigitRun {
    int start = 0;
    int end = 0;
    bool negative = false;
};
DigitRun digit_run(const char* line, int line_length) {
    DigitRun run;
    int end = line_length;
    if (end > 0 && line[end - 1] == '/') --end;
    int start = 0;
    while (start < end && line[start] == ' ') ++start;
    if (start < end && line[start] == '-') {
        run.negative = true;
        ++start;
    }
    if (start < end && line[start] == '+') ++start;
    run.start = start;
    run.end = end;
    return run;
}

// The digits of a run, right to left: the numerator, and the denominator (the part right of
// a "/", or the weight of the digits right of a "."). Returns 0, or the error that refuses
// them: at most `word_limit` words of `digits_per_word` digits are placed.
struct Parts {
    mpz_class numerator = 0;
    mpz_class denominator = 0;
    char separator = 0;
};
int read_digits(const char* line, DigitRun run, std::uint32_t base, int word_limit,
                int digits_per_word, Parts* parts) {
    mpz_class& numerator = parts->numerator;
    mpz_class& denominator = parts->denominator;
    char& separator = parts->separator;
    mpz_class weight = 1;
    int placed = 0;
    for (int i = run.end - 1; i >= run.start; --i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (separator == 0 && c == '/') {
            separator = '/';
            denominator = numerator;
            numerator = 0;
            weight = 1;
            placed = 0;
            continue;
        }
        if (separator == 0 && c == '.') {
            separator = '.';
            if (placed / digits_per_word >= word_limit) return error_overflow;
            denominator = weight;
            continue;
        }
        const int value = digit_value(c, base);
        if (value < 0) return error_input_format;
        if (placed / digits_per_word >= word_limit) return error_overflow;
        ++placed;
        numerator += weight * value;
        weight *= base;
    }
    return 0;
}

}  // namespace

Reading read_text(const std::string& text, std::uint32_t base, int word_limit, int capacity,
                  bool checking, int longest) {
    Reading reading;
    const char* line = text.c_str();
    const int line_length = static_cast<int>(std::strcspn(line, "\n"));
    if (line_length > longest) {  // the 1024th character stored
        reading.error = error_io_buffer_overflow;
        return reading;
    }
    const DigitBase digits = digit_base_of(base);
    const std::uint64_t r = radix_of(digits.word_base);
    const DigitRun run = digit_run(line, line_length);
    Parts parts;
    reading.error = read_digits(line, run, base, word_limit, digits.digits_per_word, &parts);
    if (reading.error != 0) return reading;
    const mpz_class& denominator = parts.denominator;
    mpz_class& numerator = parts.numerator;
    if (run.negative) numerator = -numerator;
    reading.value = integer(numerator);
    if (parts.separator != 0) {
        if (denominator == 0) {
            reading.error = error_fraction_overflow;
            return reading;
        }
        const int denominator_words = denominator == 1 ? 0 : words_in_radix(denominator, r);
        const int numerator_words = abs(numerator) == 1 ? 0 : words_in_radix(numerator, r);
        const int total = numerator_words + denominator_words;
        if (total > capacity && (checking || total > 2 * capacity)) {
            reading.error = error_fraction_overflow;
            return reading;
        }
        if (numerator != 0 && denominator_words != 0) reading.value.denominator = denominator;
    }
    reading.length = run.end;
    return reading;
}

Reading converting_reading(const std::string& text, int longest) {
    NumberContext* c = ctx();
    Reading reading;
    reading.error = text_base_error(c->io_base, false);
    if (reading.error != 0) return reading;
    reading = read_text(text, c->io_base, 2 * c->capacity_words, c->capacity_words, false, longest);
    if (reading.error == 0) {
        const std::uint64_t parse_radix = radix_of(digit_base_of(c->io_base).word_base);
        const Value& v = reading.value;
        const int numerator =
            v.is_fraction() && abs(v.numerator) == 1 ? 0 : words_in_radix(v.numerator, parse_radix);
        const int denominator = words_in_radix(v.denominator, parse_radix);
        if (numerator > c->capacity_words || denominator > c->capacity_words ||
            numerator + denominator > c->capacity_words ||
            value_words(v, radix()) > c->capacity_words) {
            reading.error = error_overflow;
        }
    }
    return reading;
}

Outcome reader_outcome(const Reading& reading, int z, int word_limit) {
    Outcome outcome = reading.error == 0 ? accepted() : refused(reading.error);
    if (reading.error == 0 && value_words(reading.value, radix()) > slots[z].room) {
        // Beyond the number's room only: refused as a result beyond capacity is (a fraction
        // may be refused by fpack's own test of the room).
        outcome = refused(error_overflow);
        if (reading.value.is_fraction()) outcome.errors |= 1u << error_fraction_overflow;
    } else if (reading.error != 0 && slots[z].room < word_limit) {
        outcome.errors |= 1u << error_overflow;  // a reader bounded by the room may stop first
    }
    return outcome;
}

std::string text_of(const Value& v, std::uint32_t base) {
    if (v.numerator == 0) return "0";
    const int gmp_base = base <= 36 ? -static_cast<int>(base) : static_cast<int>(base);
    std::string text = v.numerator < 0 ? "-" : "";
    text += mpz_class(abs(v.numerator)).get_str(gmp_base);
    if (v.is_fraction()) text += "/" + v.denominator.get_str(gmp_base);
    return text;
}

}  // namespace kit_calls

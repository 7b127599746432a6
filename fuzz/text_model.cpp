// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "text_model.hpp"

namespace text_model {

namespace {

constexpr std::size_t buffer_size = 1024;
constexpr std::size_t digits_per_word = 9;
constexpr std::size_t capacity_words = 45;
constexpr std::size_t run_limit = 2 * capacity_words * digits_per_word;  // 810 digits

std::string without_leading_zeros(const std::string& digits) {
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string::npos ? std::string() : digits.substr(first);
}

// Words of 10^9 that the digits of a value without leading zeros need.
std::size_t words(const std::string& digits) {
    return (digits.size() + digits_per_word - 1) / digits_per_word;
}

// Words a fraction part takes: a part that is exactly 1 takes none.
std::size_t part_words(const std::string& digits) {
    return digits == "1" ? 0 : words(digits);
}

Reading refused(int error) {
    return Reading{error, std::string(), 0};
}

// Where the digit run of a line starts and ends: a final "/" left out, the spaces and the
// sign before the digits passed over.
struct DigitRun {
    std::size_t start = 0;
    std::size_t length = 0;
    bool negative = false;
};
DigitRun digit_run(std::string_view line) {
    DigitRun run;
    std::size_t& length = run.length;
    std::size_t& start = run.start;
    length = line.size();
    if (length >= 1) {
        if (line[length - 1] == '/') --length;
        while (start < length && line[start] == ' ') ++start;
        if (start < length && line[start] == '-') {
            run.negative = true;
            ++start;
        }
        if (start < length && line[start] == '+') ++start;
    }
    return run;
}

// The digit run, right to left. The rightmost "/" or "." splits it; digits on both
// sides of a "." belong to the numerator, and the denominator is 10^(digits right of it).
// Returns 0, or the error that refuses the run (3 or 5).
struct Parts {
    std::string numerator;  // most significant digit first
    std::string denominator;
    bool separator = false;
};
int split_digits(std::string_view line, const DigitRun& run, Parts* parts) {
    std::string& numerator = parts->numerator;
    bool& separator = parts->separator;
    std::size_t placed = 0;
    for (std::size_t i = run.length; i-- > run.start;) {
        const char c = line[i];
        if (!separator && c == '/') {
            parts->denominator = numerator;
            numerator.clear();
            placed = 0;
            separator = true;
            continue;
        }
        if (!separator && c == '.') {
            if (placed + 1 > run_limit) return 3;
            parts->denominator = "1" + std::string(placed, '0');
            separator = true;
            continue;
        }
        if (c < '0' || c > '9') return 5;
        if (++placed > run_limit) return 3;
        numerator.insert(numerator.begin(), c);
    }
    return 0;
}

}  // namespace

LineTaken take_line(std::string_view bytes, std::size_t position, bool string_form) {
    LineTaken line;
    for (;;) {
        char c;
        if (position + line.taken < bytes.size()) {
            c = bytes[position + line.taken];
        } else if (string_form) {
            c = '\0';
        } else {
            return line;  // end of input: nothing taken for it
        }
        ++line.taken;
        if (line.taken >= buffer_size) {
            line.overflow = true;
            return line;
        }
        if (c == '\n' || c == '\0') return line;
    }
}

Reading read_text(std::string_view line) {
    const DigitRun run = digit_run(line);
    Parts parts;
    if (const int error = split_digits(line, run, &parts); error != 0) return refused(error);
    const std::string n = without_leading_zeros(parts.numerator);
    const std::string d = without_leading_zeros(parts.denominator);
    bool fraction = false;
    if (parts.separator) {
        if (d.empty()) return refused(13);
        if (part_words(n) + part_words(d) > 2 * capacity_words) return refused(13);
        fraction = !n.empty() && d != "1";
    }
    // The stored parts: a fraction's numerator of exactly 1 takes no word.
    const std::size_t numerator_words = fraction ? part_words(n) : words(n);
    const std::size_t denominator_words = fraction ? words(d) : 0;
    if (numerator_words > capacity_words || denominator_words > capacity_words ||
        numerator_words + denominator_words > capacity_words) {
        return refused(3);
    }
    Reading reading;
    reading.length = static_cast<int>(run.length);
    if (n.empty()) {
        reading.text = "0";
        return reading;
    }
    reading.text = (run.negative ? "-" : "") + n + (fraction ? "/" + d : "");
    return reading;
}

}  // namespace text_model

// Micro-benchmarks of the kit's routines at the calculator's sizes.
//
// Each benchmark builds the context its flow uses (mirsys(400, 10) for the two-operand
// operations, mirsys(5000, 10) for the factorial), makes its numbers from deterministic digit
// strings, then times the one routine. To add one: write a function like those below and
// register it with BENCHMARK.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>

#include "bignum/kit.hpp"

namespace {

using bignum::BigNum;

// `count` decimal digits, the first one `lead` (non-zero), the rest from a fixed-seed generator.
std::string decimal_digits(int count, char lead, unsigned seed) {
    std::minstd_rand generator(seed);
    std::string digits(1, lead);
    while (static_cast<int>(digits.size()) < count) {
        digits += static_cast<char>('0' + generator() % 10);
    }
    return digits;
}

// A number of the current context read from `digits` (at most the 1023 characters of a line).
BigNum number_from_text(const std::string& digits) {
    BigNum x = bignum::mirvar(0);
    bignum::cinstr(x, digits.c_str());
    return x;
}

// A number of the current context built digit by digit: for texts longer than one input line.
BigNum number_from_digits(const std::string& digits) {
    BigNum x = bignum::mirvar(0);
    const int count = static_cast<int>(digits.size());
    for (int p = 1; p <= count; ++p) bignum::putdig(digits[count - p] - '0', x, p);
    return x;
}

// The two-operand flow's context and numbers: two operands and a number for the answer.
struct TwoOperands {
    TwoOperands(const std::string& first_digits, const std::string& second_digits) {
        bignum::mirsys(400, 10);
        first = number_from_text(first_digits);
        second = number_from_text(second_digits);
        answer = bignum::mirvar(0);
    }
    ~TwoOperands() {
        bignum::freenum(first);
        bignum::freenum(second);
        bignum::freenum(answer);
    }
    TwoOperands(const TwoOperands&) = delete;
    TwoOperands& operator=(const TwoOperands&) = delete;

    BigNum first;
    BigNum second;
    BigNum answer;
};

// Reading one 405-digit operand line.
void read_405_digit_line(benchmark::State& state) {
    bignum::mirsys(400, 10);
    const std::string text = decimal_digits(405, '7', 1);
    BigNum x = bignum::mirvar(0);
    for (auto _ : state) bignum::cinstr(x, text.c_str());
    bignum::freenum(x);
}
BENCHMARK(read_405_digit_line);

// Writing a 5002-digit number (the size of 1776!) to a stream.
void write_5002_digits(benchmark::State& state) {
    bignum::mirsys(5000, 10);
    BigNum x = number_from_digits(decimal_digits(5002, '9', 2));
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) bignum::otnum(x, sink);
    std::fclose(sink);
    bignum::freenum(x);
}
BENCHMARK(write_5002_digits);

// 405-digit operands whose sum still fits the context's 405 digits.
void add_405_digits(benchmark::State& state) {
    TwoOperands numbers(decimal_digits(405, '3', 3), decimal_digits(405, '4', 4));
    for (auto _ : state) bignum::add(numbers.first, numbers.second, numbers.answer);
}
BENCHMARK(add_405_digits);

void subtract_405_digits(benchmark::State& state) {
    TwoOperands numbers(decimal_digits(405, '3', 5), decimal_digits(405, '8', 6));
    for (auto _ : state) bignum::subtract(numbers.first, numbers.second, numbers.answer);
}
BENCHMARK(subtract_405_digits);

}  // namespace

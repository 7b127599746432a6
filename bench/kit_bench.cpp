// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Micro-benchmarks of the kit's routines at the calculator's sizes.
//
// Each benchmark builds the context its flow uses (mirsys(400, 10) for the two-operand
// operations, mirsys(5000, 10) for the factorial), makes its numbers from deterministic digit
// strings, then times the one routine. To add one: write a function like those below and
// register it with BENCHMARK.
#include <benchmark/benchmark.h>
#include <gmp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bignum/gmp_bridge_for_tests.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/operand.hpp"
#include "bignum/text.hpp"
#include "bignum/word_kernels_for_tests.hpp"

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
    for (int p = 1; p <= count; ++p) {
        bignum::putdig(digits[static_cast<std::size_t>(count - p)] - '0', x, p);
    }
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

// Two 198-digit factors: 22 + 22 words, the largest equal pair the capacity rule allows.
void multiply_198_by_198_digits(benchmark::State& state) {
    TwoOperands numbers(decimal_digits(198, '5', 7), decimal_digits(198, '6', 8));
    for (auto _ : state) bignum::multiply(numbers.first, numbers.second, numbers.answer);
}
BENCHMARK(multiply_198_by_198_digits);

// divide leaves the remainder in its first operand: each round starts from a fresh copy,
// whose cost (45 words) is included.
void divide_405_by_200_digits(benchmark::State& state) {
    TwoOperands numbers(decimal_digits(405, '8', 9), decimal_digits(200, '3', 10));
    BigNum dividend = number_from_text(decimal_digits(405, '8', 9));
    for (auto _ : state) {
        if (!bignum::copy(dividend, numbers.first)) state.SkipWithError("the copy was refused");
        bignum::divide(numbers.first, numbers.second, numbers.answer);
    }
    bignum::freenum(dividend);
}
BENCHMARK(divide_405_by_200_digits);

void gcd_405_digits(benchmark::State& state) {
    TwoOperands numbers(decimal_digits(405, '9', 11), decimal_digits(405, '2', 12));
    for (auto _ : state) bignum::egcd(numbers.first, numbers.second, numbers.answer);
}
BENCHMARK(gcd_405_digits);

// The factorial flow's work: premult in place by 1776, 1775, ..., 2.
void premult_chain_to_1776_factorial(benchmark::State& state) {
    bignum::mirsys(5000, 10);
    BigNum x = bignum::mirvar(1);
    for (auto _ : state) {
        bignum::set_to_int(1, x);
        for (int k = 1776; k > 1; --k) bignum::premult(x, k, x);
    }
    bignum::freenum(x);
}
BENCHMARK(premult_chain_to_1776_factorial);

// --- The factorial's word kernel beside GMP's mpn_mul_1 ---------------------------------
//
// The factorial multiplies n! by n + 1 for n up to 1775. Each benchmark below takes the value
// n! at a length the chain passes through (100!: 18 words of 10^9, 9 limbs of 2^64; 1000!:
// 286 words, 134 limbs; 1775!: 556 words, 260 limbs) and multiplies it by n + 1, into
// another array: the kit's forms on its words in radix 10^9, mpn_mul_1 on the same value in
// binary. per_word is the time per word (per limb for mpn_mul_1); the whole chains below
// give the sum over every length.

using bignum::kernel::WordKernel;

// n! in GMP.
struct Factorial {
    explicit Factorial(unsigned long n) {
        mpz_init(value);
        mpz_fac_ui(value, n);
    }
    ~Factorial() { mpz_clear(value); }
    Factorial(const Factorial&) = delete;
    Factorial& operator=(const Factorial&) = delete;

    // Its words in radix 10^9, least significant first.
    std::vector<std::uint32_t> decimal_words() const {
        std::vector<char> text(mpz_sizeinbase(value, 10) + 2);
        mpz_get_str(text.data(), 10, value);
        const std::string digits(text.data());
        std::vector<std::uint32_t> words;
        for (auto end = static_cast<long>(digits.size()); end > 0; end -= 9) {
            const long begin = end > 9 ? end - 9 : 0;
            words.push_back(static_cast<std::uint32_t>(std::stoul(digits.substr(
                static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)))));
        }
        return words;
    }

    mpz_t value;
};

void set_per_word(benchmark::State& state, std::size_t words) {
    state.counters["per_word"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(words),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void word_kernel_times_next_factor(benchmark::State& state, WordKernel form) {
    if (!bignum::kernel::word_kernel_available(form)) {
        state.SkipWithError("this processor does not run that form");
        return;
    }
    const auto n = static_cast<unsigned long>(state.range(0));
    const std::vector<std::uint32_t> a = Factorial(n).decimal_words();
    std::vector<std::uint32_t> r(a.size());
    const int length = static_cast<int>(a.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            bignum::kernel::multiply_decimal_words_with(form, a.data(), length, n + 1, r.data()));
        benchmark::ClobberMemory();
    }
    set_per_word(state, a.size());
}
BENCHMARK_CAPTURE(word_kernel_times_next_factor, portable, WordKernel::portable)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(1775);
BENCHMARK_CAPTURE(word_kernel_times_next_factor, avx2, WordKernel::avx2)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(1775);
BENCHMARK_CAPTURE(word_kernel_times_next_factor, avx512, WordKernel::avx512)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(1775);

void mpn_mul_1_times_next_factor(benchmark::State& state) {
    const auto n = static_cast<unsigned long>(state.range(0));
    const Factorial factorial(n);
    const auto limbs = static_cast<mp_size_t>(mpz_size(factorial.value));
    std::vector<mp_limb_t> r(static_cast<std::size_t>(limbs));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            mpn_mul_1(r.data(), mpz_limbs_read(factorial.value), limbs, n + 1));
        benchmark::ClobberMemory();
    }
    set_per_word(state, static_cast<std::size_t>(limbs));
}
BENCHMARK(mpn_mul_1_times_next_factor)->Arg(100)->Arg(1000)->Arg(1775);

// The whole chain 1776 * 1775 * ... * 2 on each form of the kernel, the carry placed above
// the words as premult does, without premult's checks; and GMP's as the floor computes it.
void word_kernel_chain_to_1776_factorial(benchmark::State& state, WordKernel form) {
    if (!bignum::kernel::word_kernel_available(form)) {
        state.SkipWithError("this processor does not run that form");
        return;
    }
    std::vector<std::uint32_t> x(560);
    for (auto _ : state) {
        x[0] = 1;
        int length = 1;
        for (std::uint64_t k = 1776; k > 1; --k) {
            std::uint64_t carry =
                bignum::kernel::multiply_decimal_words_with(form, x.data(), length, k, x.data());
            while (carry != 0) {
                x[static_cast<std::size_t>(length++)] =
                    static_cast<std::uint32_t>(carry % bignum::kernel::decimal_radix);
                carry /= bignum::kernel::decimal_radix;
            }
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(word_kernel_chain_to_1776_factorial, portable, WordKernel::portable);
BENCHMARK_CAPTURE(word_kernel_chain_to_1776_factorial, avx2, WordKernel::avx2);
BENCHMARK_CAPTURE(word_kernel_chain_to_1776_factorial, avx512, WordKernel::avx512);

void mpz_mul_ui_chain_to_1776_factorial(benchmark::State& state) {
    mpz_t x;
    mpz_init(x);
    for (auto _ : state) {
        mpz_set_ui(x, 1);
        for (unsigned long k = 1776; k > 1; --k) mpz_mul_ui(x, x, k);
        benchmark::DoNotOptimize(mpz_limbs_read(x));
    }
    mpz_clear(x);
}
BENCHMARK(mpz_mul_ui_chain_to_1776_factorial);

// Time per unit as a counter: ns_per_character, ns_per_digit or ns_per_word.
benchmark::Counter per_unit(double units) {
    return benchmark::Counter(
        units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The bridge's conversions of a decimal magnitude to GMP and back (one load, one store) at
// the calculator's sizes, per word, up to its largest numbers: 45 words (mirsys(400, 10)) and
// 556 (mirsys(5000, 10)). Every GMP-backed routine pays them; they set basecase_words in
// gmp_bridge.cpp.
void convert_decimal_words(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    bignum::NumberContext* ctx = bignum::mirsys(9 * count, 10);
    // `count` whole words of 10^9, read as every routine reads an operand.
    BigNum x = number_from_digits(decimal_digits(9 * count, '1', 13));
    const bignum::Operand operand(ctx, x, bignum::scratch_first_operand);
    // The words go where a routine's would: into a claimed scratch number.
    bignum::ScratchClaim claim(ctx, bignum::scratch_result);
    const bignum::Output out = claim.output(count);
    for (auto _ : state) {
        benchmark::DoNotOptimize(bignum::kernel::round_trip_magnitude(operand.numerator(), out));
    }
    state.counters["ns_per_word"] = per_unit(count);
    bignum::freenum(x);
}
BENCHMARK(convert_decimal_words)->Arg(22)->Arg(45)->Arg(90)->Arg(556);

// --- Text and conversions per character, digit and word --------------------------------
//
// Each reports its time per unit as a counter (ns_per_character, ns_per_digit, ns_per_word):
// the reader per character of the line, the writer per digit written, and GMP's own
// conversions of a value from and to its decimal digits (mpn_set_str and mpn_get_str, which
// work on digit values 0 to 9), beside the bridge's in convert_decimal_words above.

// cinnum on a stream of one 405-digit line in memory, read again and again (the stream is
// rewound, which costs no system call).
void text_reader_per_character(benchmark::State& state) {
    bignum::mirsys(400, 10);
    std::string line = decimal_digits(405, '7', 1) + "\n";
    std::FILE* stream = fmemopen(line.data(), line.size(), "r");
    BigNum x = bignum::mirvar(0);
    for (auto _ : state) {
        std::rewind(stream);
        bignum::cinnum(x, stream);
    }
    state.counters["ns_per_character"] = per_unit(static_cast<double>(line.size()));
    std::fclose(stream);
    bignum::freenum(x);
}
BENCHMARK(text_reader_per_character);

// otnum of a 405-digit number (the two-operand flow's largest answer) and of 5002 digits
// (1776!), to a stream on /dev/null.
void text_writer_per_digit(benchmark::State& state) {
    const auto digits = static_cast<int>(state.range(0));
    bignum::mirsys(digits, 10);
    BigNum x = number_from_digits(decimal_digits(digits, '9', 2));
    std::FILE* sink = std::fopen("/dev/null", "w");
    for (auto _ : state) bignum::otnum(x, sink);
    state.counters["ns_per_digit"] = per_unit(digits);
    std::fclose(sink);
    bignum::freenum(x);
}
BENCHMARK(text_writer_per_digit)->Arg(405)->Arg(5002);

// GMP's conversions of the same size: 9 * words decimal digit values to limbs
// (mpn_set_str), limbs to digit values (mpn_get_str, which consumes its input), and both.
enum class GmpConversion { from_digits, to_digits, both };

void gmp_decimal_conversion(benchmark::State& state, GmpConversion which) {
    const auto count = static_cast<int>(state.range(0));
    const std::string text = decimal_digits(9 * count, '1', 13);
    std::vector<unsigned char> digits(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        digits[i] = static_cast<unsigned char>(text[i] - '0');
    std::vector<unsigned char> out(digits.size() + 1);
    std::vector<mp_limb_t> limbs(digits.size() / 19 + 2);
    std::vector<mp_limb_t> copy(limbs.size() + 1);
    const mp_size_t size = mpn_set_str(limbs.data(), digits.data(), digits.size(), 10);
    for (auto _ : state) {
        if (which != GmpConversion::to_digits) {
            benchmark::DoNotOptimize(mpn_set_str(limbs.data(), digits.data(), digits.size(), 10));
        }
        if (which != GmpConversion::from_digits) {
            std::copy_n(limbs.data(), size, copy.data());  // mpn_get_str overwrites its input
            benchmark::DoNotOptimize(mpn_get_str(out.data(), 10, copy.data(), size));
        }
    }
    state.counters["ns_per_word"] = per_unit(count);
}
BENCHMARK_CAPTURE(gmp_decimal_conversion, set_str, GmpConversion::from_digits)
    ->Arg(22)
    ->Arg(45)
    ->Arg(90);
BENCHMARK_CAPTURE(gmp_decimal_conversion, get_str, GmpConversion::to_digits)
    ->Arg(22)
    ->Arg(45)
    ->Arg(90);
BENCHMARK_CAPTURE(gmp_decimal_conversion, set_str_and_get_str, GmpConversion::both)
    ->Arg(22)
    ->Arg(45)
    ->Arg(90);

// A 405-digit prime (two strong rounds) and a 405-digit composite with no factor below 1000
// (the first round rejects it).
const char* const prime_405_digits =
    "743972193713589964496434047179161417479227255151577309705803675411341056207833280021109001"
    "626335303285812579256788009421150691700013561867418673269561239322370189055812462590743088"
    "642826089554796581558932476262079372947396793736428457920023173170219188976923831900170630"
    "885529566596459154198102346440894592197732017458927009176330683324642331033280461935924173"
    "046645492433743887570612715592036728359010409";
const char* const composite_405_digits =
    "296823772758098009921843974265750273538710666194980929424141232479492949317035747520002232"
    "926955858631275178586559179452047301045609610852523398325432007634163626938158320657889957"
    "511780898737910936921251286097033995045447515638790326533711099873784515065323139661089642"
    "055222607235386299443534433475745765018329412427894368468737085083206618770591551346285825"
    "322543483041683987684663206204593433161331059";

void isprime_405_digits(benchmark::State& state, const char* digits) {
    bignum::mirsys(400, 10);
    BigNum x = number_from_text(digits);
    for (auto _ : state) benchmark::DoNotOptimize(bignum::isprime(x));
    bignum::freenum(x);
}
BENCHMARK_CAPTURE(isprime_405_digits, prime, prime_405_digits);
BENCHMARK_CAPTURE(isprime_405_digits, composite, composite_405_digits);

}  // namespace

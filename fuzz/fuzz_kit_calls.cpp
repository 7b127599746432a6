// Fuzz target: short programs of kit calls over a handful of numbers, as a new user of the
// kit's own headers would write them, held against GMP.
//
// The input is read as a program (see Program below): mirsys with sizes and bases from the
// kit's whole range, mirvar, freenum, cinstr and instr (also with overflow checking off, as
// cinstr calls it) with any text, add, subtract, multiply, divide, egcd, premult, subdiv,
// gprime, isprime and otstr, on six numbers that live across the contexts the program makes.
// Each program starts with two of them made under a small context and four under the
// calculator's start-up context, the current one, holding 0, -1, 1, 2^31 - 1, -2^31 and 0. Every call runs with errors_as_codes on,
// and the recorded error is cleared after it. For every call the target works out with GMP
// what the kit must answer:
//   - an accepted call: each result's value, the representation rule (words below the word
//     base, no leading zero word, zero without sign, the storage words up to the number's
//     room zero) and the value returned;
//   - a refused call: the error number, and every number passed left as it was, bit for bit,
//     up to its room;
//   - either way: the numbers not passed unchanged, the context as every call must leave it
//     (the same context current, trace depth 0, overflow checking on, the digit base and word
//     base of the context, every scratch number at zero).
// A number keeps the room of the context it was made under (the capacity_words of that
// context). A result that does not fit the room of the number it goes into is refused with
// error 3, the number unchanged, even where it fits the current context's capacity; a result
// that fits works in either direction.
//
// The programs run in a forked child, because contexts are never released (every mirsys
// keeps its record, buffers and scratch block to the end of the process) and because some
// errors end the process in either error mode (mirsys refusing a base or a capacity). A fork
// per input costs more than most programs (some 7 ms of CPU for the fork and exit of a
// sanitized process), so one child runs input after input, each from a start-up context of
// its own and with the numbers of the last one released, until the contexts it has kept
// reach a bound or a report ends it; the next input then starts a new child. The parent
// hands each input over in shared memory, and the child hands back its coverage counters
// (zeroed before each input) the same way. A finding stops the child with a trap (or a
// sanitizer report), and the parent then traps too: the input alone reproduces it in a new
// child, which starts from the same state.
//
// For measurements, FUZZ_KIT_CALLS_LEAVE_OUT (a comma-separated list, read once at start)
// leaves out calls of a class:
//   small-room     calls that write into a number whose room is below what the call may
//                  write: the current capacity, twice that for instr with overflow
//                  checking off;
//   large-operand  calls with an operand of more words than the current capacity;
//   isprime        isprime calls.
#include <gmp.h>
#include <gmpxx.h>
#include <sanitizer/common_interface_defs.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "coverage_counters.hpp"

namespace {

using namespace bignum;

constexpr unsigned child_time_limit_seconds = 10;
constexpr int slot_count = 6;
constexpr int most_calls = 64;      // calls run per input; the rest of the input is ignored
constexpr int most_contexts = 4;    // contexts a program may build after the start-up one
constexpr int most_words = 4096;    // larger operands are left out of the arithmetic
constexpr int most_prime_bits = 2048;  // larger operands are left out of isprime
constexpr std::uint64_t radix_2_32 = std::uint64_t{1} << 32;

// --- The parent and the child ---------------------------------------------------------------

std::span<std::uint8_t> counters;
std::uint8_t* shared_counters = nullptr;

bool leave_out_small_room = false;
bool leave_out_large_operand = false;
bool leave_out_isprime = false;

int call_number = 0;          // the call being checked, for the failure message
int expected_exit_error = 0;  // the error whose report may end the child now
int report_output = -1;       // the child's standard output, read back at an expected exit

// Shared by the parent and its child: the input, and how the child ended.
constexpr std::size_t most_input_bytes = 65536;  // a program of most_calls calls reads fewer
struct SharedState {
    std::size_t size;
    bool ended_by_expected_report;
    std::uint8_t data[most_input_bytes];
};
SharedState* shared = nullptr;

const char* call_name = "";   // its routine

[[noreturn]] void fail(const char* what, int value = -1) {
    std::fprintf(stderr, "fuzz_kit_calls: call %d (%s): %s", call_number, call_name, what);
    if (value >= 0) std::fprintf(stderr, " (%d)", value);
    std::fprintf(stderr, "\n");
    std::fflush(stderr);
    __builtin_trap();
}

void check(bool holds, const char* what) {
    if (!holds) fail(what);
}

const char* error_message(int error) {
    switch (error) {
        case error_illegal_base: return "Illegal number base\n";
        case error_numbers_too_big: return "Numbers too big\n";
        default: return nullptr;
    }
}

// Runs in the child when a report ends it, before the handlers inherited from the parent:
// the report must be the one expected now, with exit status 0.
void finish_child(int status, void*) {
    std::fflush(nullptr);
    const char* message = error_message(expected_exit_error);
    if (message == nullptr) {
        std::fprintf(stderr, "fuzz_kit_calls: call %d: the process ended, status %d\n",
                     call_number, status);
        _exit(100);
    }
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    for (off_t at = 0; (n = pread(report_output, buffer, sizeof buffer, at)) > 0; at += n) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    if (status != 0 || output.find(message) == std::string::npos) {
        std::fprintf(stderr, "fuzz_kit_calls: call %d: not the report of error %d\n",
                     call_number, expected_exit_error);
        _exit(101);
    }
    if (shared_counters != nullptr) {
        std::memcpy(shared_counters, counters.data(), counters.size());
    }
    shared->ended_by_expected_report = true;
    _exit(0);
}

// --- Values ---------------------------------------------------------------------------------

// A number's value: an integer, or an unreduced fraction numerator / denominator.
struct Value {
    mpz_class numerator;
    mpz_class denominator;  // 0 for an integer
    bool is_fraction() const { return denominator != 0; }
};

mpz_class power(std::uint64_t radix, int exponent) {
    mpz_class result;
    mpz_ui_pow_ui(result.get_mpz_t(), static_cast<unsigned long>(radix),
                  static_cast<unsigned long>(exponent));
    return result;
}

// The magnitude held in `length` words of `radix`, least significant first.
mpz_class words_value(const std::uint32_t* words, int length, std::uint64_t radix) {
    mpz_class value;
    if (radix == radix_2_32) {
        mpz_import(value.get_mpz_t(), static_cast<std::size_t>(length), -1, sizeof(std::uint32_t),
                   0, 0, words);
    } else if (length <= 32) {
        for (int i = length - 1; i >= 0; --i) {
            value *= static_cast<unsigned long>(radix);
            value += static_cast<unsigned long>(words[i]);
        }
    } else {
        const int half = length / 2;
        value = words_value(words + half, length - half, radix) * power(radix, half) +
                words_value(words, half, radix);
    }
    return value;
}

// The number of words of `radix` that |v| needs.
int words_in_radix(const mpz_class& v, std::uint64_t radix) {
    if (v == 0) return 0;
    const mpz_class magnitude = abs(v);
    const std::size_t bits = mpz_sizeinbase(magnitude.get_mpz_t(), 2);
    if (radix == radix_2_32) return static_cast<int>((bits + 31) / 32);
    int n = std::max(1, static_cast<int>(static_cast<double>(bits - 1) / std::log2(radix)));
    while (power(radix, n) <= magnitude) ++n;
    while (n > 1 && power(radix, n - 1) > magnitude) --n;
    return n;
}

// --- The numbers ----------------------------------------------------------------------------

struct Slot {
    BigNum number = nullptr;
    int room = 0;  // capacity_words of the context it was made under
};

Slot slots[slot_count];

NumberContext* ctx() {
    return current_context();
}

std::uint64_t radix() {
    return word_radix(ctx());
}

// The value of a number under the current word base; false when its words are not words of
// that base (a number made under a context of a larger word base).
bool value_of(const Slot& slot, Value* value) {
    const BigNumBlock* x = slot.number;
    const int numerator_words = numerator_length(x);
    const int denominator_words = denominator_length(x);
    if (numerator_words + denominator_words > slot.room) return false;
    const std::uint64_t r = radix();
    for (int i = 0; i < numerator_words + denominator_words; ++i) {
        if (x->magnitude[i] >= r) return false;
    }
    value->numerator = words_value(x->magnitude, numerator_words, r);
    value->denominator = 0;
    if (denominator_words != 0) {
        if (numerator_words == 0) value->numerator = 1;
        value->denominator = words_value(x->magnitude + numerator_words, denominator_words, r);
    }
    if (is_negative(x)) value->numerator = -value->numerator;
    return true;
}

// Header and every storage word of a number's room.
std::vector<std::uint32_t> snapshot(const Slot& slot) {
    std::vector<std::uint32_t> words(slot.number->magnitude, slot.number->magnitude + slot.room);
    words.push_back(slot.number->header);
    return words;
}

// Header and the words in use only: the numbers a call is not given.
std::vector<std::uint32_t> light_snapshot(const Slot& slot) {
    const int used = std::min(words_in_use(slot.number), slot.room);
    std::vector<std::uint32_t> words(slot.number->magnitude, slot.number->magnitude + used);
    words.push_back(slot.number->header);
    return words;
}

// The representation rule and the value of a result.
void check_result(const Slot& slot, const Value& expected) {
    const BigNumBlock* x = slot.number;
    const int numerator_words = numerator_length(x);
    const int denominator_words = denominator_length(x);
    const int used = numerator_words + denominator_words;
    check(used <= slot.room, "a result is longer than the room of its number");
    const std::uint64_t r = radix();
    for (int i = 0; i < used; ++i) check(x->magnitude[i] < r, "a word is not below the word base");
    for (int i = used; i < slot.room; ++i) {
        check(x->magnitude[i] == 0, "a storage word beyond the words in use is not zero");
    }
    if (x->header == sign_bit) fail("a negative zero");
    if (denominator_words == 0) {
        check(numerator_words == 0 || x->magnitude[numerator_words - 1] != 0,
              "a leading zero word");
    } else {
        check(numerator_words == 0 || !(numerator_words == 1 && x->magnitude[0] == 1),
              "a fraction's numerator 1 is stored with words");
        check(numerator_words == 0 || x->magnitude[numerator_words - 1] != 0,
              "a leading zero word in a numerator");
        check(x->magnitude[used - 1] != 0, "a leading zero word in a denominator");
        check(!(denominator_words == 1 && x->magnitude[numerator_words] == 1),
              "a fraction with denominator 1");
    }
    Value value;
    check(value_of(slot, &value), "a result is not readable");
    check(value.is_fraction() == expected.is_fraction(), "an integer and a fraction differ");
    check(value.numerator == expected.numerator, "a result differs from GMP's");
    check(value.denominator == expected.denominator, "a denominator differs from GMP's");
}

Value integer(const mpz_class& v) {
    return Value{v, 0};
}

// --- What a call may answer, and the check of what it answered ------------------------------

struct Outcome {
    bool accept = false;   // the call may be accepted
    unsigned errors = 0;   // bit n: the call may be refused with error n
};

Outcome accepted() {
    return Outcome{true, 0};
}
Outcome refused(int error) {
    return Outcome{false, 1u << error};
}
// Accepted or refused with error 3: where the kit's documented rules leave the choice.
Outcome accepted_or_overflow() {
    return Outcome{true, 1u << error_overflow};
}

// The context after a call: the one current before it, as every call leaves it; the scratch
// numbers are at zero between calls.
void check_context(NumberContext* expected_context, std::uint32_t digit_base) {
    NumberContext* c = ctx();
    check(c == expected_context, "another context is current");
    check(c->trace_depth == 0, "trace_depth is not 0 after a call");
    check(c->overflow_check, "overflow_check is off after a call");
    check(c->digit_base == digit_base, "the digit base is not the context's after a call");
    check(c->errors_as_codes, "errors_as_codes is off after a call");
    for (int i = 0; i < scratch_count; ++i) {
        check(c->scratch[i]->header == 0, "a scratch number is not zero after a call");
    }
}

// Runs `call` on the numbers `given` (slot indexes, the same one maybe more than once) and
// checks the error against `expected`, the numbers given after a refusal, the others always
// and the context. Returns whether the call was accepted; the recorded error is cleared.
template <typename Call>
bool run_call(std::initializer_list<int> given, Outcome expected, Call call) {
    NumberContext* c = ctx();
    const std::uint32_t digit_base = c->digit_base;
    std::vector<std::uint32_t> before[slot_count];
    bool is_given[slot_count] = {};
    for (const int i : given) is_given[i] = true;
    for (int i = 0; i < slot_count; ++i) {
        if (slots[i].number == nullptr) continue;
        before[i] = is_given[i] ? snapshot(slots[i]) : light_snapshot(slots[i]);
    }
    check(c->error_code == 0, "an error is recorded before a call");
    call();
    check_context(c, digit_base);
    const int error = c->error_code;
    c->error_code = 0;
    if (error == 0) {
        if (!expected.accept) fail("the call is accepted where it must be refused, error mask",
                                   static_cast<int>(expected.errors));
    } else if (error < 0 || error >= 32 || (expected.errors & (1u << error)) == 0) {
        fail(expected.accept ? "the call is refused where it must be accepted, error"
                             : "the call is refused with another error",
             error);
    }
    for (int i = 0; i < slot_count; ++i) {
        if (slots[i].number == nullptr) continue;
        if (is_given[i] && error == 0) continue;
        const auto now = is_given[i] ? snapshot(slots[i]) : light_snapshot(slots[i]);
        check(now == before[i], is_given[i] ? "a refused call changed a number it was given"
                                            : "a call changed a number it was not given");
    }
    return error == 0;
}

// --- The text form --------------------------------------------------------------------------

// digit_base's own text: the characters of the digit values.
char digit_character(std::uint32_t value) {
    if (value < 10) return static_cast<char>('0' + value);
    if (value < 36) return static_cast<char>('A' + (value - 10));
    return static_cast<char>('a' + (value - 36));
}

int digit_value(unsigned char c, std::uint32_t base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'A' && c <= 'Z') value = c - 'A' + 10;
    if (c >= 'a' && c <= 'z') value = base <= 16 ? c - 'a' + 10 : c - 'a' + 36;
    return value >= 0 && static_cast<std::uint32_t>(value) < base ? value : -1;
}

// The word base and digits per word that set_digit_base gives `base`.
struct DigitBase {
    std::uint32_t word_base;
    int digits_per_word;
};
DigitBase digit_base_of(std::uint32_t base) {
    for (int bits = 1; bits <= 16; bits *= 2) {
        if (base == (std::uint32_t{1} << bits)) return {0, 32 / bits};
    }
    DigitBase result{base, 1};
    if (base <= 1) return result;
    for (std::uint32_t t = 0x80000000u / base; t >= base; t /= base) {
        result.word_base *= base;
        ++result.digits_per_word;
    }
    return result;
}

std::uint64_t radix_of(std::uint32_t word_base) {
    return word_base == 0 ? radix_2_32 : word_base;
}

struct Reading {
    int error = 0;
    Value value;
    int length = 0;
};

// What instr gives for `text` in digit base `base`: putdig's limit of `word_limit` words of
// that base, and fpack's test with overflow checking `checking` at capacity `capacity`.
Reading read_text(const std::string& text, std::uint32_t base, int word_limit, int capacity,
                  bool checking) {
    Reading reading;
    const char* line = text.c_str();
    const int line_length = static_cast<int>(std::strcspn(line, "\n"));
    if (line_length >= 1023) {  // the 1024th character stored, the newline or NUL included
        reading.error = error_io_buffer_overflow;
        return reading;
    }
    const DigitBase digits = digit_base_of(base);
    const std::uint64_t r = radix_of(digits.word_base);
    int end = line_length;
    if (end > 0 && line[end - 1] == '/') --end;
    int start = 0;
    while (start < end && line[start] == ' ') ++start;
    bool negative = false;
    if (start < end && line[start] == '-') {
        negative = true;
        ++start;
    }
    if (start < end && line[start] == '+') ++start;

    mpz_class numerator = 0;
    mpz_class denominator = 0;
    mpz_class weight = 1;
    int placed = 0;
    char separator = 0;
    for (int i = end - 1; i >= start; --i) {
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
            if (placed / digits.digits_per_word >= word_limit) {
                reading.error = error_overflow;
                return reading;
            }
            denominator = weight;
            continue;
        }
        const int value = digit_value(c, base);
        if (value < 0) {
            reading.error = error_input_format;
            return reading;
        }
        if (placed / digits.digits_per_word >= word_limit) {
            reading.error = error_overflow;
            return reading;
        }
        ++placed;
        numerator += weight * value;
        weight *= base;
    }
    if (negative) numerator = -numerator;
    reading.value = integer(numerator);
    if (separator != 0) {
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
    reading.length = end;
    return reading;
}

// The words a value takes in `radix`: an implied numerator 1 takes none.
int value_words(const Value& v, std::uint64_t r) {
    if (!v.is_fraction()) return words_in_radix(v.numerator, r);
    const int numerator = abs(v.numerator) == 1 ? 0 : words_in_radix(v.numerator, r);
    return numerator + words_in_radix(v.denominator, r);
}

// The digits of `magnitude` in `base`, most significant first; false when more than `most`.
bool append_digits(std::string* out, const mpz_class& magnitude, std::uint32_t base, int most) {
    if (mpz_sizeinbase(magnitude.get_mpz_t(), 2) > static_cast<std::size_t>(8 * most + 64)) {
        return false;
    }
    std::string digits;
    mpz_class rest = magnitude;
    while (rest != 0) {
        if (static_cast<int>(digits.size()) > most) return false;
        const unsigned long digit = mpz_tdiv_q_ui(rest.get_mpz_t(), rest.get_mpz_t(), base);
        digits.push_back(digit_character(static_cast<std::uint32_t>(digit)));
    }
    out->append(digits.rbegin(), digits.rend());
    return true;
}

// --- The documented primality verdict -------------------------------------------------------

const std::vector<int>& primes_below_1000() {
    static const std::vector<int> primes = [] {
        std::vector<int> found;
        for (int n = 2; n < 1000; ++n) {
            bool prime = true;
            for (const int p : found) prime = prime && n % p != 0;
            if (prime) found.push_back(n);
        }
        return found;
    }();
    return primes;
}

// isprime's decision for an integer x >= 2: trial division by the primes below 1000, then
// strong probable-prime rounds to the bases 3, 5, 7, ... (used only where GMP's own test
// disagrees with the kit, that is for a strong pseudoprime to those bases).
int documented_verdict(const mpz_class& x) {
    const std::vector<int>& primes = primes_below_1000();
    for (const int p : primes) {
        const mpz_class q = x / p;
        if (x % p == 0) return q == 1 ? 1 : 0;
        if (q <= p) return 1;
    }
    const mpz_class x_minus_1 = x - 1;
    mpz_class d = x_minus_1;
    int s = 0;
    while (mpz_even_p(d.get_mpz_t())) {
        d /= 2;
        ++s;
    }
    const int bits = static_cast<int>(mpz_sizeinbase(x.get_mpz_t(), 2));
    const int rounds = std::clamp(bits > 220 ? 2 + 60 / (bits - 210) : 6, 0, 167);
    for (int n = 1; n <= rounds; ++n) {
        mpz_class y;
        const mpz_class base = primes[static_cast<std::size_t>(n)];
        mpz_powm(y.get_mpz_t(), base.get_mpz_t(), d.get_mpz_t(), x.get_mpz_t());
        if (y == 1 || y == x_minus_1) continue;
        for (int j = 1;; ++j) {
            if (j == s) return 0;
            y = y * y % x;
            if (y == x_minus_1) break;
            if (y == 1) return 0;
        }
    }
    return 1;
}

// --- The program ----------------------------------------------------------------------------

// The input, read as a program: one byte for the call (modulo the number of calls), then its
// arguments. A number is one byte (modulo 6). An integer is one byte b: b - 64 when b is
// below 128, else the next 4 bytes (little endian). A text is one byte n: below 240, the next
// n bytes; from 240 on, a run of one character (the next byte) repeated (the next 2 bytes,
// modulo 1200) times, and then n' (the next byte) bytes after the run (n even) or before it
// (n odd). The input ending supplies zero bytes to the call in progress and ends the program.
// The calls' arguments, in this order: mirsys: a size (one byte below 224: one of 16 sizes,
// else 2 more bytes: a 16-bit size) and a base (one byte below 224: one of 16 bases, else
// 4 more bytes); mirvar: number, integer; freenum, isprime, otstr: number; cinstr, instr:
// number, text; add, subtract, multiply, divide, egcd: x, y, z; premult, subdiv: x,
// integer, z; gprime: integer (modulo 100000).
class Program {
  public:
    Program(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool more() const { return at_ < size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int number() { return byte() % slot_count; }
    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w |= std::uint32_t{byte()} << (8 * i);
        return w;
    }
    std::uint16_t half_word() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }
    std::int32_t integer() {
        const std::uint8_t b = byte();
        return b < 128 ? b - 64 : static_cast<std::int32_t>(word());
    }
    std::string text() {
        const std::uint8_t head = byte();
        if (head < 240) return literal(head);
        const auto c = static_cast<char>(byte());
        const int count = half_word() % 1200;
        const std::string rest = literal(byte());
        const std::string run(static_cast<std::size_t>(count), c);
        return head % 2 == 0 ? run + rest : rest + run;
    }

  private:
    std::string literal(std::size_t length) {
        length = std::min(length, size_ - at_);
        std::string s(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return s;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

enum Call : int {
    call_mirsys,
    call_mirvar,
    call_freenum,
    call_cinstr,
    call_instr,
    call_instr_unchecked,
    call_add,
    call_subtract,
    call_multiply,
    call_divide,
    call_egcd,
    call_premult,
    call_subdiv,
    call_gprime,
    call_isprime,
    call_otstr,
    call_kinds
};

int contexts_built = 0;

// The bytes of context storage a child keeps before it ends and a new one takes over.
constexpr std::int64_t most_kept_context_bytes = std::int64_t{256} << 20;
std::int64_t kept_context_bytes = 0;

// Counts the storage of the context just built, which the kit keeps to the end.
void count_kept_context() {
    const NumberContext* c = ctx();
    kept_context_bytes += std::int64_t{c->bytes_per_number} * scratch_slot_count +
                          c->io_buffer_size + std::int64_t{sizeof(NumberContext)};
}

// The numbers a call reads: each made, with words of the current base, and not beyond the
// bounds of this target (nor beyond the capacity, under large-operand). Their values go to
// `values`.
bool readable(std::initializer_list<int> numbers, Value* values) {
    for (const int i : numbers) {
        const Slot& slot = slots[i];
        if (slot.number == nullptr || !value_of(slot, values++)) return false;
        if (words_in_use(slot.number) > most_words) return false;
        if (leave_out_large_operand && words_in_use(slot.number) > ctx()->capacity_words) {
            return false;
        }
    }
    return true;
}

// A number a call writes: made, and under small-room not smaller than what the call may
// write (the capacity, or `limit` words).
bool writable(int i, int limit = 0) {
    if (slots[i].number == nullptr) return false;
    return !(leave_out_small_room && slots[i].room < std::max(limit, ctx()->capacity_words));
}

// Whether a result of `words` words fits number i: the capacity and the number's room.
bool fits(int i, int words) {
    return words <= ctx()->capacity_words && words <= slots[i].room;
}

void run_mirsys(Program& program) {
    static constexpr std::int32_t sizes[16] = {150, 400, 5000, 0,   1,  9,   10,     19,
                                               20,  40,  100,  -4, -8, -64, 294903, 294904};
    static constexpr std::uint32_t bases[16] = {
        10, 0x80000000u, 2, 3, 7, 16, 36, 60, 256, 65536, 46341, 1000000000, 0, 1, 0x80000001u, 5};
    const std::uint8_t size_choice = program.byte();
    const std::int32_t digits = size_choice < 224
                                    ? sizes[size_choice % 16]
                                    : static_cast<std::int16_t>(program.half_word());
    const std::uint8_t base_choice = program.byte();
    const std::uint32_t base = base_choice < 224 ? bases[base_choice % 16] : program.word();
    if (contexts_built == most_contexts) return;
    ++contexts_built;

    if (base == 1 || base > 0x80000000u) {
        expected_exit_error = error_illegal_base;
        mirsys(digits, base);
        fail("mirsys returned after refusing a base");
    }
    const DigitBase digit_base = digit_base_of(base);
    int bits = 32;
    if (digit_base.word_base != 0) {
        bits = 0;
        for (std::uint32_t w = digit_base.word_base; w > 1; w /= 2) ++bits;
    }
    std::int64_t capacity = digits > 0
                                ? (std::int64_t{digits} - 1) / digit_base.digits_per_word + 1
                                : (bits - 8 * std::int64_t{digits} - 1) / bits;
    capacity = std::max<std::int64_t>(capacity, 2);
    const bool too_big = 2 * capacity + 1 > 65535;
    // Digit bases from 61 to 256 have no text form of their own: mirsys may refuse them.
    if (base > 60 && base <= 256) expected_exit_error = error_illegal_base;
    if (too_big) expected_exit_error = error_numbers_too_big;
    NumberContext* made = mirsys(digits, base);
    check(!too_big, "mirsys returned after refusing a capacity");
    expected_exit_error = 0;
    check(made != nullptr && made == current_context(), "mirsys made no current context");
    check(made->word_base == digit_base.word_base && made->digit_base == base &&
              made->digits_per_word == digit_base.digits_per_word,
          "mirsys set another word base");
    check(made->bits_per_word == bits, "mirsys set other bits per word");
    check(made->capacity_words == capacity, "mirsys set another capacity");
    check(made->active && made->overflow_check && made->error_code == 0 &&
              made->trace_depth == 0 && made->io_base == 10 && made->small_primes == nullptr,
          "mirsys left another starting state");
    made->errors_as_codes = true;
    count_kept_context();
}

void run_mirvar(Program& program) {
    const int z = program.number();
    const std::int32_t initial = program.integer();
    freenum(slots[z].number);
    slots[z] = Slot{};
    BigNum made = nullptr;
    run_call({}, accepted(), [&] { made = mirvar(initial); });
    check(made != nullptr, "mirvar made no number");
    slots[z] = Slot{made, ctx()->capacity_words};
    check_result(slots[z], integer(initial));
}

enum class Reader { cinstr, instr, instr_unchecked };

void run_text(Program& program, Reader reader) {
    const int z = program.number();
    const std::string text = program.text();
    NumberContext* c = ctx();
    // The words the reader may parse: twice the capacity with overflow checking off.
    const int word_limit = reader == Reader::instr ? c->capacity_words : 2 * c->capacity_words;
    if (!writable(z, word_limit)) return;
    const bool converting = reader == Reader::cinstr;
    Reading reading;
    if (converting) {
        // cinstr: the digits of io_base with overflow checking off, then the capacity test
        // of the parts, then the conversion into the context's word base.
        reading = read_text(text, c->io_base, 2 * c->capacity_words, c->capacity_words, false);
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
    } else if (c->digit_base == 0 || c->digit_base > 256) {
        reading.error = error_base_too_big;
    } else {
        reading = read_text(text, c->digit_base, word_limit, c->capacity_words,
                            reader == Reader::instr);
    }
    Outcome outcome = reading.error == 0 ? accepted() : refused(reading.error);
    if (reading.error == 0 && value_words(reading.value, radix()) > slots[z].room) {
        // Beyond the number's room only: refused as a result beyond capacity is (a fraction
        // may be refused by fpack's own test of the room).
        outcome = refused(error_overflow);
        if (reading.value.is_fraction()) outcome.errors |= 1u << error_fraction_overflow;
    } else if (reading.error != 0 && slots[z].room < word_limit) {
        outcome.errors |= 1u << error_overflow;  // a reader bounded by the room may stop first
    }
    if (!converting && c->digit_base > 60 && c->digit_base <= 256) {
        // The text form has characters for digit values up to 59 only: the reader may
        // refuse the larger digit bases as it refuses those above 256.
        outcome.errors |= 1u << error_base_too_big;
    }
    int length = -1;
    const bool ok = run_call({z}, outcome, [&] {
        if (converting) {
            length = cinstr(slots[z].number, text.c_str());
        } else {
            c->overflow_check = reader == Reader::instr;
            length = instr(slots[z].number, text.c_str());
            c->overflow_check = true;
        }
    });
    check(length == (ok ? reading.length : 0), "the reader returned another length");
    if (ok) check_result(slots[z], reading.value);
}

// add and subtract: z = x + y or x - y.
void run_add(Program& program, bool subtracting) {
    const int x = program.number();
    const int y = program.number();
    const int z = program.number();
    Value v[2];
    if (!readable({x, y}, v) || !writable(z)) return;
    Outcome outcome = accepted();
    mpz_class sum;
    if (v[0].is_fraction() || v[1].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else {
        sum = v[0].numerator + (subtracting ? -v[1].numerator : v[1].numerator);
        if (!fits(z, words_in_radix(sum, radix()))) outcome = refused(error_overflow);
    }
    const bool ok = run_call({x, y, z}, outcome, [&] {
        if (subtracting) {
            subtract(slots[x].number, slots[y].number, slots[z].number);
        } else {
            add(slots[x].number, slots[y].number, slots[z].number);
        }
    });
    if (ok) check_result(slots[z], integer(sum));
}

void run_multiply(Program& program) {
    const int x = program.number();
    const int y = program.number();
    const int z = program.number();
    Value v[2];
    if (!readable({x, y}, v) || !writable(z)) return;
    Outcome outcome = accepted();
    const mpz_class product = v[0].numerator * v[1].numerator;
    if (v[0].numerator == 0 || v[1].numerator == 0) {
        // 0 * y = x * 0 = 0, whatever the other operand holds
    } else if (v[0].is_fraction() || v[1].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else {
        const int operand_words = numerator_length(slots[x].number) + numerator_length(slots[y].number);
        if (operand_words > ctx()->capacity_words ||
            words_in_radix(product, radix()) > slots[z].room) {
            outcome = refused(error_overflow);
        } else if (operand_words > slots[z].room) {
            // The capacity's test of the operands' words may stand for the room's as well.
            outcome = accepted_or_overflow();
        }
    }
    const bool ok = run_call({x, y, z}, outcome, [&] {
        multiply(slots[x].number, slots[y].number, slots[z].number);
    });
    if (ok) check_result(slots[z], integer(product));
}

// divide(x, y, z): z = trunc(x / y), x = the remainder (or the quotient when z is x).
void run_divide(Program& program) {
    const int x = program.number();
    const int y = program.number();
    const int z = program.number();
    Value v[2];
    if (!readable({x, y}, v) || !writable(x) || !writable(z)) return;
    Outcome outcome = accepted();
    mpz_class quotient;
    mpz_class remainder;
    if (x == y) {
        outcome = refused(error_illegal_parameter);
    } else if (v[0].is_fraction() || v[1].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else if (v[1].numerator == 0) {
        outcome = refused(error_division_by_zero);
    } else {
        mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), v[0].numerator.get_mpz_t(),
                    v[1].numerator.get_mpz_t());
        const int quotient_words = words_in_radix(quotient, radix());
        const int remainder_words = z == x ? 0 : words_in_radix(remainder, radix());
        if (quotient_words > slots[z].room) {
            outcome = refused(error_overflow);
        } else if (quotient_words > ctx()->capacity_words ||
                   remainder_words > ctx()->capacity_words) {
            outcome = accepted_or_overflow();  // divide has no capacity test of its own
        }
    }
    const bool ok = run_call({x, y, z}, outcome, [&] {
        divide(slots[x].number, slots[y].number, slots[z].number);
    });
    if (!ok) return;
    if (z != x) check_result(slots[x], integer(remainder));
    check_result(slots[z], integer(quotient));
}

void run_egcd(Program& program) {
    const int x = program.number();
    const int y = program.number();
    const int z = program.number();
    Value v[2];
    if (!readable({x, y}, v) || !writable(z)) return;
    Outcome outcome = accepted();
    Value gcd;
    int words = 0;
    if (v[1].numerator == 0 && !v[1].is_fraction()) {
        // gcd(x, 0) = |x|, a fraction included
        gcd = v[0];
        gcd.numerator = abs(gcd.numerator);
        words = words_in_use(slots[x].number);
    } else if (v[0].is_fraction() || v[1].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else {
        mpz_gcd(gcd.numerator.get_mpz_t(), v[0].numerator.get_mpz_t(), v[1].numerator.get_mpz_t());
        words = words_in_radix(gcd.numerator, radix());
    }
    if (outcome.accept && words > slots[z].room) {
        outcome = refused(error_overflow);
    } else if (outcome.accept && words > ctx()->capacity_words) {
        outcome = accepted_or_overflow();  // egcd has no capacity test of its own
    }
    int returned = -1;
    const bool ok = run_call({x, y, z}, outcome, [&] {
        returned = egcd(slots[x].number, slots[y].number, slots[z].number);
    });
    check(returned == (ok ? words : 0), "egcd returned another word count");
    if (ok) check_result(slots[z], gcd);
}

void run_premult(Program& program) {
    const int x = program.number();
    const std::int32_t k = program.integer();
    const int z = program.number();
    Value v[1];
    if (!readable({x}, v) || !writable(z)) return;
    Outcome outcome = accepted();
    const mpz_class product = v[0].numerator * k;
    if (v[0].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else if (product != 0 && (numerator_length(slots[x].number) > ctx()->capacity_words ||
                                !fits(z, words_in_radix(product, radix())))) {
        outcome = refused(error_overflow);
    }
    const bool ok = run_call({x, z}, outcome, [&] { premult(slots[x].number, k, slots[z].number); });
    if (ok) check_result(slots[z], integer(product));
}

void run_subdiv(Program& program) {
    const int x = program.number();
    const std::int32_t n = program.integer();
    const int z = program.number();
    Value v[1];
    if (!readable({x}, v) || !writable(z)) return;
    Outcome outcome = accepted();
    mpz_class quotient;
    mpz_class remainder;
    if (v[0].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else if (n == 0) {
        outcome = refused(error_division_by_zero);
    } else {
        const mpz_class divisor = n;
        mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), v[0].numerator.get_mpz_t(),
                    divisor.get_mpz_t());
        const int words = words_in_radix(quotient, radix());
        if (words > slots[z].room) {
            outcome = refused(error_overflow);
        } else if (words > ctx()->capacity_words) {
            outcome = accepted_or_overflow();  // subdiv has no capacity test of its own
        }
    }
    std::int32_t returned = -1;
    const bool ok = run_call({x, z}, outcome, [&] { returned = subdiv(slots[x].number, n, slots[z].number); });
    check(returned == (ok ? remainder.get_si() : 0), "subdiv returned another remainder");
    if (ok) check_result(slots[z], integer(quotient));
}

void run_gprime(Program& program) {
    // Small tables mostly, as the integers of a program are small mostly; a bound of 100000
    // keeps the sieve and the check short.
    const std::int32_t maxp = program.integer() % 100000;
    run_call({}, accepted(), [&] { gprime(maxp); });
    // 2, then the odd primes up to 2 * ((maxp + 1) div 2) + 1, then 0.
    const std::int32_t* table = ctx()->small_primes;
    check(table != nullptr && table[0] == 2, "gprime built no table starting at 2");
    int next = 1;
    for (int n = 3; n <= 2 * ((maxp + 1) / 2) + 1; n += 2) {
        bool prime = true;
        for (int d = 3; d * d <= n && prime; d += 2) prime = n % d != 0;
        if (!prime) continue;
        check(table[next++] == n, "gprime's table differs from the primes");
    }
    check(table[next] == 0, "gprime's table does not end after the primes");
}

void run_isprime(Program& program) {
    const int x = program.number();
    Value v[1];
    if (leave_out_isprime || !readable({x}, v)) return;
    if (mpz_sizeinbase(v[0].numerator.get_mpz_t(), 2) > most_prime_bits) return;
    if (v[0].is_fraction() && mpz_sizeinbase(v[0].denominator.get_mpz_t(), 2) > most_prime_bits) {
        return;
    }
    // Integers below 2 and negative fractions are not prime; a positive fraction is refused
    // by the trial division.
    Outcome outcome = accepted();
    int verdict = 0;
    if (v[0].is_fraction()) {
        if (v[0].numerator > 0) outcome = refused(error_fraction_operand);
    } else if (v[0].numerator >= 2) {
        verdict = mpz_probab_prime_p(v[0].numerator.get_mpz_t(), 30) != 0 ? 1 : 0;
        if (words_in_use(slots[x].number) > ctx()->capacity_words) {
            outcome = accepted_or_overflow();  // its working numbers have the capacity's room
        }
    }
    int returned = -1;
    const bool ok = run_call({x}, outcome, [&] { returned = isprime(slots[x].number); });
    if (!ok) {
        check(returned == 0, "isprime returned a verdict after an error");
        return;
    }
    if (returned != verdict && !(returned == documented_verdict(v[0].numerator))) {
        fail("isprime's verdict differs from GMP's");
    }
}

void run_otstr(Program& program) {
    const int x = program.number();
    Value v[1];
    if (!readable({x}, v)) return;
    NumberContext* c = ctx();
    const int text_room = c->io_buffer_size + 1;
    Outcome outcome = accepted();
    std::string expected;
    if (c->digit_base == 0 || c->digit_base > 256) {
        outcome = refused(error_base_too_big);
    } else if (v[0].numerator == 0) {
        expected = "0";
    } else {
        // A digit that would follow the first io_buffer_size - 5 characters is refused (17).
        const int most = c->io_buffer_size - 5;
        if (v[0].numerator < 0) expected = "-";
        bool written = append_digits(&expected, abs(v[0].numerator), c->digit_base, most);
        if (written && v[0].is_fraction()) {
            expected += "/";
            written = append_digits(&expected, v[0].denominator, c->digit_base, most);
        }
        if (!written || static_cast<int>(expected.size()) > most) {
            outcome = refused(error_io_buffer_overflow);
        }
    }
    if (c->digit_base > 60 && c->digit_base <= 256) {
        outcome.errors |= 1u << error_base_too_big;  // as the reader, see run_text
    }
    std::vector<char> text(static_cast<std::size_t>(text_room) + 1, '\x55');
    const std::vector<char> untouched = text;
    int returned = -1;
    const bool ok = run_call({x}, outcome, [&] { returned = otstr(slots[x].number, text.data()); });
    if (!ok) {
        check(returned == 0 && text == untouched, "a refused otstr wrote or returned something");
        return;
    }
    const int count = static_cast<int>(expected.size());
    check(returned == (v[0].numerator == 0 ? 1 : count), "otstr returned another count");
    check(std::memcmp(text.data(), expected.data(), expected.size()) == 0 &&
              text[expected.size()] == '\n' && text[expected.size() + 1] == '\0',
          "otstr wrote another text than GMP's");
}

void run_program(const std::uint8_t* data, std::size_t size) {
    // Numbers of two rooms from the start, at the machine integers' edges: two made under a
    // small decimal context (3 words), four under the calculator's start-up context (150
    // words), which stays current.
    static constexpr std::int32_t initial[slot_count] = {0, -1, 1, 2147483647, -2147483647 - 1, 0};
    mirsys(20, 10);
    ctx()->errors_as_codes = true;
    count_kept_context();
    for (int i = 0; i < 2; ++i) slots[i] = Slot{mirvar(initial[i]), ctx()->capacity_words};
    mirsys(150, 0x80000000u);
    ctx()->errors_as_codes = true;
    count_kept_context();
    for (int i = 2; i < slot_count; ++i) {
        slots[i] = Slot{mirvar(initial[i]), ctx()->capacity_words};
    }

    static constexpr const char* names[call_kinds] = {
        "mirsys", "mirvar",   "freenum", "cinstr", "instr",   "instr unchecked", "add",    "subtract",
        "multiply", "divide", "egcd",    "premult", "subdiv", "gprime",          "isprime", "otstr"};
    Program program(data, size);
    for (call_number = 1; call_number <= most_calls && program.more(); ++call_number) {
        const int kind = program.byte() % call_kinds;
        call_name = names[kind];
        switch (kind) {
            case call_mirsys: run_mirsys(program); break;
            case call_mirvar: run_mirvar(program); break;
            case call_freenum: {
                const int z = program.number();
                const BigNum released = slots[z].number;
                slots[z] = Slot{};
                run_call({}, accepted(), [&] { freenum(released); });
                break;
            }
            case call_cinstr: run_text(program, Reader::cinstr); break;
            case call_instr: run_text(program, Reader::instr); break;
            case call_instr_unchecked: run_text(program, Reader::instr_unchecked); break;
            case call_add: run_add(program, false); break;
            case call_subtract: run_add(program, true); break;
            case call_multiply: run_multiply(program); break;
            case call_divide: run_divide(program); break;
            case call_egcd: run_egcd(program); break;
            case call_premult: run_premult(program); break;
            case call_subdiv: run_subdiv(program); break;
            case call_gprime: run_gprime(program); break;
            case call_isprime: run_isprime(program); break;
            case call_otstr: run_otstr(program); break;
            default: break;
        }
    }
}


// One input in the child: a program from a start-up context of its own, its numbers
// released at the end (its contexts stay, as the kit keeps them).
void run_input(const std::uint8_t* data, std::size_t size) {
    std::fflush(stdout);
    if (ftruncate(report_output, 0) != 0 || lseek(report_output, 0, SEEK_SET) != 0) _exit(125);
    alarm(child_time_limit_seconds);
    if (!counters.empty()) std::memset(counters.data(), 0, counters.size());
    contexts_built = 0;
    expected_exit_error = 0;
    call_number = 0;
    run_program(data, size);
    for (Slot& slot : slots) {
        freenum(slot.number);
        slot = Slot{};
    }
    alarm(0);
    if (shared_counters != nullptr) {
        std::memcpy(shared_counters, counters.data(), counters.size());
    }
}

// The child: runs the inputs the parent hands over (a byte on `requests` for each) and
// answers each with a byte on `answers`: 1, or 2 when it ends after this input.
[[noreturn]] void run_child(int requests, int answers) {
    // The parent's handlers would not end the child (SIGALRM) or would take the child for
    // the fuzzing process (a trap, a sanitizer report), and write the input the child was
    // forked with as the failing one: the parent reports the end and writes the input.
    __sanitizer_set_death_callback(nullptr);
    signal(SIGALRM, SIG_DFL);
    signal(SIGILL, SIG_DFL);
    signal(SIGABRT, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    // Standard output (the kit's error reports) into a memory file, read back at an exit.
    report_output = memfd_create("fuzz_kit_calls_output", 0);
    if (report_output < 0 || dup2(report_output, STDOUT_FILENO) < 0) _exit(125);
    on_exit(finish_child, nullptr);
    for (;;) {
        char request = 0;
        if (read(requests, &request, 1) != 1) _exit(0);
        run_input(shared->data, shared->size);
        const char answer = kept_context_bytes > most_kept_context_bytes ? 2 : 1;
        if (write(answers, &answer, 1) != 1) _exit(0);
        if (answer == 2) _exit(0);
    }
}

void fail_parent(const char* what, int value) {
    std::fprintf(stderr, "fuzz_kit_calls: %s %d\n", what, value);
    __builtin_trap();
}

pid_t child = 0;
int child_requests = -1;  // the parent's ends of the two pipes
int child_answers = -1;

void start_child() {
    int requests[2];
    int answers[2];
    if (pipe(requests) != 0 || pipe(answers) != 0) fail_parent("pipe failed, errno", errno);
    std::fflush(nullptr);
    child = fork();
    if (child < 0) fail_parent("fork failed, errno", errno);
    if (child == 0) {
        close(requests[1]);
        close(answers[0]);
        run_child(requests[0], answers[1]);
    }
    close(requests[0]);
    close(answers[1]);
    child_requests = requests[1];
    child_answers = answers[0];
}

// Waits for the child that has ended or is ending; it must end with status 0.
void end_child() {
    close(child_requests);
    close(child_answers);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) fail_parent("waitpid failed, errno", errno);
    }
    child = 0;
    if (WIFSIGNALED(status)) fail_parent("the program ended by signal", WTERMSIG(status));
    if (!WIFEXITED(status)) fail_parent("the program ended without an exit status", status);
    if (WEXITSTATUS(status) != 0) fail_parent("the program ended with status", WEXITSTATUS(status));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* list = std::getenv("FUZZ_KIT_CALLS_LEAVE_OUT")) {
        const std::string leave_out = std::string(",") + list + ",";
        leave_out_small_room = leave_out.find(",small-room,") != std::string::npos;
        leave_out_large_operand = leave_out.find(",large-operand,") != std::string::npos;
        leave_out_isprime = leave_out.find(",isprime,") != std::string::npos;
    }
    counters = fuzz_support::coverage_counters();
    if (!counters.empty()) {
        void* map = mmap(nullptr, counters.size(), PROT_READ | PROT_WRITE,
                         MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) fail_parent("mmap failed, errno", errno);
        shared_counters = static_cast<std::uint8_t*>(map);
    }
    void* state = mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE,
                       MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (state == MAP_FAILED) fail_parent("mmap failed, errno", errno);
    shared = static_cast<SharedState*>(state);
    signal(SIGPIPE, SIG_IGN);  // a child that has ended is found by the answer's read
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    shared->size = std::min(size, most_input_bytes);
    std::memcpy(shared->data, data, shared->size);
    shared->ended_by_expected_report = false;
    if (child == 0) start_child();
    const char request = 1;
    char answer = 0;
    ssize_t n = write(child_requests, &request, 1);
    if (n == 1) {
        while ((n = read(child_answers, &answer, 1)) < 0 && errno == EINTR) {
        }
    }
    if (n != 1 || answer == 2) {
        // The child has ended: after a report it expected, or once it kept enough contexts.
        end_child();
        if (n != 1 && !shared->ended_by_expected_report) {
            fail_parent("the program ended without answering, input bytes", static_cast<int>(size));
        }
    }
    if (shared_counters != nullptr) {
        std::memcpy(counters.data(), shared_counters, counters.size());
    }
    return 0;
}

// Fuzz target: short programs of kit calls over a handful of numbers, as a new user of the
// kit's own headers would write them, held against GMP.
//
// The input is read as a program (see Program below): mirsys with sizes and bases from the
// kit's whole range, mirvar, freenum, cinstr and instr (also with overflow checking off, as
// cinstr calls it) with any text, add, subtract, multiply, divide, egcd, premult, subdiv,
// gprime, isprime and otstr; the inner routines putdig and fpack (with overflow checking on
// and off), trial_division, prepare_monty, powltr, nres_modmult, compare, digit_count and
// digit_at called directly; cinnum on a stream of the text or one whose reads fail, and otnum
// on a stream that takes everything or ones whose writes fail (a short memory buffer,
// /dev/full unbuffered, line buffered and buffered). Between calls, a program changes the
// current context's word base with set_digit_base, and sets io_base, io_buffer_size,
// primality_rounds and overflow_check as a caller may. The calls work on six numbers that
// live across the contexts the program makes.
// Each program starts with two of them made under a small decimal context and four under the
// calculator's start-up context, the current one, holding 0, -1, 1, 2^31 - 1, -2^31 and 0.
// Every call runs with errors_as_codes on, and the recorded error is cleared after it. For
// every call the target works out with GMP what the kit must answer:
//   - an accepted call: each result's value, the representation rule (words below the word
//     base, no leading zero word, zero without sign, the storage words up to the number's
//     room zero) and the value returned;
//   - a refused call: the error number, and every number passed left as it was, bit for bit,
//     up to its room;
//   - either way: the numbers not passed unchanged, the context as every call must leave it
//     (the same context current, trace depth 0, the settings a caller gave it, every scratch
//     number at zero), and the modulus a caller set, which a later nres_modmult reduces by.
// A number keeps the room of the context it was made under (the capacity_words of that
// context). A result that does not fit the room of the number it goes into is refused with
// error 3, the number unchanged, even where it fits the current context's capacity; a result
// that fits works in either direction. A number's words are in the word base of the context
// it was last written under, and every operand is read at that value under any later context
// (see "Rules of operands of any base and of the inner routines' edges", which also states
// the edges of the inner routines and of the streams, and the report of error 18 that every
// entry point gives before the first mirsys, checked once at the start; and "Rules of the
// words' base, the modulus and the caller's settings"). The capacity each
// mirsys must give is worked out from what a context holds (see "The capacity of a context"),
// and that model is checked at the start against the contexts the kit's description lists.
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
// For measurements, and to tell one rule's findings from another's, FUZZ_KIT_CALLS_LEAVE_OUT
// (a comma-separated list, read once at start) leaves out calls of a class:
//   small-room       calls that write into a number whose room is below what the call may
//                    write: the current capacity, twice that for instr with overflow
//                    checking off;
//   large-operand    calls with an operand of more words than the current capacity;
//   isprime          isprime calls;
//   other-base       calls with an operand whose words are of another word base than the
//                    current context's;
//   fpack-sign       fpack with a negative denominator;
//   putdig-fraction  putdig into a fraction;
//   nres-signed      nres_modmult with a fraction or a negative operand;
//   failed-write     otnum on a stream whose writes fail;
//   line-after-17    cinnum on a line of 1023 characters or more;
//   no-context       the check at the start of every entry point with no context;
// and those of the section "Rules of the words' base, the modulus and the caller's settings":
//   one-operand      the outcome of an operand of another word base beyond the capacity
//                    worked out from its value alone (left out: refused with error 3, as
//                    other-base states);
//   word-base        set_digit_base between calls;
//   kept-modulus     the modulus kept across isprime;
//   compare          compare, digit_count and digit_at;
//   compare-no-context  compare's check at the start with no context;
//   fpack-fraction   fpack with a fraction operand;
//   no-character     the text calls in a digit base (or io_base) from 63 to 256;
//   io-base          io_base set by a caller;
//   buffer-size      io_buffer_size set by a caller;
//   rounds           primality_rounds set by a caller;
//   overflow-off     overflow_check left off by a caller between calls.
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
constexpr int most_calls = 64;         // calls run per input; the rest of the input is ignored
constexpr int most_contexts = 4;       // contexts a program may build after the start-up one
constexpr int most_words = 4096;       // larger operands are left out of the arithmetic
constexpr int most_prime_bits = 2048;  // larger operands are left out of isprime
constexpr std::uint64_t radix_2_32 = std::uint64_t{1} << 32;

// --- The parent and the child ---------------------------------------------------------------

std::span<std::uint8_t> counters;
std::uint8_t* shared_counters = nullptr;

bool leave_out_small_room = false;
bool leave_out_large_operand = false;
bool leave_out_isprime = false;
// The rules of the section "Rules of operands of any base and of the inner routines' edges",
// one class each.
bool leave_out_other_base = false;
bool leave_out_fpack_sign = false;
bool leave_out_putdig_fraction = false;
bool leave_out_nres_signed = false;
bool leave_out_failed_write = false;
bool leave_out_line_after_17 = false;
bool leave_out_no_context = false;
// The rules of the section "Rules of the words' base, the modulus and the caller's settings".
bool leave_out_one_operand = false;
bool leave_out_word_base = false;
bool leave_out_kept_modulus = false;
bool leave_out_compare = false;
bool leave_out_compare_no_context = false;
bool leave_out_fpack_fraction = false;
bool leave_out_no_character = false;
bool leave_out_io_base = false;
bool leave_out_buffer_size = false;
bool leave_out_rounds = false;
bool leave_out_overflow_off = false;

// FUZZ_KIT_CALLS_LEAVE_OUT's names of the classes.
struct LeaveOut {
    const char* name;
    bool* flag;
};
constexpr LeaveOut leave_out_classes[] = {
    {"small-room", &leave_out_small_room},
    {"large-operand", &leave_out_large_operand},
    {"isprime", &leave_out_isprime},
    {"other-base", &leave_out_other_base},
    {"fpack-sign", &leave_out_fpack_sign},
    {"putdig-fraction", &leave_out_putdig_fraction},
    {"nres-signed", &leave_out_nres_signed},
    {"failed-write", &leave_out_failed_write},
    {"line-after-17", &leave_out_line_after_17},
    {"no-context", &leave_out_no_context},
    {"one-operand", &leave_out_one_operand},
    {"word-base", &leave_out_word_base},
    {"kept-modulus", &leave_out_kept_modulus},
    {"compare", &leave_out_compare},
    {"compare-no-context", &leave_out_compare_no_context},
    {"fpack-fraction", &leave_out_fpack_fraction},
    {"no-character", &leave_out_no_character},
    {"io-base", &leave_out_io_base},
    {"buffer-size", &leave_out_buffer_size},
    {"rounds", &leave_out_rounds},
    {"overflow-off", &leave_out_overflow_off},
};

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

const char* call_name = "";  // its routine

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
        case error_illegal_base:
            return "Illegal number base\n";
        case error_numbers_too_big:
            return "Numbers too big\n";
        default:
            return nullptr;
    }
}

// Runs in the child when a report ends it, before the handlers inherited from the parent:
// the report must be the one expected now, with exit status 0.
void finish_child(int status, void*) {
    std::fflush(nullptr);
    const char* message = error_message(expected_exit_error);
    if (message == nullptr) {
        std::fprintf(stderr, "fuzz_kit_calls: call %d: the process ended, status %d\n", call_number,
                     status);
        _exit(100);
    }
    std::string output;
    char buffer[4096];
    ssize_t n = 0;
    for (off_t at = 0; (n = pread(report_output, buffer, sizeof buffer, at)) > 0; at += n) {
        output.append(buffer, static_cast<std::size_t>(n));
    }
    if (status != 0 || output.find(message) == std::string::npos) {
        std::fprintf(stderr, "fuzz_kit_calls: call %d: not the report of error %d\n", call_number,
                     expected_exit_error);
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
    int room = 0;             // capacity_words of the context it was made under
    std::uint64_t radix = 0;  // the word radix of the context it was last written under
};

Slot slots[slot_count];

NumberContext* ctx() {
    return current_context();
}

std::uint64_t radix() {
    return word_radix(ctx());
}

// The value of a number: its words, in the word base of the context it was last written
// under; false when they are not words of that base or not within its room.
bool value_of(const Slot& slot, Value* value) {
    const BigNumBlock* x = slot.number;
    const int numerator_words = numerator_length(x);
    const int denominator_words = denominator_length(x);
    if (numerator_words + denominator_words > slot.room) return false;
    const std::uint64_t r = slot.radix;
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

// The representation rule and the value of a result, which is in the current word base.
void check_result(Slot& slot, const Value& expected) {
    slot.radix = radix();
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
    bool accept = false;  // the call may be accepted
    unsigned errors = 0;  // bit n: the call may be refused with error n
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

// The fields of the context that a caller may set (the setting calls below), as every call
// leaves them.
struct Settings {
    std::uint32_t digit_base, word_base;
    std::int32_t digits_per_word, io_buffer_size, primality_rounds;
    std::uint32_t io_base;
    bool overflow_check;
    bool operator==(const Settings&) const = default;
};
Settings settings(const NumberContext* c) {
    return {c->digit_base,       c->word_base, c->digits_per_word, c->io_buffer_size,
            c->primality_rounds, c->io_base,   c->overflow_check};
}

// The context after a call: the one current before it, with the settings it had, as every
// call leaves it; the scratch numbers are at zero between calls.
void check_context(NumberContext* expected_context, const Settings& before) {
    NumberContext* c = ctx();
    check(c == expected_context, "another context is current");
    check(c->trace_depth == 0, "trace_depth is not 0 after a call");
    check(settings(c) == before, "a call changed a setting of the context");
    check(c->errors_as_codes, "errors_as_codes is off after a call");
    // A number not prepared yet is zero by construction: its first use prepares it. Leaving
    // it so keeps the calls' own first uses in play.
    for (int i = 0; i < scratch_count; ++i) {
        if ((c->scratch_prepared & (std::uint32_t{1} << i)) == 0) continue;
        check(scratch_number(c, i)->header == 0, "a scratch number is not zero after a call");
    }
}

// Runs `call` on the numbers `given` (slot indexes, the same one maybe more than once) and
// checks the error against `expected`, the numbers given after a refusal, the others always
// and the context. Returns whether the call was accepted; the recorded error is cleared.
template <typename Call>
bool run_call(std::initializer_list<int> given, Outcome expected, Call call) {
    NumberContext* c = ctx();
    const Settings settings_before = settings(c);
    std::vector<std::uint32_t> before[slot_count];
    bool is_given[slot_count] = {};
    for (const int i : given) is_given[i] = true;
    for (int i = 0; i < slot_count; ++i) {
        if (slots[i].number == nullptr) continue;
        before[i] = is_given[i] ? snapshot(slots[i]) : light_snapshot(slots[i]);
    }
    check(c->error_code == 0, "an error is recorded before a call");
    call();
    check_context(c, settings_before);
    const int error = c->error_code;
    c->error_code = 0;
    if (error == 0) {
        if (!expected.accept)
            fail("the call is accepted where it must be refused, error mask",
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

// Runs `call` with overflow checking `checking`, and gives the caller's setting back.
template <typename Call>
void with_overflow_check(bool checking, Call call) {
    const bool caller = ctx()->overflow_check;
    ctx()->overflow_check = checking;
    call();
    ctx()->overflow_check = caller;
}

// --- The text form --------------------------------------------------------------------------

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
// A line of more than `longest` characters is refused (17): see longest_line.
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

// The text of a value in digit base `base` (2 to 62), as otstr and otnum write it before the
// newline: the digits of GMP, whose characters are the kit's ("A" for 10, "a" for 36).
std::string text_of(const Value& v, std::uint32_t base) {
    if (v.numerator == 0) return "0";
    const int gmp_base = base <= 36 ? -static_cast<int>(base) : static_cast<int>(base);
    std::string text = v.numerator < 0 ? "-" : "";
    text += mpz_class(abs(v.numerator)).get_str(gmp_base);
    if (v.is_fraction()) text += "/" + v.denominator.get_str(gmp_base);
    return text;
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

// The rounds of isprime for x of `bits` bits (rule rounds): primality_rounds, or 2 + 10 *
// primality_rounds div (bits - 210) above 220 bits, in whole numbers, from 0 to the 167
// bases of the table.
int round_count(int bits, std::int32_t primality_rounds) {
    std::int64_t rounds = primality_rounds;
    if (bits > 220) rounds = 2 + 10 * rounds / (bits - 210);
    return static_cast<int>(std::clamp<std::int64_t>(rounds, 0, 167));
}

// isprime's decision for an integer x >= 2: trial division by the primes below 1000, then
// strong probable-prime rounds to the bases 3, 5, 7, ... (used only where GMP's own test
// disagrees with the kit, that is for a strong pseudoprime to those bases, or where the
// context's primality_rounds leaves few rounds).
int documented_verdict(const mpz_class& x, std::int32_t primality_rounds) {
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
    const int rounds = round_count(bits, primality_rounds);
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
// integer, z; gprime: integer (modulo 100000); set_digit_base: one byte b (below 16: one of
// 16 bases, else base b - 14); a setting: a field (one byte modulo 4: io_base,
// io_buffer_size, primality_rounds, overflow_check) and one byte b (below 16: one of 16
// values at the field's edges, else io_base b - 16, 2 more bytes for a size modulo 1025,
// rounds b - 16, or overflow_check's bit 0); compare: x, y; digit_count and digit_at: x,
// integer p.
// (The other calls' arguments are read in the order of their run_ functions.)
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
    call_putdig,
    call_putdig_unchecked,
    call_fpack,
    call_fpack_unchecked,
    call_trial_division,
    call_prepare_monty,
    call_powltr,
    call_nres_modmult,
    call_cinnum,
    call_otnum,
    call_set_digit_base,
    call_set_field,
    call_compare,
    call_digits,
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

// The numbers a call reads: each made, under any context, and not beyond the bounds of this
// target (nor beyond the capacity, under large-operand; nor of another word base, under
// other-base). Their values go to `values`.
bool readable(std::initializer_list<int> numbers, Value* values) {
    for (const int i : numbers) {
        const Slot& slot = slots[i];
        if (slot.number == nullptr || !value_of(slot, values++)) return false;
        if (words_in_use(slot.number) > most_words) return false;
        if (leave_out_other_base && slot.radix != radix()) return false;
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

void fail_parent(const char* what, int value);

// --- Rules of operands of any base and of the inner routines' edges -------------------------
//
// Each rule the calls below hold the kit to is stated once here, under the name that
// FUZZ_KIT_CALLS_LEAVE_OUT gives its class of calls, so that a finding names its rule.

// Rule other-base. A number keeps the words of the context it was last written under
// (Slot::radix). A routine reads each operand at its value whatever context made it: a
// number of the current word base as it stands, one of another base converted into the
// current one. Where that value needs more words of the current base than the capacity, the
// call goes as it goes for the same value made in the current base under a larger context
// (rule one-operand, below); with one-operand left out, it is refused with error 3 instead
// (in whatever order with the call's other refusals), every number left as it was, and a
// fraction whose parts fit one by one but not together may go either way. `may_accept`: the
// call may finish without reading the operand (multiply by zero, text output). A number a
// routine writes takes the current base (check_result).
bool other_base(int i) {
    return slots[i].radix != radix();
}

void other_base_rule(Outcome* outcome, std::initializer_list<int> operands, const Value* values,
                     bool may_accept = false) {
    if (!leave_out_one_operand) return;  // rule one-operand: its value decides alone
    const int capacity = ctx()->capacity_words;
    for (const int i : operands) {
        const Value& v = *values++;
        if (!other_base(i) || value_words(v, radix()) <= capacity) continue;
        outcome->errors |= 1u << error_overflow;
        const bool parts_fit = v.is_fraction() &&
                               words_in_radix(v.numerator, radix()) <= capacity &&
                               words_in_radix(v.denominator, radix()) <= capacity;
        if (!parts_fit && !may_accept) outcome->accept = false;
    }
}

// The words of operand i's numerator, and of all of it, in the current base: as they stand
// for a number of that base, as its value needs them for one of another.
int numerator_words_now(int i, const Value& v) {
    if (!other_base(i)) return numerator_length(slots[i].number);
    if (v.is_fraction() && abs(v.numerator) == 1) return 0;
    return words_in_radix(v.numerator, radix());
}
int words_now(int i, const Value& v) {
    if (!other_base(i)) return words_in_use(slots[i].number);
    return value_words(v, radix());
}

// Rule fpack-sign. fpack puts a negative denominator's sign on the value: n / d carries the
// sign of n * d, and a denominator of -1 gives the integer -n.
Value fpack_value(const mpz_class& n, const mpz_class& d) {
    if (n == 0) return integer(0);
    const mpz_class magnitude = abs(n);
    const bool negative = (n < 0) != (d < 0);
    if (abs(d) == 1) return integer(negative ? -magnitude : magnitude);
    return Value{negative ? -magnitude : magnitude, abs(d)};
}

// Rules putdig-fraction, nres-signed and fpack-fraction: a routine that takes integers only
// refuses a fraction operand (12), in whatever order with its other refusals.
void refuse_fractions(Outcome* outcome, std::initializer_list<const Value*> operands) {
    for (const Value* v : operands) {
        if (!v->is_fraction()) continue;
        outcome->accept = false;
        outcome->errors |= 1u << error_fraction_operand;
    }
}

// Rule putdig-fraction. putdig refuses a fraction (refuse_fractions).

// Rule nres-signed. nres_modmult refuses a fraction (12), in whatever order with its other
// refusals, and takes signed operands to their residue: w = x * y mod m, from 0 to m - 1.
mpz_class residue(const mpz_class& x, const mpz_class& y, const mpz_class& m) {
    mpz_class w = x * y;
    mpz_fdiv_r(w.get_mpz_t(), w.get_mpz_t(), m.get_mpz_t());
    return w;
}

// Rule failed-write. otnum lets its caller see a failed write: when a write to the stream
// fails, it returns 0 and the stream's error indicator is set; it raises no error number.
// A stream that has failed no write during the call gets the whole text.
void failed_write_rule(int returned, bool failed, bool must_fail) {
    check(failed || !must_fail, "otnum left no error on a stream whose writes fail");
    check(!failed || returned == 0, "otnum returned a count after a failed write");
}

// Rule line-after-17. After cinnum refuses a line with error 17, the rest of the line is
// consumed, as a rejected line is rejected whole: the stream stands after the newline (or the
// NUL) that ends the line, or at its end. Returns where the stream may stand.
bool position_after_17(const std::string& text, long position) {
    const std::size_t newline = text.find('\n');
    const std::size_t end = text.find_first_of(std::string("\n\0", 2));
    const auto after = [&](std::size_t at) {
        return at == std::string::npos ? static_cast<long>(text.size()) : static_cast<long>(at + 1);
    };
    return position == after(newline) || position == after(end);
}

// Rule no-context. Before the first mirsys every entry point reports error 18 ("MPKIT not
// initialised - no call to mirsys()") and ends the process with exit status 0, before it
// touches its arguments: each is called with none for every number and stream, in a
// process of its own, once at the start (the fuzzing process has no context).
struct EntryPoint {
    const char* name;
    void (*call)();
    const bool* left_out = nullptr;  // the class of a later rule that brought it in
};
constexpr EntryPoint entry_points[] = {
    {"mirvar", [] { mirvar(1); }},
    {"cinnum", [] { cinnum(nullptr, nullptr); }},
    {"otnum", [] { otnum(nullptr, nullptr); }},
    {"add", [] { add(nullptr, nullptr, nullptr); }},
    {"subtract", [] { subtract(nullptr, nullptr, nullptr); }},
    {"multiply", [] { multiply(nullptr, nullptr, nullptr); }},
    {"divide", [] { divide(nullptr, nullptr, nullptr); }},
    {"egcd", [] { egcd(nullptr, nullptr, nullptr); }},
    {"premult", [] { premult(nullptr, 3, nullptr); }},
    {"isprime", [] { isprime(nullptr); }},
    {"subdiv", [] { subdiv(nullptr, 3, nullptr); }},
    {"cinstr", [] { cinstr(nullptr, nullptr); }},
    {"instr", [] { instr(nullptr, nullptr); }},
    {"putdig", [] { putdig(1, nullptr, 1); }},
    {"fpack", [] { fpack(nullptr, nullptr, nullptr); }},
    {"otstr", [] { otstr(nullptr, nullptr); }},
    {"digit_at", [] { digit_at(nullptr, 1); }},
    {"digit_count", [] { digit_count(nullptr); }},
    {"gprime", [] { gprime(10); }},
    {"trial_division", [] { trial_division(nullptr, nullptr); }},
    {"prepare_monty", [] { prepare_monty(nullptr); }},
    {"powltr", [] { powltr(2, nullptr, nullptr, nullptr); }},
    {"nres_modmult", [] { nres_modmult(nullptr, nullptr, nullptr); }},
    {"set_to_int", [] { set_to_int(1, nullptr); }},
    {"set_digit_base", [] { set_digit_base(10); }},
    {"compare", [] { compare(nullptr, nullptr); }, &leave_out_compare_no_context},
};

void check_no_context() {
    int failures = 0;
    for (const EntryPoint& entry : entry_points) {
        if (entry.left_out != nullptr && *entry.left_out) continue;
        const int output = memfd_create("fuzz_kit_calls_no_context", 0);
        if (output < 0) fail_parent("memfd_create failed, errno", errno);
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid < 0) fail_parent("fork failed, errno", errno);
        if (pid == 0) {
            __sanitizer_set_death_callback(nullptr);
            signal(SIGILL, SIG_DFL);
            signal(SIGABRT, SIG_DFL);
            signal(SIGSEGV, SIG_DFL);
            if (dup2(output, STDOUT_FILENO) < 0) _exit(125);
            entry.call();
            _exit(120);  // it came back
        }
        int status = 0;
        while (waitpid(pid, &status, 0) < 0) {
            if (errno != EINTR) fail_parent("waitpid failed, errno", errno);
        }
        std::string text;
        char buffer[512];
        ssize_t n = 0;
        for (off_t at = 0; (n = pread(output, buffer, sizeof buffer, at)) > 0; at += n) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        close(output);
        const bool reported =
            WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            text.find("MPKIT not initialised - no call to mirsys()\n") != std::string::npos;
        if (!reported) {
            std::fprintf(stderr,
                         "fuzz_kit_calls: %s with no context: not the report of error 18 (%s %d)\n",
                         entry.name, WIFEXITED(status) ? "exit status" : "signal",
                         WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
            ++failures;
        }
    }
    if (failures != 0) __builtin_trap();
}

// The modulus of the current context's modular arithmetic, as the calls have set it.
enum class ModulusState { none, known, unknown };
ModulusState modulus_state = ModulusState::none;
mpz_class modulus_value;

// --- Rules of the words' base, the modulus and the caller's settings -------------------------
//
// As in the section above, each rule once, under the name of its class of calls.

// Rule one-operand. An operand is read at its value, whatever word base it was made in: the
// calls' models work out every outcome from the operands' values, a number of another word
// base taking the words its value needs in the current one (other_base_rule).

// Rule word-base. Between calls, set_digit_base(base) sets the current context's digit base,
// word base and digits per word as digit_format gives them, and nothing else: the numbers
// keep their words and values, so that those made before it are numbers of another base
// (other-base), and the modulus in use keeps its value. Bases from a table and 2 to 241, so
// that a child never asks for more word bases than a process holds.
void run_set_digit_base(Program& program) {
    static constexpr std::uint32_t bases[16] = {
        0, 2, 3, 7, 10, 16, 36, 60, 61, 256, 65536, 46341, 100, 59049, 10007, 1000000000};
    const std::uint8_t choice = program.byte();
    const std::uint32_t base = choice < 16 ? bases[choice] : choice - 14u;
    if (leave_out_word_base) return;
    NumberContext* c = ctx();
    Settings expected = settings(c);
    const DigitBase format = digit_base_of(base);
    expected.digit_base = base;
    expected.word_base = format.word_base;
    expected.digits_per_word = format.digits_per_word;
    set_digit_base(base);
    check(settings(c) == expected && c->error_code == 0, "set_digit_base set another format");
}

// Rule kept-modulus. isprime leaves the modulus a caller set (prepare_monty, powltr) as it
// was, so that a later nres_modmult reduces by the caller's m: checked at once, (m - 1)^2
// mod m being 1 (m - 1 read by cinstr in decimal into a number of its own), and by the
// program's later nres_modmult calls. With none set it may leave one of its own; left out,
// the modulus is unknown after an isprime.
void modulus_after_isprime() {
    if (leave_out_kept_modulus || modulus_state != ModulusState::known) {
        modulus_state = ModulusState::unknown;
        return;
    }
    NumberContext* c = ctx();
    const mpz_class m_minus_1 = modulus_value - 1;
    if (words_in_radix(m_minus_1, radix()) > c->capacity_words) return;  // not in this base
    const Settings caller = settings(c);
    c->io_base = 10;
    c->io_buffer_size = io_buffer_default_size;
    Slot probe{mirvar(0), c->capacity_words, radix()};
    check(probe.number != nullptr && cinstr(probe.number, m_minus_1.get_str().c_str()) != 0,
          "the probe of the modulus is not read");
    nres_modmult(probe.number, probe.number, probe.number);
    Value v;
    check(c->error_code == 0 && value_of(probe, &v) && v.numerator == 1 && !v.is_fraction(),
          "isprime did not leave the caller's modulus");
    freenum(probe.number);
    c->io_base = caller.io_base;
    c->io_buffer_size = caller.io_buffer_size;
}

// Rule compare. compare, digit_count and digit_at read an integer at its value, as every
// routine does: compare gives the sign of x - y, digit_count the number of digits of the
// current digit base in x (0 for 0), digit_at(x, p) the digit at position p (0 for p < 1 and
// beyond the digits).
void run_compare(Program& program) {
    const int x = program.number();
    const int y = program.number();
    Value v[2];
    if (leave_out_compare || !readable({x, y}, v)) return;
    if (v[0].is_fraction() || v[1].is_fraction()) return;  // it orders integers
    Outcome outcome = accepted();
    other_base_rule(&outcome, {x, y}, v);
    int returned = 2;
    const bool ok =
        run_call({x, y}, outcome, [&] { returned = compare(slots[x].number, slots[y].number); });
    const int order = cmp(v[0].numerator, v[1].numerator);
    if (ok) check(returned == (order > 0) - (order < 0), "compare's order differs from GMP's");
}

void run_digits(Program& program) {
    const int x = program.number();
    const std::int32_t p = program.integer();
    Value v[1];
    if (leave_out_compare || !readable({x}, v) || v[0].is_fraction()) return;
    const std::uint32_t base = ctx()->digit_base;
    Outcome outcome = accepted();
    other_base_rule(&outcome, {x}, v);
    int count = -1;
    int digit = -1;
    const bool ok = run_call({x}, outcome, [&] {
        count = digit_count(slots[x].number);
        if (base != 0) digit = digit_at(slots[x].number, p);  // a digit of 2^32 is no int
    });
    if (!ok) return;
    const mpz_class magnitude = abs(v[0].numerator);
    const int digits = words_in_radix(magnitude, radix_of(base));
    check(count == digits, "digit_count differs from GMP's");
    if (base == 0) return;
    mpz_class expected = 0;
    if (p >= 1 && p <= digits) expected = magnitude / power(base, p - 1) % base;
    check(digit == expected.get_si(), "digit_at differs from GMP's");
}

// Rule compare-no-context. Before the first mirsys, compare reports error 18 as every entry
// point does (check_no_context).

// Rule fpack-fraction. fpack packs integers: it refuses a fraction numerator or denominator
// (refuse_fractions), the numbers left as they were.

// Rule no-character. A digit is written only where it has a character: "0" to "9", "A" to
// "Z" and "a" to "z" for the values 0 to 61, the characters the reader takes for them from
// base 17 on. otstr and otnum refuse a digit base above 62 as one above 256 (1); the readers
// (instr in the digit base, cinstr and cinnum in io_base) read any base up to 256, whose
// digits above 61 no text holds. Left out, no text call is made in a base from 63 to 256.
constexpr std::uint32_t highest_written_base = 62;
int text_base_error(std::uint32_t base, bool writing) {
    if (base == 1) return error_illegal_base;
    const std::uint32_t highest = writing ? highest_written_base : 256;
    return base == 0 || base > highest ? error_base_too_big : 0;
}
bool without_characters_left_out(std::uint32_t base) {
    return leave_out_no_character && base > highest_written_base && base <= 256;
}

// Rules io-base, buffer-size, rounds and overflow-off: between calls a caller may set
// io_base, io_buffer_size, primality_rounds and overflow_check anywhere in their range (here
// from the edges mostly), and every call leaves them as they were (check_context).
//   io-base        cinstr and cinnum parse in io_base, any 32-bit value (no-character);
//   buffer-size    io_buffer_size from 0 to the 1024 characters of the context's buffer: a
//                  line whose characters, its newline or NUL counted, reach it is refused
//                  (17, longest_line), and otstr refuses a digit that would follow the
//                  first io_buffer_size - 5 characters (17), leaving the text as it was and
//                  returning 0 (zero's "0" may be written or refused);
//   rounds         any primality_rounds: isprime's rounds are worked out in whole numbers,
//                  with no overflow (documented_verdict);
//   overflow-off   overflow_check left off: only the text input reads it, where the calls
//                  set it themselves.
void run_set_field(Program& program) {
    static constexpr std::uint32_t io_bases[16] = {0,  1,  2,   10,  16,  17,  36,    60,
                                                   61, 62, 100, 255, 256, 257, 65536, 0xFFFFFFFFu};
    static constexpr std::int32_t buffer_sizes[16] = {0, 1, 2,   3,   4,    5,    6,    7,
                                                      8, 9, 100, 512, 1021, 1022, 1023, 1024};
    static constexpr std::int32_t rounds[16] = {
        INT32_MIN,     -1,       0, 1, 2, 5, 6, 7, 166, 167, 168, 1000, 214748364, 214748365,
        INT32_MAX - 1, INT32_MAX};
    NumberContext* c = ctx();
    const std::uint8_t field = program.byte();
    const std::uint8_t choice = program.byte();
    switch (field % 4) {
        case 0:
            if (!leave_out_io_base) c->io_base = choice < 16 ? io_bases[choice] : choice - 16u;
            break;
        case 1: {
            const int size = choice < 16 ? buffer_sizes[choice]
                                         : program.half_word() % (io_buffer_default_size + 1);
            if (!leave_out_buffer_size) c->io_buffer_size = size;
            break;
        }
        case 2:
            if (!leave_out_rounds) c->primality_rounds = choice < 16 ? rounds[choice] : choice - 16;
            break;
        default:
            if (!leave_out_overflow_off) c->overflow_check = choice % 2 != 0;
            break;
    }
}

// The most characters a line may hold before its end: one more at the end of a stream than
// before a newline or a NUL, which is stored and counted.
int longest_line(bool ended_by_stream_end = false) {
    return ctx()->io_buffer_size - (ended_by_stream_end ? 1 : 2);
}

// --- The capacity of a context ----------------------------------------------------------------
//
// Stated as what a context holds, not as the arithmetic mirsys does: built for `digits`
// digits of `base` (digits > 0), it holds every number of that many digits, so its capacity
// is the fewest words of its word base whose range covers base^digits (a digit of base 0 is a
// whole word of 2^32). Built for -digits bytes (digits <= 0), it holds that many bytes in
// words of whole bits, floor(log2(word radix)) bits each: the fewest such words that hold
// 8 * -digits bits. Never fewer than 2 words; above 32767 words mirsys refuses (14).
constexpr std::int64_t most_capacity = 32767;

std::int64_t capacity_for(std::int32_t digits, std::uint32_t base) {
    const std::uint64_t r = radix_of(digit_base_of(base).word_base);
    std::int64_t words = 0;
    if (digits > 0) {
        const mpz_class range = power(base == 0 ? radix_2_32 : base, digits);  // base^digits
        words = words_in_radix(range - 1, r);
    } else {
        const auto whole_bits =
            static_cast<std::int64_t>(mpz_sizeinbase(mpz_class(r).get_mpz_t(), 2) - 1);
        const std::int64_t bits = -8 * std::int64_t{digits};
        while (words * whole_bits < bits) ++words;
    }
    return std::max<std::int64_t>(words, 2);
}

// The contexts the description of the kit tabulates, and its edge cases: the model above
// must give each of them (checked once at the start).
void check_capacity_model() {
    struct Row {
        std::int32_t digits;
        std::uint32_t base;
        std::int64_t capacity;  // above most_capacity: refused
    };
    static constexpr Row rows[] = {
        {150, 0x80000000u, 150},
        {400, 10, 45},
        {5000, 10, 556},
        {0, 10, 2},
        {9, 10, 2},
        {19, 10, 3},
        {294903, 10, 32767},
        {294904, 10, 32768},
        {-64, 0, 16},
        {-64, 10, 18},
        {7, 0, 7},
        {1, 0, 2},
        {17, 16, 3},
        {16, 16, 2},
    };
    for (const Row& row : rows) {
        const std::int64_t capacity = capacity_for(row.digits, row.base);
        const bool agrees =
            row.capacity > most_capacity ? capacity > most_capacity : capacity == row.capacity;
        if (!agrees) {
            std::fprintf(stderr,
                         "fuzz_kit_calls: the capacity model gives %lld for mirsys(%d, %u)\n",
                         static_cast<long long>(capacity), row.digits, row.base);
            __builtin_trap();
        }
    }
}

void run_mirsys(Program& program) {
    static constexpr std::int32_t sizes[16] = {150, 400, 5000, 0,  1,  9,   10,     19,
                                               20,  40,  100,  -4, -8, -64, 294903, 294904};
    static constexpr std::uint32_t bases[16] = {
        10, 0x80000000u, 2, 3, 7, 16, 36, 60, 256, 65536, 46341, 1000000000, 0, 1, 0x80000001u, 5};
    const std::uint8_t size_choice = program.byte();
    const std::int32_t digits = size_choice < 224 ? sizes[size_choice % 16]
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
    const std::int64_t capacity = capacity_for(digits, base);
    const bool too_big = capacity > most_capacity;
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
    check(made->active && made->overflow_check && made->error_code == 0 && made->trace_depth == 0 &&
              made->io_base == 10 && made->small_primes == nullptr,
          "mirsys left another starting state");
    made->errors_as_codes = true;
    modulus_state = ModulusState::none;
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

// What cinstr (and cinnum) read from a line: the digits of io_base with overflow checking
// off, then the capacity test of the parts, then the conversion into the context's word base.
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

// The outcome of a reading into number z, for a reader that may parse `word_limit` words.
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

void run_text(Program& program, Reader reader) {
    const int z = program.number();
    const std::string text = program.text();
    NumberContext* c = ctx();
    // The words the reader may parse: twice the capacity with overflow checking off.
    const int word_limit = reader == Reader::instr ? c->capacity_words : 2 * c->capacity_words;
    if (!writable(z, word_limit)) return;
    const bool converting = reader == Reader::cinstr;
    if (without_characters_left_out(converting ? c->io_base : c->digit_base)) return;
    Reading reading;
    if (converting) {
        reading = converting_reading(text, longest_line());
    } else if ((reading.error = text_base_error(c->digit_base, false)) == 0) {
        reading = read_text(text, c->digit_base, word_limit, c->capacity_words,
                            reader == Reader::instr, longest_line());
    }
    const Outcome outcome = reader_outcome(reading, z, word_limit);
    int length = -1;
    const bool ok = run_call({z}, outcome, [&] {
        if (converting) {
            length = cinstr(slots[z].number, text.c_str());
        } else {
            with_overflow_check(reader == Reader::instr,
                                [&] { length = instr(slots[z].number, text.c_str()); });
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
    other_base_rule(&outcome, {x, y}, v);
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
        const int operand_words = numerator_words_now(x, v[0]) + numerator_words_now(y, v[1]);
        if (operand_words > ctx()->capacity_words ||
            words_in_radix(product, radix()) > slots[z].room) {
            outcome = refused(error_overflow);
        } else if (operand_words > slots[z].room) {
            // The capacity's test of the operands' words may stand for the room's as well.
            outcome = accepted_or_overflow();
        }
    }
    other_base_rule(&outcome, {x, y}, v, v[0].numerator == 0 || v[1].numerator == 0);
    const bool ok = run_call({x, y, z}, outcome,
                             [&] { multiply(slots[x].number, slots[y].number, slots[z].number); });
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
    other_base_rule(&outcome, {x, y}, v);
    const bool ok = run_call({x, y, z}, outcome,
                             [&] { divide(slots[x].number, slots[y].number, slots[z].number); });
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
        words = words_now(x, v[0]);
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
    other_base_rule(&outcome, {x, y}, v);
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
    } else if (product != 0 && (numerator_words_now(x, v[0]) > ctx()->capacity_words ||
                                !fits(z, words_in_radix(product, radix())))) {
        outcome = refused(error_overflow);
    }
    // x * 0 = 0 * k = 0 whatever x's length: x is not read then, in any base.
    if (product != 0) other_base_rule(&outcome, {x}, v);
    const bool ok =
        run_call({x, z}, outcome, [&] { premult(slots[x].number, k, slots[z].number); });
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
    other_base_rule(&outcome, {x}, v);
    std::int32_t returned = -1;
    const bool ok =
        run_call({x, z}, outcome, [&] { returned = subdiv(slots[x].number, n, slots[z].number); });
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
    const auto bits = static_cast<std::int64_t>(mpz_sizeinbase(v[0].numerator.get_mpz_t(), 2));
    if (bits > most_prime_bits) return;
    // No more work than 6 rounds on most_prime_bits, whatever primality_rounds asks for.
    if (round_count(static_cast<int>(bits), ctx()->primality_rounds) * bits * bits >
        std::int64_t{6} * most_prime_bits * most_prime_bits) {
        return;
    }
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
        if (words_now(x, v[0]) > ctx()->capacity_words) {
            outcome = accepted_or_overflow();  // its working numbers have the capacity's room
        }
    }
    // Values below 2 and negative fractions are answered before x is read.
    other_base_rule(&outcome, {x}, v, v[0].numerator < 2);
    int returned = -1;
    const bool ok = run_call({x}, outcome, [&] { returned = isprime(slots[x].number); });
    modulus_after_isprime();
    if (!ok) {
        check(returned == 0, "isprime returned a verdict after an error");
        return;
    }
    if (returned != verdict &&
        !(returned == documented_verdict(v[0].numerator, ctx()->primality_rounds))) {
        fail("isprime's verdict differs from GMP's");
    }
}

void run_otstr(Program& program) {
    const int x = program.number();
    Value v[1];
    if (!readable({x}, v)) return;
    NumberContext* c = ctx();
    if (without_characters_left_out(c->digit_base)) return;
    const int text_room = c->io_buffer_size + 1;
    Outcome outcome = accepted();
    std::string expected;
    if (const int error = text_base_error(c->digit_base, true); error != 0) {
        outcome = refused(error);
    } else {
        // A digit that would follow the first io_buffer_size - 5 characters is refused (17);
        // zero's "0" may be written all the same (rule buffer-size).
        expected = text_of(v[0], c->digit_base);
        if (static_cast<int>(expected.size()) > c->io_buffer_size - 5) {
            outcome = refused(error_io_buffer_overflow);
            outcome.accept = v[0].numerator == 0;
        }
    }
    other_base_rule(&outcome, {x}, v, true);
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

// --- The inner routines, and the text routines on streams -----------------------------------

// What prepare_monty does with m: 0 when it takes it, else its error.
int modulus_error(int m, const Value& v) {
    if (v.is_fraction() || v.numerator <= 1) return error_illegal_modulus;
    if (numerator_words_now(m, v) > ctx()->capacity_words) return error_overflow;
    return 0;
}

// putdig(n, x, p), with overflow checking on or off.
void run_putdig(Program& program, bool checking) {
    const std::int32_t n = program.integer();
    const int x = program.number();
    const std::int32_t p = program.integer();
    Value v[1];
    if (!readable({x}, v) || !writable(x, checking ? 0 : 2 * ctx()->capacity_words)) return;
    if (leave_out_putdig_fraction && v[0].is_fraction()) return;
    NumberContext* c = ctx();
    const std::uint32_t base = c->digit_base;
    if (base == 0) return;  // its digits are whole words, beyond a machine integer
    const int per_word = digit_base_of(base).digits_per_word;
    const int limit = checking ? c->capacity_words : 2 * c->capacity_words;
    Outcome outcome = accepted();
    mpz_class value;
    if (p < 1 || n < 0 || static_cast<std::uint32_t>(n) >= base) {
        outcome = refused(error_illegal_parameter);
    } else if ((p - 1) / per_word >= std::min(limit, slots[x].room)) {
        outcome = refused(error_overflow);
    } else if (!v[0].is_fraction()) {
        const mpz_class weight = power(base, p - 1);
        mpz_class magnitude = abs(v[0].numerator);
        const mpz_class old_digit = magnitude / weight % base;
        magnitude += (n - old_digit) * weight;
        value = v[0].numerator < 0 ? -magnitude : magnitude;
        if (words_now(x, v[0]) > limit) outcome = accepted_or_overflow();
    }
    refuse_fractions(&outcome, {&v[0]});
    other_base_rule(&outcome, {x}, v);
    const bool ok = run_call({x}, outcome, [&] {
        with_overflow_check(checking, [&] { putdig(n, slots[x].number, p); });
    });
    if (ok) check_result(slots[x], integer(value));
}

// fpack(numerator, denominator, result), with overflow checking on or off.
void run_fpack(Program& program, bool checking) {
    const int a = program.number();
    const int d = program.number();
    const int z = program.number();
    Value v[2];
    if (!readable({a, d}, v) || !writable(z)) return;
    if (leave_out_fpack_fraction && (v[0].is_fraction() || v[1].is_fraction())) return;
    if (leave_out_fpack_sign && v[1].numerator < 0) return;
    NumberContext* c = ctx();
    Outcome outcome = accepted();
    Value value;
    if (v[1].numerator == 0) {
        outcome = refused(error_fraction_overflow);
    } else {
        // Numerator and denominator of magnitude 1 count as no words.
        const int numerator_words =
            abs(v[0].numerator) == 1 ? 0 : words_in_radix(v[0].numerator, radix());
        const int denominator_words =
            abs(v[1].numerator) == 1 ? 0 : words_in_radix(v[1].numerator, radix());
        const int total = numerator_words + denominator_words;
        value = fpack_value(v[0].numerator, v[1].numerator);
        if (total > c->capacity_words && (checking || total > 2 * c->capacity_words)) {
            outcome = refused(error_fraction_overflow);
        } else if (value_words(value, radix()) > slots[z].room) {
            outcome = refused(error_fraction_overflow);
            outcome.errors |= 1u << error_overflow;
        }
    }
    refuse_fractions(&outcome, {&v[0], &v[1]});  // rule fpack-fraction
    other_base_rule(&outcome, {a, d}, v);
    const bool ok = run_call({a, d, z}, outcome, [&] {
        with_overflow_check(checking,
                            [&] { fpack(slots[a].number, slots[d].number, slots[z].number); });
    });
    if (ok) check_result(slots[z], value);
}

// trial_division's answer for an integer x: 0 when a prime below 1000 divides x and x is not
// that prime, 1 when x is such a prime or no prime up to p divides it and x div p <= p, 2
// when the primes are exhausted.
int trial_verdict(const mpz_class& x) {
    for (const int p : primes_below_1000()) {
        const mpz_class q = x / p;
        if (x % p == 0) return q == 1 ? 1 : 0;
        if (q <= p) return 1;
    }
    return 2;
}

void run_trial_division(Program& program) {
    const int x = program.number();
    const int y = program.number();
    Value v[1];
    if (!readable({x}, v) || slots[y].number == nullptr) return;
    Outcome outcome = accepted();
    int verdict = 0;
    int magnitude_verdict = 0;  // for a negative x, which the primality test never passes
    if (v[0].is_fraction()) {
        outcome = refused(error_fraction_operand);
    } else {
        verdict = trial_verdict(v[0].numerator);
        magnitude_verdict = trial_verdict(abs(v[0].numerator));
        // Its quotients have the capacity's room.
        if (words_now(x, v[0]) > ctx()->capacity_words) outcome = accepted_or_overflow();
    }
    other_base_rule(&outcome, {x}, v);
    int returned = -1;
    // y is only passed: checked unchanged as a number not given.
    const bool ok = run_call({x}, outcome,
                             [&] { returned = trial_division(slots[x].number, slots[y].number); });
    check(ok ? returned == verdict || (v[0].numerator < 0 && returned == magnitude_verdict)
             : returned == 0,
          "trial_division's verdict differs");
}

// The modulus after a call that passed m to prepare_monty and was accepted.
void set_modulus(const Value& m) {
    modulus_state = ModulusState::known;
    modulus_value = m.numerator;
}

void run_prepare_monty(Program& program) {
    const int m = program.number();
    Value v[1];
    if (!readable({m}, v)) return;
    if (mpz_sizeinbase(v[0].numerator.get_mpz_t(), 2) > most_prime_bits) return;
    const int error = modulus_error(m, v[0]);
    Outcome outcome = error == 0 ? accepted() : refused(error);
    other_base_rule(&outcome, {m}, v);
    const bool ok = run_call({m}, outcome, [&] { prepare_monty(slots[m].number); });
    if (ok) set_modulus(v[0]);  // refused, it keeps the one in use
}

// powltr(a, e, m, w): w = a^e mod m.
void run_powltr(Program& program) {
    const std::int32_t a = program.integer();
    const int e = program.number();
    const int m = program.number();
    const int w = program.number();
    Value v[2];
    if (!readable({e, m}, v) || !writable(w) || w == m) return;
    if (mpz_sizeinbase(v[0].numerator.get_mpz_t(), 2) > most_prime_bits ||
        mpz_sizeinbase(v[1].numerator.get_mpz_t(), 2) > most_prime_bits) {
        return;
    }
    Outcome outcome = accepted();
    mpz_class power_mod;
    bool takes_modulus = false;
    if (a < 0 || v[0].is_fraction() || v[0].numerator < 0) {
        outcome = refused(error_illegal_parameter);
    } else if (const int error = modulus_error(m, v[1]); error != 0) {
        outcome = refused(error);
    } else {
        takes_modulus = true;
        const mpz_class base = a;
        mpz_powm(power_mod.get_mpz_t(), base.get_mpz_t(), v[0].numerator.get_mpz_t(),
                 v[1].numerator.get_mpz_t());
        if (words_in_radix(power_mod, radix()) > slots[w].room) outcome = refused(error_overflow);
    }
    other_base_rule(&outcome, {e, m}, v);
    const bool ok = run_call({e, m, w}, outcome,
                             [&] { powltr(a, slots[e].number, slots[m].number, slots[w].number); });
    // The modulus is taken before the power is written: refused after that (w's room), it
    // may be m already.
    if (ok) {
        set_modulus(v[1]);
    } else if (takes_modulus) {
        modulus_state = ModulusState::unknown;
    }
    if (ok) check_result(slots[w], integer(power_mod));
}

// nres_modmult(x, y, w): w = x * y mod the modulus.
void run_nres_modmult(Program& program) {
    const int x = program.number();
    const int y = program.number();
    const int w = program.number();
    Value v[2];
    if (!readable({x, y}, v) || !writable(w)) return;
    if (modulus_state == ModulusState::unknown) return;
    if (leave_out_nres_signed &&
        (v[0].is_fraction() || v[1].is_fraction() || v[0].numerator < 0 || v[1].numerator < 0)) {
        return;
    }
    Outcome outcome = accepted();
    mpz_class product;
    if (modulus_state == ModulusState::none) {
        outcome = refused(error_no_modulus);
    } else if (!v[0].is_fraction() && !v[1].is_fraction()) {
        // Operands below the modulus in magnitude, as the primality test passes them.
        if (abs(v[0].numerator) >= modulus_value || abs(v[1].numerator) >= modulus_value) return;
        product = residue(v[0].numerator, v[1].numerator, modulus_value);
        if (words_in_radix(product, radix()) > slots[w].room) outcome = refused(error_overflow);
    }
    refuse_fractions(&outcome, {&v[0], &v[1]});
    other_base_rule(&outcome, {x, y}, v);
    const bool ok = run_call({x, y, w}, outcome, [&] {
        nres_modmult(slots[x].number, slots[y].number, slots[w].number);
    });
    if (ok) check_result(slots[w], integer(product));
}

// The streams otnum writes to: one that takes everything, and ones whose writes fail.
enum class OutputStream {
    memory,
    short_memory,
    full_unbuffered,
    full_line_buffered,
    full_buffered,
    kinds
};

void run_otnum(Program& program) {
    const int x = program.number();
    const auto kind =
        static_cast<OutputStream>(program.byte() % static_cast<int>(OutputStream::kinds));
    const std::size_t short_size = program.byte();
    Value v[1];
    if (!readable({x}, v)) return;
    if (leave_out_failed_write && kind != OutputStream::memory) return;
    NumberContext* c = ctx();
    if (without_characters_left_out(c->digit_base)) return;
    const int base_error = text_base_error(c->digit_base, true);
    Outcome outcome = base_error != 0 ? refused(base_error) : accepted();
    const std::string expected = base_error != 0 ? "" : text_of(v[0], c->digit_base);
    other_base_rule(&outcome, {x}, v, true);

    char* memory = nullptr;
    std::size_t memory_size = 0;
    std::vector<char> short_buffer(short_size + 1, '\0');
    std::FILE* stream = nullptr;
    bool must_fail = false;  // when it writes at all
    switch (kind) {
        case OutputStream::memory:
            stream = open_memstream(&memory, &memory_size);
            break;
        case OutputStream::short_memory:
            stream = fmemopen(short_buffer.data(), short_buffer.size(), "w");
            if (stream != nullptr) std::setvbuf(stream, nullptr, _IONBF, 0);
            must_fail = expected.size() + 1 > short_buffer.size();
            break;
        default:
            stream = std::fopen("/dev/full", "w");
            if (stream == nullptr) return;
            if (kind == OutputStream::full_unbuffered) std::setvbuf(stream, nullptr, _IONBF, 0);
            if (kind == OutputStream::full_line_buffered) std::setvbuf(stream, nullptr, _IOLBF, 0);
            must_fail = kind != OutputStream::full_buffered;
            break;
    }
    if (stream == nullptr) fail("no stream to write to");
    int returned = -1;
    const bool ok = run_call({x}, outcome, [&] { returned = otnum(slots[x].number, stream); });
    const bool failed = std::ferror(stream) != 0;  // before the flush below, which is ours
    if (kind == OutputStream::memory) std::fflush(stream);
    if (!ok) {
        check(returned == 0 && !failed, "a refused otnum wrote or returned something");
        if (kind == OutputStream::memory)
            check(memory_size == 0, "a refused otnum wrote something");
    } else if (kind == OutputStream::memory) {
        const int count = static_cast<int>(expected.size());
        check(returned == (v[0].numerator == 0 ? 1 : count), "otnum returned another count");
        check(memory_size == expected.size() + 1 &&
                  std::memcmp(memory, expected.data(), expected.size()) == 0 &&
                  memory[expected.size()] == '\n',
              "otnum wrote another text than GMP's");
    } else {
        failed_write_rule(returned, failed, must_fail);
        if (!failed) {
            const int count = static_cast<int>(expected.size());
            check(returned == (v[0].numerator == 0 ? 1 : count), "otnum returned another count");
        }
    }
    std::fclose(stream);
    std::free(memory);
}

// The streams cinnum reads from: the text, or one whose reads fail.
void run_cinnum(Program& program) {
    const int z = program.number();
    const bool failing = program.byte() % 8 == 0;
    const std::string text = program.text();
    if (!writable(z, 2 * ctx()->capacity_words)) return;
    const std::size_t line_end = text.find_first_of(std::string("\n\0", 2));
    const bool ended = line_end != std::string::npos;  // by a newline or a NUL, not the end
    const std::size_t line_length = ended ? line_end : text.size();
    if (leave_out_line_after_17 && static_cast<int>(line_length) > longest_line(!ended)) return;
    if (without_characters_left_out(ctx()->io_base)) return;
    // A refused io_base and a failed read: either may come first.
    if (failing && text_base_error(ctx()->io_base, false) != 0) return;
    Outcome outcome = accepted();
    Reading reading;
    if (!failing) {
        reading = converting_reading(text.substr(0, line_length), longest_line(!ended));
        outcome = reader_outcome(reading, z, 2 * ctx()->capacity_words);
    } else if (ctx()->io_buffer_size <= 0) {
        outcome.errors |= 1u << error_io_buffer_overflow;  // the buffer full before a read
    }
    std::FILE* stream = failing ? std::fopen("/dev/null", "w")  // reading it fails
                                : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (stream == nullptr) fail("no stream to read from");
    int length = -1;
    // A failed read leaves x as it was: x is checked then as a number not given.
    const bool ok = run_call(failing ? std::initializer_list<int>{} : std::initializer_list<int>{z},
                             outcome, [&] { length = cinnum(slots[z].number, stream); });
    const long position = std::ftell(stream);
    if (failing) {
        check(length == 0 && (std::ferror(stream) || !ok),
              "cinnum on a failing stream read something");
    } else {
        check(length == (ok ? reading.length : 0), "cinnum returned another length");
        if (ok) check_result(slots[z], reading.value);
        const long after_line =
            ended ? static_cast<long>(line_end) + 1 : static_cast<long>(text.size());
        if (reading.error == error_io_buffer_overflow) {
            check(position_after_17(text, position),
                  "cinnum left the rest of a line refused with error 17");
        } else if (text_base_error(ctx()->io_base, false) != 0) {
            // Refused before the line is read, or after.
            check(position == 0 || position == after_line, "cinnum stopped inside the line");
        } else {
            check(position == after_line, "cinnum did not stop after the line");
        }
    }
    std::fclose(stream);
}

void run_program(const std::uint8_t* data, std::size_t size) {
    // Numbers of two rooms from the start, at the machine integers' edges: two made under a
    // small decimal context (3 words), four under the calculator's start-up context (150
    // words), which stays current.
    static constexpr std::int32_t initial[slot_count] = {0, -1, 1, 2147483647, -2147483647 - 1, 0};
    mirsys(20, 10);
    ctx()->errors_as_codes = true;
    count_kept_context();
    for (int i = 0; i < 2; ++i) slots[i] = Slot{mirvar(initial[i]), ctx()->capacity_words, radix()};
    mirsys(150, 0x80000000u);
    ctx()->errors_as_codes = true;
    modulus_state = ModulusState::none;
    count_kept_context();
    for (int i = 2; i < slot_count; ++i) {
        slots[i] = Slot{mirvar(initial[i]), ctx()->capacity_words, radix()};
    }

    static constexpr const char* names[call_kinds] = {"mirsys",
                                                      "mirvar",
                                                      "freenum",
                                                      "cinstr",
                                                      "instr",
                                                      "instr unchecked",
                                                      "add",
                                                      "subtract",
                                                      "multiply",
                                                      "divide",
                                                      "egcd",
                                                      "premult",
                                                      "subdiv",
                                                      "gprime",
                                                      "isprime",
                                                      "otstr",
                                                      "putdig",
                                                      "putdig unchecked",
                                                      "fpack",
                                                      "fpack unchecked",
                                                      "trial_division",
                                                      "prepare_monty",
                                                      "powltr",
                                                      "nres_modmult",
                                                      "cinnum",
                                                      "otnum",
                                                      "set_digit_base",
                                                      "setting",
                                                      "compare",
                                                      "digit_count and digit_at"};
    Program program(data, size);
    for (call_number = 1; call_number <= most_calls && program.more(); ++call_number) {
        const int kind = program.byte() % call_kinds;
        call_name = names[kind];
        switch (kind) {
            case call_mirsys:
                run_mirsys(program);
                break;
            case call_mirvar:
                run_mirvar(program);
                break;
            case call_freenum: {
                const int z = program.number();
                const BigNum released = slots[z].number;
                slots[z] = Slot{};
                run_call({}, accepted(), [&] { freenum(released); });
                break;
            }
            case call_cinstr:
                run_text(program, Reader::cinstr);
                break;
            case call_instr:
                run_text(program, Reader::instr);
                break;
            case call_instr_unchecked:
                run_text(program, Reader::instr_unchecked);
                break;
            case call_add:
                run_add(program, false);
                break;
            case call_subtract:
                run_add(program, true);
                break;
            case call_multiply:
                run_multiply(program);
                break;
            case call_divide:
                run_divide(program);
                break;
            case call_egcd:
                run_egcd(program);
                break;
            case call_premult:
                run_premult(program);
                break;
            case call_subdiv:
                run_subdiv(program);
                break;
            case call_gprime:
                run_gprime(program);
                break;
            case call_isprime:
                run_isprime(program);
                break;
            case call_otstr:
                run_otstr(program);
                break;
            case call_putdig:
                run_putdig(program, true);
                break;
            case call_putdig_unchecked:
                run_putdig(program, false);
                break;
            case call_fpack:
                run_fpack(program, true);
                break;
            case call_fpack_unchecked:
                run_fpack(program, false);
                break;
            case call_trial_division:
                run_trial_division(program);
                break;
            case call_prepare_monty:
                run_prepare_monty(program);
                break;
            case call_powltr:
                run_powltr(program);
                break;
            case call_nres_modmult:
                run_nres_modmult(program);
                break;
            case call_cinnum:
                run_cinnum(program);
                break;
            case call_otnum:
                run_otnum(program);
                break;
            case call_set_digit_base:
                run_set_digit_base(program);
                break;
            case call_set_field:
                run_set_field(program);
                break;
            case call_compare:
                run_compare(program);
                break;
            case call_digits:
                run_digits(program);
                break;
            default:
                break;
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
        std::string rest = list;
        while (!rest.empty()) {
            const std::size_t comma = rest.find(',');
            const std::string name = rest.substr(0, comma);
            rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
            const auto named = [&](const LeaveOut& c) { return name == c.name; };
            const LeaveOut* c =
                std::find_if(std::begin(leave_out_classes), std::end(leave_out_classes), named);
            if (c == std::end(leave_out_classes)) {
                std::fprintf(stderr, "fuzz_kit_calls: no class %s to leave out\n", name.c_str());
                std::exit(2);
            }
            *c->flag = true;
        }
    }
    check_capacity_model();
    if (!leave_out_no_context) check_no_context();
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

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The number kit as its users see it: numbers as handles, the contexts that size them, a
// number's decimal text read from and written to a stream, the arithmetic the calculator runs
// and the error report. What stays inside the kit (a context's fields, a number's words, the
// text routines on strings, the word-level and GMP kernels) is declared in the other headers
// of bignum/, for the kit's own files and its tests.
//
// Exactly one context is current for the whole process: mirsys builds a new one and makes it
// current, and every routine below works under it; called before the first mirsys, any of
// them reports error 18 and ends the process. A number keeps the room of the context that
// was current when mirvar made it, and no routine writes past it. No routine returns an error to
// its caller: an error is reported with report_error, which writes the routine trace and the
// message to standard output and ends the process with exit status 0.
#pragma once

#include <cstdint>
#include <cstdio>

namespace bignum {

struct NumberContext;  // the kit's record of number format and shared state
struct BigNumBlock;    // one number's storage block
using BigNum = BigNumBlock*;

// Error numbers the kit raises.
enum ErrorNumber : std::int32_t {
    error_base_too_big = 1,
    error_division_by_zero = 2,
    error_overflow = 3,
    error_input_format = 5,
    error_illegal_base = 6,
    error_illegal_parameter = 7,
    error_out_of_space = 8,
    error_fraction_operand = 12,
    error_fraction_overflow = 13,
    error_numbers_too_big = 14,
    error_io_buffer_overflow = 17,
    error_not_initialised = 18,
    error_illegal_modulus = 19,
    error_no_modulus = 20,
};

// report_error(n): raises error n in the current context. With errors_as_codes on it records
// n in error_code and returns; otherwise it writes the report to standard output and ends
// the process with exit status 0. Before the first mirsys it reports error 18, whatever n.
void report_error(std::int32_t n);

// The settings: the fields of the current context (context.hpp) that a caller may set between
// calls, each checked where the kit reads it; a value the kit cannot honour is refused with an
// error and the call changes nothing. errors_as_codes, and error_code: while it is not zero,
// whatever its value, every routine the trace names returns at once. io_base, read by cinnum
// and cinstr: 0 and bases above 256 are error 1, base 1 error 6 (see cinnum). io_buffer_size,
// read by cinnum, cinstr, instr and otstr (text.hpp): beyond the 1024 characters of the buffer
// every context makes it is error 17, before a character is read or written; at 0 or below no
// character fits, so that every line and every digit is error 17. primality_rounds, read by
// isprime: any value, taken within 0 to 167, the bases its table holds. overflow_check, read
// by putdig, fpack and instr (off: parts up to twice the capacity), and trace_printing. Every
// other field is the kit's.

// Contexts and numbers.

// mirsys(digits, base): builds a context for numbers of `digits` digits of `base` (digits <= 0
// means -digits bytes) and makes it current. Refuses base 1 and bases above 2^31 (error 6)
// and capacities above 32767 words (error 14); error 8 when memory runs out, reported from
// mirsys in either error mode when the record itself cannot be allocated.
NumberContext* mirsys(std::int32_t digits, std::uint32_t base);

// mirvar(initial): a new number of the current context holding `initial`; none when the
// context has an error recorded, is not active (error 18) or memory runs out (error 8).
BigNum mirvar(std::int32_t initial);

// freenum(x): clears x and releases its block; none is ignored.
void freenum(BigNum x);

// A number's text, in the current context's digit_base. Input: optional leading spaces, an
// optional "-", an optional "+", then digits; one "/" among the digits makes a fraction, or
// one "." a decimal fraction; a single "/" at the very end is ignored. Output: "-" for a
// negative number, the digits without leading zeros, for a fraction "/" and the
// denominator's digits, then a newline; zero is "0".

// cinnum(x, stream): reads one line of `stream` into x, in io_base (the same line of a text is
// read by cinstr, text.hpp). Refuses, in this order: an io_base the text cannot be in (1 for 0
// and bases above 256, whose digits have no character, 6 for 1, which has no digit but 0,
// both reported from instr); an io_buffer_size beyond the buffer (17, nothing read), then a
// line of io_buffer_size characters or more (17); then, from
// the right of the digit run, the first character that is not a digit (5) or the first digit
// beyond twice the capacity (3, from putdig), so that "x" followed by 811 digits in a 45-word
// context is 3; then a zero denominator or parts beyond twice the capacity together (13, from
// fpack), so that 500 ones and "/0" are 13; then a numerator or denominator longer than
// capacity_words, or both together longer (3); last a number longer than x's room (3; only an
// x made under a smaller context). x is changed only when the text is accepted (and io_base's
// word base is given a code only then, word_base.hpp), and a refused line is taken whole: after
// error 17 (errors_as_codes) the rest of the line is read too, so that the next call reads the next
// line. The context is only read: its digit base and overflow_check are never switched for the
// parse. Returns the characters of the line before its newline or NUL, less one for a dropped final
// "/"; 0 after a refusal, the room's included. The end of the stream ends the line like a newline,
// whatever error indicator an earlier read left. A read of the stream that fails ends the call
// instead: nothing of the line is parsed, x is left as it was, no error is raised and 0 is
// returned; the stream's error indicator (ferror) and errno, as the failed read left it, tell the
// caller.
int cinnum(BigNum x, std::FILE* stream);

// otnum(x, stream): writes x and a newline to `stream`. Refuses a digit_base of 0 or above
// 62, whose digits do not all have a character (1), or of 1 (6), then a context not
// completely built (18). Returns the characters written before the newline; 0 after an
// error, and 0 when a write to the stream fails (a short count, or the error indicator set
// by the write), which raises no error: the stream's error indicator (ferror) tells the
// caller. (A stream that buffers the text fails when it is flushed, which the caller sees
// then.)
int otnum(const BigNumBlock* x, std::FILE* stream);

// Arithmetic on numbers of the current context.
//
// Every routine refuses fraction operands (error 12) and results longer than capacity_words
// (error 3) as its comment says; it refuses in the same way, with the same test, a result
// longer than the room of the number that would receive it (a number made under a context
// of smaller capacity than the current one). An operand is read at its value, whatever the
// context and word base it was made under: the same value gives the same outcome, and only a
// result that does not fit is refused (isprime and multiply state their own rules on length).
// An operand made under another word base is rebuilt in the current one for the call (by GMP,
// see below), in storage of its own when it is longer than a scratch number. It never leaves a
// negative zero, and keeps its operands' values unless it says otherwise. A refused call (in
// errors_as_codes mode) leaves every number it was given as it was, bit for bit, storage past
// the words in use included.
//
// Memory, one rule for every routine of the kit but mirsys (which says its own). Storage of
// the kit's own that cannot be had (a number's block, a prime table, a rebuilt operand's own
// room) is error 8, raised as every error is: in errors_as_codes mode it is recorded, and the
// routine in progress returns at once. GMP's storage comes from the kit's too, but GMP has no way
// back from a request it cannot have: then error 8 is reported from the routine in progress and the
// process ends with exit status 0, in either error mode. GMP works, and may end the process
// so, in multiply, divide, egcd and isprime, and in prime.hpp's prepare_monty, powltr and
// nres_modmult, on every call that gets past its refusals; and in every routine that reads an
// operand made under another word base (add, subtract, premult, subdiv, compare, cbase, the
// text routines, putdig, fpack, digit_at, digit_count...), when it rebuilds that operand.

// add(x, y, z): z = x + y. Refuses a fraction in x or y (12), and a sum of more than
// capacity_words words, or more than z's room (3): only the sum, whatever the operands'
// lengths. Any of x, y and z may be the same number. Linear.
void add(const BigNumBlock* x, const BigNumBlock* y, BigNum z);

// subtract(x, y, z): z = x - y, with the tests and aliasing of add.
void subtract(const BigNumBlock* x, const BigNumBlock* y, BigNum z);

// multiply(x, y, z): z = x * y. When x or y is zero, z = 0 and nothing else is examined.
// Otherwise refuses a fraction in x, else in y (12), and operands whose word counts (in the
// current word base) add up to more than capacity_words, or more than z's room (3), even when
// the product would fit. Any of x, y and z may
// be the same number. Cost: GMP's multiplication.
void multiply(const BigNumBlock* x, const BigNumBlock* y, BigNum z);

// divide(x, y, z): truncating division: z = trunc(x / y) and x = x - y * z, so the
// remainder has the sign of x (or is zero) and the quotient is negative only when the signs
// differ and it is not zero:
//     7 / 2 = 3 rem 1, -7 / 2 = -3 rem -1, 7 / -2 = -3 rem 1, -7 / -2 = 3 rem -1.
// Refuses, in this order: x and y the same number (7), a fraction in x, else in y (12), a
// zero y (2), and a quotient or remainder longer than capacity_words or than the room of the
// number it goes into (3; only operands longer in the current word base than where they were
// written reach it: made under a larger context, or written in a word base of larger words,
// before a set_digit_base or by cinstr in io_base). z may be y;
// when z is x, x ends holding the quotient and the remainder goes nowhere: it is never
// refused, so divide(x, y, x) is refused (3) only for a quotient that does not fit x.
// Cost: GMP's division.
void divide(BigNum x, const BigNumBlock* y, BigNum z);

// egcd(x, y, z): z = gcd(|x|, |y|), never negative; gcd(x, 0) = |x|, so a fraction x with a
// zero y comes out as that fraction without its sign. When y is not zero a fraction in x or
// y is refused (12) by the division that starts the algorithm, so the report names divide
// under egcd. A gcd longer than capacity_words or z's room is refused (3; only operands longer
// in the current word base than where they were written reach it, as for divide). Any of x, y and z
// may be the same number. Returns z's word count, 0 after a refusal.
int egcd(const BigNumBlock* x, const BigNumBlock* y, BigNum z);

// premult(x, k, z): z = x * k for a machine integer k; k = 0 gives 0. Refuses a fraction x
// (12) and a product of more than capacity_words words, or more than z's room (3). z may be
// x. Linear.
void premult(const BigNumBlock* x, std::int32_t k, BigNum z);

// isprime(x): 1 when x is judged prime, 0 otherwise. Values below 2 and negative fractions
// are not prime; then trial division; what it leaves open gets strong probable-prime rounds
// to the bases 3, 5, 7, ... (small_primes from entry 1): primality_rounds of them, or
// 2 + 10 * primality_rounds div (b - 210) for a bit length b above 220. x is only read,
// and a modulus the caller set (prepare_monty, prime.hpp) stays the one in use. The
// verdict never depends on a table a caller built with gprime: trial division rebuilds the
// table of the primes below 1000 when the context holds another. Refuses a positive fraction
// (12, from subdiv under trial_division; a negative one is not prime) and an integer longer
// than capacity_words (3; only an x longer in the current word base than where it was written,
// as for divide).
// Cost: trial division, then each round a modular powering with an exponent of x's length.
int isprime(const BigNumBlock* x);

}  // namespace bignum

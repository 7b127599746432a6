// Kernels on magnitudes, computed by GMP. With no context, error 18 (the word radix is the
// current context's). The only door to GMP: no other file includes
// <gmp.h>, and nothing above the kit sees it.
//
// A magnitude is `length` words of the current context's word radix (2^32 when word_base is
// 0), least significant first, without leading zero words. Callers check every rule of the
// kit (signs, fractions, zero divisors, capacity) before calling; outputs may share storage
// with inputs, since inputs are read in full before any output is written.
//
// GMP's integers take their memory where the kit's numbers do: the bridge hands GMP the kit's
// storage routines before its first GMP integer is made. GMP cannot be told that an allocation
// failed, so one that fails reports error 8 from the routine in progress, with the trace as it
// stands, and ends the process with exit status 0, in either error mode.
#pragma once

#include <cstddef>
#include <cstdint>

namespace bignum::kernel {

// Every kernel that writes words writes at most the `room` it is given: a result that needs
// more is not written, and the kernel says so (-1, or false). Callers check the kit's bounds
// first, so that this happens only for operands made under another context.

// out = a * b, into `room` words. Returns the product's length, or -1.
int multiply_magnitudes(const std::uint32_t* a, int la, const std::uint32_t* b, int lb,
                        std::uint32_t* out, int room);

// q = a div b and r = a mod b, for b != 0, when q has at most q_room words and r at most
// r_room (true); otherwise false and nothing written.
bool divide_magnitudes(const std::uint32_t* a, int la, const std::uint32_t* b, int lb,
                       std::uint32_t* q, int q_room, int* lq, std::uint32_t* r, int r_room,
                       int* lr);

// out = gcd(a, b), gcd(a, 0) = a, into `room` words. Returns its length, or -1.
int gcd_magnitudes(const std::uint32_t* a, int la, const std::uint32_t* b, int lb,
                   std::uint32_t* out, int room);

// A bound from above on the words of `radix` (2 to 2^32) that a magnitude of `bits` binary
// digits takes: never below the words it needs, and at most one above them for fewer than
// 2^22 bits (more than any result of the kit's numbers has). 0 for 0 bits.
int words_for_bits(std::size_t bits, std::uint64_t radix);

// words_for_bits' log2, for tests of its exactness: floor(log2(radix) * 2^41) for 2 <= radix
// < 2^32, never above the true value; and the squaring beneath it, (m * m) >> 62 for
// m < 2^63 whose shifted square is below 2^64.
std::uint64_t radix_log2_below(std::uint64_t radix);
std::uint64_t square_shifted_62(std::uint64_t m);

// Number of binary digits of the magnitude a; 0 for zero.
int bit_length(const std::uint32_t* a, int la);

// A modulus of the modular kernels below, held in GMP's form. Each context owns one
// (NumberContext::converted_modulus); only this file sees inside.
struct Modulus;

// make_modulus(): a new modulus, zero until set_modulus fills it. Its block comes from the
// kit's storage and is never released, as the context holding it is not; none, with error 8
// raised from the routine in progress, when memory runs out.
Modulus* make_modulus();

// set_modulus(m, lm, modulus): modulus = m, for m > 1. Cost: one conversion of m.
void set_modulus(const std::uint32_t* m, int lm, Modulus* modulus);

// out = base ^ e mod m, for the modulus m, into `room` words. Returns its length, or -1.
int power_mod(std::uint32_t base, const std::uint32_t* e, int le, const Modulus* m,
              std::uint32_t* out, int room);

// out = (a * b, negated when `negative` is set) mod m, in [0, m), for the modulus m, into
// `room` words. Returns its length, or -1.
int multiply_mod(const std::uint32_t* a, int la, const std::uint32_t* b, int lb, bool negative,
                 const Modulus* m, std::uint32_t* out, int room);

// out = a, `la` words of radix `from_radix`, rebuilt in words of the current radix, into
// `room` words. Returns its length, or -1, nothing written, when it needs more.
int convert_magnitude(const std::uint32_t* a, int la, std::uint64_t from_radix, std::uint32_t* out,
                      int room);

// Round trip through a GMP integer, for tests of the conversions: out = a. Returns length.
int round_trip_magnitude(const std::uint32_t* a, int la, std::uint32_t* out);

}  // namespace bignum::kernel

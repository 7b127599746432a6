// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Kernels on magnitudes, computed by GMP. The only door to GMP: no other file includes
// <gmp.h>, and nothing above the kit sees it.
//
// A magnitude is read through Words (words.hpp), which says its radix; a kernel of two
// magnitudes takes them in one radix, and writes its result in that radix too. No kernel
// reads a context. Callers check every rule of the kit (signs, fractions, zero divisors,
// capacity) before calling; outputs may share storage with inputs, since inputs are read in
// full before any output is written.
//
// GMP's integers take their memory where the kit's numbers do: the bridge hands GMP the kit's
// storage routines before its first GMP integer is made. GMP cannot be told that an allocation
// failed, so one that fails reports error 8 from the routine in progress, with the trace as it
// stands, and ends the process with exit status 0, in either error mode.
#pragma once

#include <cstddef>
#include <cstdint>

#include "words.hpp"

namespace bignum::kernel {

// Every kernel below that writes words writes them through an Output (words.hpp), at most its
// room, or through the Output a Reservation grants for the words the result takes once it is
// computed: a result that needs more is not written, and the kernel says so (-1, or false).
// Callers check the kit's bounds first, so that this happens only for operands made under
// another context. (The helpers of the tests and benchmarks are in gmp_bridge_for_tests.hpp.)

// out = a * b. Returns the product's length, or -1.
int multiply_magnitudes(Words a, Words b, Output out);

// q = a div b and r = a mod b, for b != 0, when the reservation of each is granted (true);
// otherwise false and nothing written.
bool divide_magnitudes(Words a, Words b, const Reservation& q, int* lq, const Reservation& r,
                       int* lr);

// q = a div b, for b != 0, the remainder dropped: neither written nor tested. True when q's
// reservation is granted; otherwise false and nothing written.
bool divide_magnitudes(Words a, Words b, const Reservation& q, int* lq);

// out = gcd(a, b), gcd(a, 0) = a. Returns its length, or -1.
int gcd_magnitudes(Words a, Words b, const Reservation& out);

// A bound from above on the words of `radix` (2 to 2^32) that a magnitude of `bits` binary
// digits takes: never below the words it needs, and at most one above them for fewer than
// 2^22 bits (more than any result of the kit's numbers has). 0 for 0 bits.
int words_for_bits(std::size_t bits, std::uint64_t radix);

// Number of binary digits of the magnitude a; 0 for zero.
int bit_length(Words a);

// A modulus of the modular kernels below, held in GMP's form. A context holds up to two: the
// one prepare_monty sets for its callers (NumberContext::converted_modulus) and isprime's own
// (converted_check_modulus); only this file sees inside.
struct Modulus;

// The bytes of a modulus's block.
extern const std::int32_t modulus_bytes;

// make_modulus(block): a new modulus made in `block`, zero until set_modulus fills it; none
// for no block. The block is the caller's: zero-filled, of modulus_bytes bytes, from the
// kit's storage, and released only through unmake_modulus.
Modulus* make_modulus(void* block);

// unmake_modulus(modulus): releases what make_modulus and set_modulus gave the modulus, and
// returns its block, for the caller to release (a call refused once it had made the first
// modulus of its home, so that none is kept again).
void* unmake_modulus(Modulus* modulus);

// set_modulus(m, modulus): modulus = m, for m > 1. Cost: one conversion of m.
void set_modulus(Words m, Modulus* modulus);

// out = base ^ e mod m, for the modulus m, in e's radix. Returns its length, or -1.
int power_mod(std::uint32_t base, Words e, const Modulus* m, const Reservation& out);

// out = (a * b, negated when `negative` is set) mod m, in [0, m), for the modulus m.
// Returns its length, or -1.
int multiply_mod(Words a, Words b, bool negative, const Modulus* m, const Reservation& out);

// out = a rebuilt in words of `radix`: the one conversion between word bases. Returns its
// length, or -1, nothing written, when it needs more.
int convert_magnitude(Words a, std::uint64_t radix, Output out);

}  // namespace bignum::kernel

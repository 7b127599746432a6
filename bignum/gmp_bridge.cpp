// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "gmp_bridge.hpp"

#include <gmp.h>

#include <algorithm>
#include <cassert>
#include <new>
#include <optional>

#include "gmp_bridge_for_tests.hpp"
#include "storage.hpp"
#include "word_base.hpp"

namespace bignum::kernel {

// Cleared only by a call refused once it made its home's first modulus (unmake_modulus);
// otherwise it lives as long as the context that holds it, that is, to the end.
struct Modulus {
    mpz_t value;
};

namespace {

// Words up to which the conversions work a step at a time (see load_basecase and
// store_basecase); beyond, they split in halves so that GMP's fast multiplication and
// division do the work. Measured with kit_bench's convert_decimal_words (one load and one
// store of decimal words; median CPU time of 7 runs, 2 shared cores, GMP 6.2.1): at 556
// words 32 -> 56 us, 64 -> 56, 128 -> 65, 256 -> 83; at 90 words 32 -> 4.3 us, 64 -> 3.5,
// 128 -> 4.2. The calculator's operands (up to 45 words) never split.
constexpr int basecase_words = 64;

// GMP's memory functions over the kit's storage. A request GMP cannot have ends the process
// through storage's ending for refusals, which the kit's rules set (the report of error 8):
// GMP has no way back from a failed allocation.
void* allocate_for_gmp(std::size_t bytes) {
    void* block = storage_allocate(bytes);
    if (block == nullptr) storage_end_after_refusal();
    return block;
}

void* resize_for_gmp(void* block, std::size_t /*old_bytes*/, std::size_t new_bytes) {
    void* resized = storage_resize(block, new_bytes);
    if (resized == nullptr) storage_end_after_refusal();
    return resized;
}

void release_for_gmp(void* block, std::size_t /*bytes*/) {
    storage_release(block);
}

// Hands GMP the memory functions above, once for the process. Every GMP integer of this file
// is an Integer or a Modulus, and both call it before they are made: GMP never allocates
// before it has the kit's storage.
void use_kit_storage() {
    static bool installed = false;
    if (installed) return;
    mp_set_memory_functions(allocate_for_gmp, resize_for_gmp, release_for_gmp);
    installed = true;
}

class Integer {
  public:
    Integer() {
        use_kit_storage();
        mpz_init(value_);
    }
    ~Integer() { mpz_clear(value_); }
    Integer(const Integer&) = delete;
    Integer& operator=(const Integer&) = delete;
    mpz_ptr get() { return value_; }

  private:
    mpz_t value_;
};

bool is_whole_word_radix(std::uint64_t radix) {
    return radix == (std::uint64_t{1} << 32);
}

// Words of a radix below 2^32 that one limb takes a step at a time: two when limbs have 64
// bits (radix^2 < 2^64), else one.
constexpr int words_per_step = GMP_NUMB_BITS >= 64 ? 2 : 1;

// radix ^ words_per_step, the weight of one step; it fits a limb.
mp_limb_t step_radix(std::uint64_t radix) {
    return static_cast<mp_limb_t>(words_per_step == 2 ? radix * radix : radix);
}

// out = the value of `length` words (of a radix below 2^32), from the top a step at a time:
// limbs = limbs * radix^words_per_step + the step's words. Cost: length^2 / 8 limb
// multiplications.
void load_basecase(mpz_ptr out, const std::uint32_t* words, int length, std::uint64_t radix) {
    // Each step adds at most one limb to the value, and the first one holds one.
    const int steps = (length + words_per_step - 1) / words_per_step;
    mp_limb_t* limbs = mpz_limbs_write(out, steps + 1);
    const mp_limb_t step = step_radix(radix);
    const auto limb_radix = static_cast<mp_limb_t>(radix);  // below 2^32: it fits any limb
    int i = length - 1;
    // The top step takes the words that the whole steps below leave.
    mp_limb_t top = 0;
    for (int k = length % words_per_step == 0 ? words_per_step : length % words_per_step; k > 0;
         --k, --i) {
        top = top * limb_radix + words[i];
    }
    limbs[0] = top;
    mp_size_t size = 1;
    for (; i >= 0; i -= words_per_step) {
        mp_limb_t next = words[i];
        if (words_per_step == 2) next = words[i] * limb_radix + words[i - 1];
        mp_limb_t carry = mpn_mul_1(limbs, limbs, size, step);
        // limbs * step + next < 2^(limb bits * size) * step: the carry stays below step.
        carry += mpn_add_1(limbs, limbs, size, next);
        if (carry != 0) limbs[size++] = carry;
    }
    mpz_limbs_finish(out, size);  // drops high zero limbs: a value of 0 has size 0
}

// out = the magnitude's value.
void load(mpz_ptr out, const std::uint32_t* words, int length, std::uint64_t radix) {
    if (is_whole_word_radix(radix)) {
        mpz_import(out, static_cast<std::size_t>(length), -1, sizeof(std::uint32_t), 0, 0, words);
        return;
    }
    if (length == 0) {
        mpz_set_ui(out, 0);
        return;
    }
    if (length <= basecase_words) {
        load_basecase(out, words, length, radix);
        return;
    }
    // value = high * radix^half + low
    const int half = length / 2;
    Integer high;
    Integer power;
    load(high.get(), words + half, length - half, radix);
    load(out, words, half, radix);
    mpz_ui_pow_ui(power.get(), static_cast<unsigned long>(radix), static_cast<unsigned long>(half));
    mpz_addmul(out, high.get(), power.get());
}

// out = the value of the words a, in their radix.
void load(mpz_ptr out, Words a) {
    load(out, a.data(), a.length(), a.radix());
}

// Limbs up to which store works a limb at a time: as many as basecase_words words take.
constexpr int basecase_limbs = basecase_words / words_per_step + 1;

// Writes |value|, of at most basecase_limbs limbs, as words; returns their count. From the
// bottom a step at a time: the remainder of a division by radix^words_per_step gives the
// step's words. Writes no word above the value's top word. Cost: limbs^2 / 2 limb divisions.
int store_basecase(mpz_srcptr value, std::uint32_t* words, std::uint64_t radix) {
    mp_limb_t rest[basecase_limbs];
    auto size = static_cast<mp_size_t>(mpz_size(value));
    std::copy_n(mpz_limbs_read(value), size, rest);
    const mp_limb_t step = step_radix(radix);
    const auto limb_radix = static_cast<mp_limb_t>(radix);
    int length = 0;
    while (size > 0) {
        mp_limb_t remainder = mpn_divrem_1(rest, 0, rest, size, step);
        if (rest[size - 1] == 0) --size;
        for (int k = 0; k < words_per_step; ++k) {
            // A word above the top one is never written.
            if (size == 0 && remainder == 0) break;
            words[length++] = static_cast<std::uint32_t>(remainder % limb_radix);
            remainder /= limb_radix;
        }
    }
    return length;
}

// Writes |value| as words; returns their count. The caller guarantees the room.
int store(mpz_srcptr value, std::uint32_t* words, std::uint64_t radix) {
    if (mpz_sgn(value) == 0) return 0;
    if (is_whole_word_radix(radix)) {
        std::size_t count = 0;
        mpz_export(words, &count, -1, sizeof(std::uint32_t), 0, 0, value);
        return static_cast<int>(count);
    }
    if (mpz_size(value) <= static_cast<std::size_t>(basecase_limbs)) {
        return store_basecase(value, words, radix);
    }
    // Words needed, from above: bits / floor(log2(radix)) + 1.
    const auto bound =
        static_cast<int>(mpz_sizeinbase(value, 2) / static_cast<std::size_t>(floor_log2(radix))) +
        1;
    // |value| = high * radix^half + low, low below radix^half: half words, zero padded.
    const int half = bound / 2;
    Integer power;
    Integer high;
    Integer low;
    mpz_ui_pow_ui(power.get(), static_cast<unsigned long>(radix), static_cast<unsigned long>(half));
    mpz_abs(high.get(), value);
    mpz_tdiv_qr(high.get(), low.get(), high.get(), power.get());
    const int low_length = store(low.get(), words, radix);
    std::fill(words + low_length, words + half, 0u);
    const int high_length = store(high.get(), words + half, radix);
    return high_length > 0 ? half + high_length : low_length;
}

// Whether |value| has at most `room` words of `radix`: value < radix^room.
bool fits_in_words(mpz_srcptr value, int room, std::uint64_t radix) {
    if (mpz_sgn(value) == 0) return true;
    if (room <= 0) return false;
    if (is_whole_word_radix(radix)) {
        return mpz_sizeinbase(value, 2) <= 32 * static_cast<std::size_t>(room);
    }
    Integer power;
    mpz_ui_pow_ui(power.get(), static_cast<unsigned long>(radix), static_cast<unsigned long>(room));
    return mpz_cmpabs(value, power.get()) < 0;
}

// Fraction bits of log2_below's fixed point. words_for_bits shifts a bit count by them, so
// counts below 2^22 (more than any result of the kit's numbers has) stay within 64 bits.
constexpr int log2_fraction_bits = 41;
constexpr std::size_t shifted_bits_limit = std::size_t{1} << 22;

// (m * m) >> 62 for m < 2^63 whose square is below 2^64 after the shift, in 64-bit words
// alone (32-bit targets have no 128-bit type): m * m = hi * 2^64 + lo from m's halves.
constexpr std::uint64_t square_over_2_62(std::uint64_t m) {
    const std::uint64_t high = m >> 32;
    const std::uint64_t low = m & 0xFFFFFFFFu;
    const std::uint64_t cross = 2 * high * low;  // high < 2^31: below 2^64
    const std::uint64_t low_square = low * low;
    const std::uint64_t lo = low_square + (cross << 32);
    const std::uint64_t hi = high * high + (cross >> 32) + (lo < low_square ? 1 : 0);
    return (hi << 2) | (lo >> 62);
}

// log2(radix) from below, in units of 2^-41, for 2 <= radix < 2^32, in integers alone: the
// whole part is the top bit's place, the fraction comes a bit at a time from squaring the
// mantissa (radix / 2^top, in [1, 2), with 62 fraction bits). Every square is cut, never
// rounded up, so no bit found exceeds the true one: the result is at most log2(radix), and
// exact for a power of two.
constexpr std::uint64_t log2_below(std::uint64_t radix) {
    const int top = floor_log2(radix);
    std::uint64_t mantissa = radix << (62 - top);
    auto log = static_cast<std::uint64_t>(top);
    for (int k = 0; k < log2_fraction_bits; ++k) {
        // mantissa < 2^63 stands for a value below 2, so its square is below 2^64 here.
        const std::uint64_t square = square_over_2_62(mantissa);
        log <<= 1;
        if (square >= std::uint64_t{1} << 63) {
            log |= 1;
            mantissa = square >> 1;
        } else {
            mantissa = square;
        }
    }
    return log;
}

}  // namespace

std::uint64_t radix_log2_below(std::uint64_t radix) {
    return log2_below(radix);
}

std::uint64_t square_shifted_62(std::uint64_t m) {
    return square_over_2_62(m);
}

// |value| < 2^bits <= radix^w for every w >= bits / log2(radix), so floor(bits / log2(radix))
// + 1 words hold it; a log2 taken from below only raises the quotient. Kept for the last radix
// asked about; the decimal words' radix, the calculator's, is there from the start.
int words_for_bits(std::size_t bits, std::uint64_t radix) {
    if (bits == 0) return 0;
    if (is_whole_word_radix(radix)) return static_cast<int>((bits + 31) / 32);
    if (bits >= shifted_bits_limit) {
        return static_cast<int>(bits / static_cast<std::size_t>(floor_log2(radix))) + 1;
    }
    static constinit std::uint64_t last_radix = 1000000000;
    static constinit std::uint64_t last_log2 = log2_below(1000000000);
    if (radix != last_radix) {
        last_log2 = log2_below(radix);
        last_radix = radix;
    }
    return static_cast<int>((static_cast<std::uint64_t>(bits) << log2_fraction_bits) / last_log2) +
           1;
}

namespace {

// A bound from above on the words |value| takes in `radix`.
int most_words(mpz_srcptr value, std::uint64_t radix) {
    if (mpz_sgn(value) == 0) return 0;
    return words_for_bits(mpz_sizeinbase(value, 2), radix);
}

// Whether |value| has at most `room` words of `radix`. Only a value whose bound passes the
// room costs an exact test.
bool fits_within(mpz_srcptr value, int room, std::uint64_t radix) {
    return most_words(value, radix) <= room || fits_in_words(value, room, radix);
}

// store, into `room` words: -1, nothing written, when |value| needs more. The room is tested
// whatever the operands' word counts promise (a remainder of a dividend longer than the room,
// say).
int store_within(mpz_srcptr value, std::uint32_t* words, int room, std::uint64_t radix) {
    if (!fits_within(value, room, radix)) return -1;
    return store(value, words, radix);
}

// The words of `into` for |value|, in `radix`: reserved for the bound from above on its words,
// or, when that passes the limit, for the limit once |value| is found to fit it exactly; none
// (the reservation's error raised) when it needs more.
std::optional<Output> reserve_for(mpz_srcptr value, const Reservation& into, std::uint64_t radix) {
    int length = most_words(value, radix);
    if (length > into.limit() && fits_in_words(value, into.limit(), radix)) length = into.limit();
    return into.reserve(length);
}

// store, into the words `into` reserves for it: -1, nothing written, when they are refused.
int store_reserved(mpz_srcptr value, const Reservation& into, std::uint64_t radix) {
    const std::optional<Output> out = reserve_for(value, into, radix);
    if (!out) return -1;
    return store(value, out->words(), radix);
}

// out = operation(a, b) for an operation of GMP's shape (result, left, right), into `room`
// words: -1, out untouched, when it needs more.
template <typename Operation>
int apply(Operation operation, Words a, Words b, Output out) {
    assert(a.radix() == b.radix());
    const std::uint64_t radix = a.radix();
    Integer x;
    Integer y;
    load(x.get(), a);
    load(y.get(), b);
    operation(x.get(), x.get(), y.get());
    return store_within(x.get(), out.words(), out.room(), radix);
}

// The same, into the words `into` reserves for the result.
template <typename Operation>
int apply(Operation operation, Words a, Words b, const Reservation& into) {
    assert(a.radix() == b.radix());
    Integer x;
    Integer y;
    load(x.get(), a);
    load(y.get(), b);
    operation(x.get(), x.get(), y.get());
    return store_reserved(x.get(), into, a.radix());
}

}  // namespace

int multiply_magnitudes(Words a, Words b, Output out) {
    return apply(mpz_mul, a, b, out);
}

bool divide_magnitudes(Words a, Words b, const Reservation& q, int* lq) {
    const int length = apply(mpz_tdiv_q, a, b, q);
    if (length < 0) return false;
    *lq = length;
    return true;
}

bool divide_magnitudes(Words a, Words b, const Reservation& q, int* lq, const Reservation& r,
                       int* lr) {
    assert(a.radix() == b.radix());
    const std::uint64_t radix = a.radix();
    Integer x;
    Integer y;
    Integer remainder;
    load(x.get(), a);
    load(y.get(), b);
    mpz_tdiv_qr(x.get(), remainder.get(), x.get(), y.get());
    // Both reserved before either is written.
    const std::optional<Output> q_out = reserve_for(x.get(), q, radix);
    if (!q_out) return false;
    const std::optional<Output> r_out = reserve_for(remainder.get(), r, radix);
    if (!r_out) return false;
    *lr = store(remainder.get(), r_out->words(), radix);
    *lq = store(x.get(), q_out->words(), radix);
    return true;
}

int gcd_magnitudes(Words a, Words b, const Reservation& out) {
    return apply(mpz_gcd, a, b, out);
}

int bit_length(Words a) {
    if (a.length() == 0) return 0;
    Integer x;
    load(x.get(), a);
    return static_cast<int>(mpz_sizeinbase(x.get(), 2));
}

const std::int32_t modulus_bytes = sizeof(Modulus);

Modulus* make_modulus(void* block) {
    use_kit_storage();
    if (block == nullptr) return nullptr;
    auto* modulus = new (block) Modulus{};
    mpz_init(modulus->value);
    return modulus;
}

void* unmake_modulus(Modulus* modulus) {
    mpz_clear(modulus->value);
    modulus->~Modulus();
    return modulus;
}

void set_modulus(Words m, Modulus* modulus) {
    load(modulus->value, m);
}

int power_mod(std::uint32_t base, Words e, const Modulus* m, const Reservation& out) {
    const std::uint64_t radix = e.radix();
    Integer exponent;
    Integer power;
    load(exponent.get(), e);
    mpz_set_ui(power.get(), base);
    mpz_powm(power.get(), power.get(), exponent.get(), m->value);
    return store_reserved(power.get(), out, radix);
}

int multiply_mod(Words a, Words b, bool negative, const Modulus* m, const Reservation& out) {
    return apply(
        [m, negative](mpz_ptr result, mpz_srcptr x, mpz_srcptr y) {
            mpz_mul(result, x, y);
            if (negative) mpz_neg(result, result);
            mpz_mod(result, result, m->value);  // in [0, m) whatever the sign
        },
        a, b, out);
}

int convert_magnitude(Words a, std::uint64_t radix, Output out) {
    Integer x;
    load(x.get(), a);
    return store_within(x.get(), out.words(), out.room(), radix);
}

int round_trip_magnitude(Words a, Output out) {
    assert(a.length() <= out.room());
    Integer x;
    load(x.get(), a);
    return store(x.get(), out.words(), a.radix());
}

}  // namespace bignum::kernel

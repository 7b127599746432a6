// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "bignum/arith.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "calls.hpp"
#include "failure.hpp"
#include "leave_out.hpp"
#include "numbers.hpp"
#include "outcome.hpp"
#include "primality.hpp"
#include "rules.hpp"
#include "values.hpp"

namespace kit_calls {

namespace {

// What prepare_monty does with m: 0 when it takes it, else its error.
int modulus_error(int m, const Value& v) {
    if (v.is_fraction() || v.numerator <= 1) return error_illegal_modulus;
    if (numerator_words_now(m, v) > ctx()->capacity_words) return error_overflow;
    return 0;
}

// The modulus after a call that passed m to prepare_monty and was accepted.
void set_modulus(const Value& m) {
    modulus_state = ModulusState::known;
    modulus_value = m.numerator;
}

}  // namespace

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

void run_trial_division(Program& program) {
    const int x = program.number();
    program.number();  // the byte of the second number it once took, so that seeds keep their calls
    Value v[1];
    if (!readable({x}, v)) return;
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
    const bool ok = run_call({x}, outcome, [&] { returned = trial_division(slots[x].number); });
    check(ok ? returned == verdict || (v[0].numerator < 0 && returned == magnitude_verdict)
             : returned == 0,
          "trial_division's verdict differs");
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

}  // namespace kit_calls

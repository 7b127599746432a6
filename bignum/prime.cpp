// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "prime.hpp"

#include <algorithm>
#include <cassert>
#include <optional>

#include "arith.hpp"
#include "context.hpp"
#include "gmp_bridge.hpp"
#include "kit_writes.hpp"
#include "operand.hpp"
#include "scratch.hpp"
#include "trace.hpp"

namespace bignum {

namespace {

constexpr std::int32_t trial_division_limit = 1000;
// The primes below 1000, which trial division visits.
constexpr std::int32_t trial_division_primes = 168;
// Bases are the table's entries from the second on: 167 of them below 1000.
constexpr int most_rounds = trial_division_primes - 1;

// x <= p for a non-negative integer x and a machine integer p below every word base.
bool at_most(const BigNumBlock* x, std::int32_t p) {
    const int length = numerator_length(x);
    return length == 0 || (length == 1 && magnitude_words(x)[0] <= static_cast<std::uint32_t>(p));
}

}  // namespace

void gprime(std::int32_t maxp) {
    TracedCall call(Routine::gprime);
    if (!call) return;
    NumberContext* ctx = current_context();
    // Flag i stands for the odd number 2i + 3.
    const auto flag_count = static_cast<std::int32_t>((std::int64_t{maxp} + 1) / 2);
    auto* flags = static_cast<unsigned char*>(kit_alloc(std::max(flag_count, 1), 1));
    if (flags == nullptr) return;
    std::fill_n(flags, flag_count, 1);
    std::int32_t count = 1;  // the prime 2
    for (std::int32_t i = 0; i < flag_count; ++i) {
        if (flags[i] == 0) continue;
        // Odd multiples of 2i + 3 from its triple on.
        for (std::int64_t j = 3 * std::int64_t{i} + 3; j < flag_count; j += 2 * i + 3) flags[j] = 0;
        ++count;
    }
    auto* table = static_cast<std::int32_t*>(kit_alloc(count + 1, sizeof(std::int32_t)));
    if (table == nullptr) {
        kit_free(flags);
        return;
    }
    int next = 0;
    table[next++] = 2;
    for (std::int32_t i = 0; i < flag_count; ++i) {
        if (flags[i] != 0) table[next++] = 2 * i + 3;
    }
    table[next] = 0;
    kit_free(flags);
    // The table it replaces is the context's alone: nothing else points into it.
    kit_free(kit_field(ctx->small_primes));
    kit_field(ctx->small_primes) = table;
    kit_field(ctx->small_prime_count) = count;
}

namespace {

// The table a context held before trial division built its own: put back when the call is
// refused (a caller's table, or none, as it was), released once it is accepted.
class SetAsideTable {
  public:
    explicit SetAsideTable(NumberContext* ctx)
        : ctx_(ctx), table_(kit_field(ctx->small_primes)), count_(ctx->small_prime_count) {
        kit_field(ctx->small_primes) = nullptr;
        kit_field(ctx->small_prime_count) = 0;
    }
    SetAsideTable(const SetAsideTable&) = delete;
    SetAsideTable& operator=(const SetAsideTable&) = delete;
    ~SetAsideTable() {
        if (!error_recorded()) {
            kit_free(table_);
            return;
        }
        kit_free(kit_field(ctx_->small_primes));
        kit_field(ctx_->small_primes) = table_;
        kit_field(ctx_->small_prime_count) = count_;
    }

  private:
    NumberContext* ctx_;
    std::int32_t* table_;
    std::int32_t count_;
};

}  // namespace

int trial_division(const BigNumBlock* x) {
    TracedCall call(Routine::trial_division);
    if (!call) return 0;
    NumberContext* ctx = current_context();
    // The table holds exactly the primes below 1000 once built here; one that a caller built
    // with another gprime (shorter or longer) is built again, so that the verdict never
    // depends on it. The table it replaces is set aside until the call is through: a refused
    // call leaves it as it was.
    std::optional<SetAsideTable> set_aside;
    if (ctx->small_primes == nullptr || ctx->small_prime_count != trial_division_primes) {
        set_aside.emplace(ctx);
        gprime(trial_division_limit);
    }
    if (error_recorded()) return 0;
    // x is read at its value once, not by each division; a fraction goes on to subdiv's
    // error 12.
    std::optional<Operand> x_value;
    if (!is_fraction(x)) {
        x_value.emplace(ctx, x, scratch_first_operand);
        if (!*x_value) return 0;
        x = x_value->get();
    }
    const ScratchClaim quotient_claim(ctx, scratch_quotient);
    BigNum quotient = quotient_claim.number();
    for (const std::int32_t* p = ctx->small_primes; *p != 0; ++p) {
        const std::int32_t remainder = subdiv(x, *p, quotient);
        if (error_recorded()) return 0;
        if (remainder == 0) return is_one(quotient) ? 1 : 0;  // x == p, or p is a factor
        // No prime up to p divides x and x < p * (p + 1): x is prime.
        if (at_most(quotient, *p)) return 1;
    }
    return 2;
}

int primality_round_count(int bits, int rounds) {
    // In 64 bits: 10 * rounds passes an int for rounds above 214748364.
    std::int64_t count = rounds;
    if (bits > 220) count = 2 + (10 * count) / (bits - 210);
    return static_cast<int>(std::clamp<std::int64_t>(count, 0, most_rounds));
}

namespace {

// Where a modulus is kept: its words, and the same value in GMP's form, both made on first
// use. A context keeps two: the one prepare_monty sets for its callers, and isprime's own,
// which its rounds are handed, so that a check never touches the caller's.
struct ModulusHome {
    BigNum* number;
    kernel::Modulus** converted;
};

ModulusHome callers_modulus(NumberContext* ctx) {
    return {&kit_field(ctx->modulus), &kit_field(ctx->converted_modulus)};
}

ModulusHome checks_modulus(NumberContext* ctx) {
    return {&kit_field(ctx->check_modulus), &kit_field(ctx->converted_check_modulus)};
}

// Makes the two forms of the modulus kept in `home`, together or not at all: after a refusal
// (8) there is neither. False after a refusal.
bool make_modulus_home(ModulusHome home) {
    BigNum number = *home.number != nullptr ? *home.number : mirvar(0);
    if (number == nullptr) return false;
    kernel::Modulus* converted = kernel::make_modulus(kit_alloc(1, kernel::modulus_bytes));
    if (converted == nullptr) {
        if (*home.number == nullptr) freenum(number);
        return false;
    }
    *home.number = number;
    *home.converted = converted;
    return true;
}

// prepare_monty (prime.hpp), m kept in `home`: traced as prepare_monty. A modulus m replaces
// is copied into `replaced` first, when it is given (zero, a claimed scratch number), so that
// a call refused after may put it back (put_back_modulus).
void prepare_modulus(const BigNumBlock* m, ModulusHome home, BigNum replaced = nullptr) {
    TracedCall call(Routine::prepare_monty);
    if (!call) return;
    NumberContext* ctx = current_context();
    if (is_fraction(m) || is_negative(m) || numerator_length(m) == 0 || is_one(m)) {
        report_error(error_illegal_modulus);
        return;
    }
    const Operand m_value(ctx, m, scratch_first_operand);
    if (!m_value) return;
    m = m_value.get();
    // An m longer than capacity_words in the current word base (made under a larger context,
    // or in a word base of larger words) is refused before the modulus kept is looked at: the
    // same value has the same outcome whether it is that modulus or not.
    if (numerator_length(m) > ctx->capacity_words) {
        report_error(error_overflow);
        return;
    }
    BigNum& modulus = *home.number;
    kernel::Modulus*& converted = *home.converted;
    // The rounds of one check pass the same modulus: it is converted once. The value is
    // matched, whatever word base either was written in.
    if (converted != nullptr && compare(m, modulus) == 0) return;
    if (converted == nullptr) {
        if (!make_modulus_home(home)) return;
    } else if (replaced != nullptr && !copy(modulus, replaced)) {
        return;  // never: a modulus fits capacity_words, and replaced has twice that
    }
    // The modulus is made under this context, with room for capacity_words: m fits it.
    if (!copy(m, modulus)) return;
    kernel::set_modulus(m_value.numerator(), converted);
}

// After a call refused once its m replaced the modulus kept in `home`: puts back `replaced`,
// the modulus it replaced, in both forms, in the word base it was written in. When none was
// kept before (`had_modulus` false), what prepare_modulus made is released, and none is kept
// again; when m was the modulus kept, `replaced` is zero and nothing changed.
void put_back_modulus(NumberContext* ctx, const BigNumBlock* replaced, ModulusHome home,
                      bool had_modulus) {
    if (!had_modulus) {
        if (*home.converted == nullptr) return;  // refused before it was made
        kit_free(kernel::unmake_modulus(*home.converted));
        *home.converted = nullptr;
        freenum(*home.number);
        *home.number = nullptr;
        return;
    }
    if (is_zero(replaced)) return;
    if (!copy(replaced, *home.number)) return;  // never: the words came from there
    const Operand value(ctx, replaced, scratch_first_operand, number_code(replaced));
    kernel::set_modulus(value.numerator(), *home.converted);
}

// powltr (prime.hpp), m kept in `home`: traced as powltr.
void power_modulo(std::int32_t a, const BigNumBlock* e, const BigNumBlock* m, BigNum w,
                  ModulusHome home) {
    TracedCall call(Routine::powltr);
    if (!call) return;
    if (a < 0 || is_negative(e) || is_fraction(e)) {
        report_error(error_illegal_parameter);
        return;
    }
    NumberContext* ctx = current_context();
    // A refusal after m has replaced the modulus kept puts that modulus back.
    const ScratchClaim replaced(ctx, scratch_replaced_modulus);
    const bool had_modulus = *home.converted != nullptr;
    prepare_modulus(m, home, replaced.number());
    if (error_recorded()) return;
    const Operand e_value(ctx, e, scratch_second_operand);
    if (!e_value) {
        put_back_modulus(ctx, replaced.number(), home, had_modulus);
        return;
    }
    const Destination power(w, ctx->capacity_words);
    // w < m, which fits the capacity (prepare_modulus made sure); w's room may be less.
    const int length = kernel::power_mod(static_cast<std::uint32_t>(a), e_value.numerator(),
                                         *home.converted, Reserving(power));
    if (length < 0) {  // refused by its reservation (3)
        put_back_modulus(ctx, replaced.number(), home, had_modulus);
        return;
    }
    power.set_integer(length, false);
    assert(is_normalized(w));
}

// nres_modmult (prime.hpp) under the modulus kept in `home`: traced as nres_modmult.
void multiply_modulo(const BigNumBlock* x, const BigNumBlock* y, BigNum w, ModulusHome home) {
    TracedCall call(Routine::nres_modmult);
    if (!call) return;
    if (refuse_fractions(x, y)) return;
    NumberContext* ctx = current_context();
    const kernel::Modulus* modulus = *home.converted;
    // No modulus before the first prepare_monty: a caller's fault, refused, w unchanged.
    if (modulus == nullptr) {
        report_error(error_no_modulus);
        return;
    }
    const OperandPair operands(ctx, x, y);
    if (!operands) return;
    const Destination product(w, ctx->capacity_words);
    // The residue of the signed product, in [0, m).
    const int length =
        kernel::multiply_mod(operands.x().numerator(), operands.y().numerator(),
                             is_negative(x) != is_negative(y), modulus, Reserving(product));
    if (length < 0) return;  // refused by its reservation (3)
    product.set_integer(length, false);
    assert(is_normalized(w));
}

}  // namespace

void prepare_monty(const BigNumBlock* m) {
    prepare_modulus(m, callers_modulus(context_for(Routine::prepare_monty)));
}

void powltr(std::int32_t a, const BigNumBlock* e, const BigNumBlock* m, BigNum w) {
    power_modulo(a, e, m, w, callers_modulus(context_for(Routine::powltr)));
}

void nres_modmult(const BigNumBlock* x, const BigNumBlock* y, BigNum w) {
    multiply_modulo(x, y, w, callers_modulus(context_for(Routine::nres_modmult)));
}

namespace {

// d = x_minus_1 / 2^s, odd, for an even x_minus_1 > 0; returns s. `half` is working room.
// Ends at once, returning 0, when an error is recorded: subdiv's neutral result 0 would read
// as "2 divides".
int split_powers_of_two(const BigNumBlock* x_minus_1, BigNum d, BigNum half) {
    assert(!is_zero(x_minus_1) && "split_powers_of_two: 0 has no odd part");
    if (!copy(x_minus_1, d)) return 0;
    for (int s = 0;; ++s) {
        const std::int32_t remainder = subdiv(d, 2, half);
        if (error_recorded() || remainder != 0) return s;
        if (!copy(half, d)) return 0;
    }
}

// One strong probable-prime round to base a, for x - 1 = 2^s * d with d odd: y = a^d mod x,
// then up to s - 1 squarings. True when x passes: y is 1 or x - 1 at once, or a squaring
// reaches x - 1 before it reaches 1. False after an error recorded.
// The rounds keep x in `modulus`, isprime's own.
bool passes_round(std::int32_t a, const BigNumBlock* d, int s, const BigNumBlock* x,
                  const BigNumBlock* x_minus_1, BigNum y, ModulusHome modulus) {
    power_modulo(a, d, x, y, modulus);
    if (error_recorded()) return false;
    if (is_one(y) || compare(y, x_minus_1) == 0) return true;
    for (int j = 1; j < s; ++j) {
        multiply_modulo(y, y, y, modulus);
        if (error_recorded()) return false;
        if (compare(y, x_minus_1) == 0) return true;
        if (is_one(y)) return false;  // 1 reached before x - 1
    }
    return false;
}

// The strong rounds for an odd x above 995005 free of factors below 1000: 1 when x passes
// every round, else 0. The rounds work under isprime's own modulus.
int strong_probable_prime(const BigNumBlock* x, NumberContext* ctx) {
    const ScratchClaim one_claim(ctx, scratch_one);
    const ScratchClaim x_minus_1_claim(ctx, scratch_x_minus_1);
    const ScratchClaim d_claim(ctx, scratch_odd_part);
    const ScratchClaim y_claim(ctx, scratch_witness);
    BigNum one = one_claim.number();
    BigNum x_minus_1 = x_minus_1_claim.number();
    BigNum d = d_claim.number();
    BigNum y = y_claim.number();
    set_to_int(1, one);
    subtract(x, one, x_minus_1);
    // x - 1 = 2^s * d with d odd.
    const int s = split_powers_of_two(x_minus_1, d, y);
    if (error_recorded()) return 0;
    const Operand x_value(ctx, x, scratch_first_operand);  // in the current base already
    const int rounds =
        primality_round_count(kernel::bit_length(x_value.numerator()), ctx->primality_rounds);
    for (int n = 1; n <= rounds; ++n) {
        if (!passes_round(ctx->small_primes[n], d, s, x, x_minus_1, y, checks_modulus(ctx))) {
            return 0;
        }
    }
    return 1;
}

}  // namespace

int isprime(const BigNumBlock* x) {
    // With no context, error 18 before x is looked at.
    NumberContext* ctx = context_for(Routine::isprime);
    if (ctx->error_code != 0) return 0;
    // Integers below 2 and negative fractions are not prime; positive fractions go on.
    if (is_negative(x)) return 0;
    if (!is_fraction(x) && at_most(x, 1)) return 0;

    const TracedCall call(Routine::isprime);
    // The check works in scratch numbers of capacity_words: an integer longer than that (made
    // under a larger context, in any word base) is refused, whatever the routines it calls
    // would say of it. (A fraction goes on to trial division's error 12.)
    std::optional<Operand> x_value;
    if (!is_fraction(x)) {
        x_value.emplace(ctx, x, scratch_first_operand);
        if (!*x_value) return 0;
        x = x_value->get();
        if (numerator_length(x) > ctx->capacity_words) {
            report_error(error_overflow);
            return 0;
        }
    }
    const int verdict = trial_division(x);
    if (error_recorded()) return 0;
    if (verdict != 2) return verdict;
    // x is odd, above 995005 and free of factors below 1000.
    return strong_probable_prime(x, ctx);
}

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/storage.hpp"
#include "bignum/text.hpp"
#include "child_process.hpp"
#include "kit_support.hpp"

namespace {

using namespace bignum;
using testing_support::DecimalContext;
using testing_support::parse;

const std::string prime_405_digits =
    "743972193713589964496434047179161417479227255151577309705803675411341056207833280021109001"
    "626335303285812579256788009421150691700013561867418673269561239322370189055812462590743088"
    "642826089554796581558932476262079372947396793736428457920023173170219188976923831900170630"
    "885529566596459154198102346440894592197732017458927009176330683324642331033280461935924173"
    "046645492433743887570612715592036728359010409";
// The product of two primes of 202 and 203 digits: no factor below 1000.
const std::string composite_405_digits =
    "296823772758098009921843974265750273538710666194980929424141232479492949317035747520002232"
    "926955858631275178586559179452047301045609610852523398325432007634163626938158320657889957"
    "511780898737910936921251286097033995045447515638790326533711099873784515065323139661089642"
    "055222607235386299443534433475745765018329412427894368468737085083206618770591551346285825"
    "322543483041683987684663206204593433161331059";

// The smallest primes of 220, 221, 222, 223, 270 and 271 bits above 2^(bits - 1).
struct SizedPrime {
    int bits;
    const char* value;
    int rounds;
};
const SizedPrime sized_primes[] = {
    {220, "842498333348457493583344221469363458551160763204392890034487820473", 6},
    {221, "1684996666696914987166688442938726917102321526408785780068975640793", 7},
    {222, "3369993333393829974333376885877453834204643052817571560137951281233", 7},
    {223, "6739986666787659948666753771754907668409286105635143120275902562353", 6},
    {270, "948568795032094272909893509191171341133987714380927500611236528192824358010355957", 3},
    {271, "1897137590064188545819787018382342682267975428761855001222473056385648716020711551", 2},
};

using PrimeTest = DecimalContext;

TEST_F(PrimeTest, SmallPrimeTableIsBuiltOnceWithThe168PrimesBelow1000) {
    ASSERT_EQ(ctx->small_primes, nullptr);
    BigNum x = parse("1009");
    EXPECT_EQ(trial_division(x), 1);
    const std::int32_t* table = ctx->small_primes;
    ASSERT_NE(table, nullptr);
    int count = 0;
    for (const std::int32_t* p = table; *p != 0; ++p) {
        bool prime = *p >= 2;
        for (int f = 2; f * f <= *p; ++f) prime = prime && *p % f != 0;
        EXPECT_TRUE(prime) << *p;
        if (count > 0) {
            EXPECT_GT(*p, table[count - 1]);
        }
        ++count;
    }
    EXPECT_EQ(count, 168);
    EXPECT_EQ(table[0], 2);
    EXPECT_EQ(table[1], 3);
    EXPECT_EQ(table[167], 997);
    trial_division(x);
    EXPECT_EQ(ctx->small_primes, table);
}

// The sieve's flags stand for the odd numbers 3 to 2 * ((maxp + 1) div 2) + 1: the table
// reaches maxp + 1 for an even maxp and maxp + 2 for an odd one.
TEST_F(PrimeTest, SmallPrimeTableEndsAtTheSievesLastOddNumber) {
    struct Case {
        std::int32_t maxp;
        std::vector<std::int32_t> primes;
    };
    const Case cases[] = {
        {0, {2}},
        {1, {2, 3}},
        {2, {2, 3}},
        {9, {2, 3, 5, 7, 11}},
        {10, {2, 3, 5, 7, 11}},
        {11, {2, 3, 5, 7, 11, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "gprime(" << c.maxp << ")");
        gprime(c.maxp);
        ASSERT_EQ(ctx->error_code, 0);
        std::vector<std::int32_t> table;
        for (const std::int32_t* p = ctx->small_primes; *p != 0; ++p) table.push_back(*p);
        EXPECT_EQ(table, c.primes);
    }
}

TEST_F(PrimeTest, TrialDivisionDecidesWhatItCan) {
    struct Case {
        const char* x;
        int answer;  // 0 composite, 1 prime, 2 undecided
    };
    const Case cases[] = {
        {"2", 1},       {"3", 1},    {"4", 0},    {"9", 0},      {"25", 0},
        {"997", 1},     {"1009", 1}, {"1001", 0}, {"994009", 0},  // 997^2
        {"994997", 1},   // the largest prime below 997 * 998: the quotient rule at 997
        {"995009", 2},   // the first number left open
        {"1022117", 2},  // 1009 * 1013
        {"3387781", 2},
    };
    for (const auto& c : cases) {
        BigNum x = parse(c.x);
        EXPECT_EQ(trial_division(x), c.answer) << c.x;
        EXPECT_EQ(testing_support::written(x), c.x);
    }
}

TEST_F(PrimeTest, Verdicts) {
    struct Case {
        std::string x;
        int prime;
    };
    const Case cases[] = {
        // The screen.
        {"0", 0},
        {"1", 0},
        {"-7", 0},
        {"-1/2", 0},
        {"-4/2", 0},
        // Trial division alone.
        {"2", 1},
        {"3", 1},
        {"4", 0},
        {"997", 1},
        {"1009", 1},
        {"25", 0},
        {"1001", 0},
        {"7/1", 1},
        // The strong rounds.
        {"995009", 1},
        {"1022117", 0},
        {"170141183460469231731687303715884105727", 1},  // 2^127 - 1
        {"340282366920938463463374607431768211457", 0},  // 2^128 + 1
        {"9624742921", 0},                               // Carmichael: 1171 * 2341 * 3511
        {"11346205609", 0},                              // Carmichael: 1237 * 2473 * 3709
        {"3387781", 0},  // 1063 * 3187: a strong pseudoprime to base 3, not to base 5
        {"2284453", 0},  // 1069 * 2137: likewise
        {prime_405_digits, 1},
        {composite_405_digits, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x.substr(0, 40));
        BigNum x = parse(c.x);
        const std::uint32_t header = x->header;
        EXPECT_EQ(isprime(x), c.prime);
        EXPECT_EQ(ctx->error_code, 0);
        EXPECT_EQ(x->header, header);
        EXPECT_EQ(ctx->trace_depth, 0);
    }
    for (const auto& p : sized_primes) EXPECT_EQ(isprime(parse(p.value)), 1) << p.bits;
}

TEST_F(PrimeTest, PositiveFractionsAreRefusedByTrialDivision) {
    for (const char* text : {"1/2", "4/2", "-0/2", "3/7"}) {
        ctx->error_code = 0;
        BigNum x = parse(text);
        const int verdict = isprime(x);
        EXPECT_EQ(verdict, 0) << text;
        EXPECT_EQ(ctx->error_code, std::string(text) == "-0/2" ? 0 : error_fraction_operand)
            << text;
    }
}

// Each modulus replaces the last, whether or not it has the same length; a context's first
// one is converted afresh. Values from python's pow(a, e, m).
TEST_F(PrimeTest, PowersAndProductsFollowTheLatestModulus) {
    struct Case {
        std::int32_t a;
        const char* e;
        const char* m;
        const char* power;   // a^e mod m
        const char* square;  // power^2 mod m
    };
    const Case cases[] = {
        {2, "10", "1001", "23", "529"},
        // The same length, another value.
        {2, "10", "1003", "21", "441"},
        {3, "1000000", "1000000007", "64935414", "961835147"},
        {5, "170141183460469231731687303715884105726", "170141183460469231731687303715884105727",
         "1", "1"},
        {7, "1000000000000000000000000000003", "1000000000000000000000000000000000000000000009",
         "456137492619034323101276475685142383210557093",
         "1019591839938649329174332241222594081697405"},
        // Back to the first.
        {2, "10", "1001", "23", "529"},
    };
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) {
            NumberContext* first = ctx;
            make_context(400);
            EXPECT_EQ(ctx->converted_modulus, nullptr);
            EXPECT_NE(first->converted_modulus, nullptr);
        }
        BigNum w = mirvar(0);
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message()
                         << "pass " << pass << ": " << c.a << "^" << c.e << " mod " << c.m);
            BigNum m = parse(c.m);
            powltr(c.a, parse(c.e), m, w);
            EXPECT_EQ(testing_support::written(w), c.power);
            EXPECT_EQ(testing_support::written(ctx->modulus), c.m);
            nres_modmult(w, w, w);
            EXPECT_EQ(testing_support::written(w), c.square);
            EXPECT_EQ(ctx->error_code, 0);
            EXPECT_EQ(ctx->trace_depth, 0);
        }
    }
}

// The rounds of one check pass the same modulus: only a new value is converted, and the
// products that follow are taken modulo the new value.
TEST_F(PrimeTest, ARepeatedModulusIsNotConvertedAgain) {
    BigNum m = parse(prime_405_digits);
    BigNum same = parse(prime_405_digits);
    BigNum other = parse(composite_405_digits);
    prepare_monty(m);
    const unsigned long before = storage_requests();
    prepare_monty(same);
    EXPECT_EQ(storage_requests(), before);
    prepare_monty(other);
    // (other - 1)^2 = 1 modulo other, not modulo m.
    std::string below_other = composite_405_digits;
    below_other.back() = static_cast<char>(below_other.back() - 1);  // it ends in 9
    BigNum x = parse(below_other);
    BigNum w = mirvar(0);
    nres_modmult(x, x, w);
    EXPECT_EQ(testing_support::written(w), "1");
    EXPECT_EQ(ctx->error_code, 0);
}

TEST(PrimalityRounds, FallWithTheBitLength) {
    const std::pair<int, int> cases[] = {{1, 6},   {220, 6}, {221, 7}, {222, 7}, {223, 6},
                                         {225, 6}, {226, 5}, {230, 5}, {231, 4}, {240, 4},
                                         {241, 3}, {270, 3}, {271, 2}, {1346, 2}};
    for (const auto& [bits, rounds] : cases) {
        EXPECT_EQ(primality_round_count(bits, 6), rounds) << bits << " bits";
    }
}

// However many rounds a caller asks for, a check takes its bases from the table: at most
// the 167 primes from 3 to 997.
TEST(PrimalityRounds, NeverMoreThanTheTableHoldsBases) {
    const struct {
        int bits, asked, rounds;
    } cases[] = {{1, 166, 166}, {1, 167, 167}, {1, 168, 167}, {1, 1000, 167}, {221, 1000, 167}};
    for (const auto& c : cases) {
        EXPECT_EQ(primality_round_count(c.bits, c.asked), c.rounds)
            << c.bits << " bits, " << c.asked << " rounds asked";
    }
    NumberContext* ctx = mirsys(400, 10);
    ctx->errors_as_codes = true;
    ctx->primality_rounds = 1000;
    BigNum prime = mirvar(1000003);  // above 995005: trial division leaves it open
    EXPECT_EQ(isprime(prime), 1);
    EXPECT_EQ(ctx->error_code, 0);
}

// isprime's verdict is the one trial division by the 168 primes below 1000 and the rounds
// to the bases 3, 5, 7, ... give, whatever table gprime built before it.
TEST(PrimeTable, VerdictsDoNotDependOnATableACallerBuilt) {
    const struct {
        const char* text;
        int prime;
    } numbers[] = {
        {"618970019642690137449562111", 1},  // 2^89 - 1
        {"1000003", 1},
        {"995009", 1},  // the first that reaches the rounds
        {"997", 1},
        {"1009", 1},
        {"1022117", 0},  // 1009 * 1013
        {"1001", 0},
        {"340282366920938463463374607431768211457", 0},  // 2^128 + 1
    };
    for (const std::int32_t maxp : {-1, 0, 2, 10, 100, 999, 1000, 2000}) {
        for (const auto& c : numbers) {
            SCOPED_TRACE(::testing::Message() << "gprime(" << maxp << "), then " << c.text);
            NumberContext* ctx = mirsys(400, 10);
            ctx->errors_as_codes = true;
            BigNum x = parse(c.text);
            gprime(maxp);
            EXPECT_EQ(isprime(x), c.prime);
            EXPECT_EQ(ctx->error_code, 0);
            gprime(maxp);  // and again, with the table trial division built
            EXPECT_EQ(isprime(x), c.prime);
        }
    }
}

// The rounds a check really makes show in the routine trace: one powltr entry each.
int rounds_made(const std::string& x) {
    const auto outcome = testing_support::run_in_child([&] {
        NumberContext* ctx = mirsys(400, 10);
        BigNum n = mirvar(0);
        cinstr(n, x.c_str());
        ctx->trace_printing = true;
        isprime(n);
        std::fflush(stdout);
    });
    int count = 0;
    for (std::size_t at = outcome.output.find(">powltr\n"); at != std::string::npos;
         at = outcome.output.find(">powltr\n", at + 1)) {
        ++count;
    }
    return count;
}

TEST(PrimalityRounds, PrimesOfEachSizeGetTheirRounds) {
    for (const auto& p : sized_primes)
        EXPECT_EQ(rounds_made(p.value), p.rounds) << p.bits << " bits";
    EXPECT_EQ(rounds_made("995009"), 6);
    EXPECT_EQ(rounds_made(prime_405_digits), 2);
    // Base 3 passes, the base 5 round rejects.
    EXPECT_EQ(rounds_made("3387781"), 2);
    EXPECT_EQ(rounds_made("1009"), 0);
}

}  // namespace

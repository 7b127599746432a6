// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Storage of its own refused: a value that fits no scratch number is placed in a block of its
// own (bignum/scratch.hpp, Placement), and when that block cannot be had the routine raises
// error 8 and returns at once, every number as it was and no scratch number left claimed.
// This test program is built over a copy of the kit whose storage refuses the request a test
// names (MQF_ALLOCATION_FAULTS, bignum/storage.cpp).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/context.hpp"
#include "bignum/gmp_bridge.hpp"
#include "bignum/kit.hpp"
#include "bignum/prime.hpp"
#include "bignum/storage.hpp"
#include "kit_support.hpp"
#include "words_for_tests.hpp"

#ifndef MQF_ALLOCATION_FAULTS
#error "these tests refuse chosen requests: build them over bignum_faults"
#endif

namespace {

using namespace bignum;
using testing_support::context_of;
using testing_support::parse;
using testing_support::written;

// A number's header, base code and every word of its room.
std::vector<std::uint32_t> state_of(const BigNumBlock* x) {
    std::vector<std::uint32_t> state(x->magnitude.get(), x->magnitude.get() + x->room);
    state.push_back(x->header);
    state.push_back(x->base_code);
    return state;
}

// The requests GMP makes to rebuild x's words in the current word base into `room` words (the
// first try, in the scratch number of the operand, before storage of its own is asked for).
unsigned long requests_of_a_rebuild(const BigNumBlock* x, int room) {
    std::vector<std::uint32_t> words(static_cast<std::size_t>(room));
    const unsigned long before = storage_requests();
    const int length = kernel::convert_magnitude(
        WordsForTests::of(x->magnitude.get(), numerator_length(x), radix_of_code(x->base_code)),
        radix_of_code(current_base_code()), WordsForTests::into(words.data(), room));
    EXPECT_LT(length, 0) << "the value fits the scratch number: no storage of its own";
    return storage_requests() - before;
}

struct Operands {
    BigNum x;
    BigNum y;
    BigNum z;  // made under the current context, a 30-digit decimal one (room 4)
    unsigned long before_own_storage;  // requests the call makes before its own storage's
};

// x = 2^1408 - 1 (44 words of 2^32), y = -x, made under a hexadecimal context: read under the
// decimal one, x has 47 words of 10^9, beyond its operand's scratch number of 4.
Operands rebuilt_beyond_the_scratch_number() {
    NumberContext* hex = context_of(400, 16);
    hex->io_base = 16;
    Operands n{parse(std::string(44 * 8, 'F')), parse("-" + std::string(44 * 8, 'F')), nullptr, 0};
    NumberContext* ctx = context_of(30, 10);
    n.z = mirvar(0);
    n.before_own_storage = requests_of_a_rebuild(n.x, ctx->capacity_words);
    return n;
}

// x = 10^395 (44 words of 10^9) and y = 1 - x, made under a 400-digit decimal context: read
// under the 30-digit one, a result bound of 44 words fits neither z (4) nor the scratch
// number of results (8).
Operands longer_than_the_result_scratch_number() {
    context_of(400, 10);
    Operands n{parse("1" + std::string(395, '0')), parse("-" + std::string(395, '9')), nullptr, 0};
    context_of(30, 10);
    n.z = mirvar(0);
    return n;
}

TEST(AllocationFaults, StorageOfItsOwnRefusedRaisesError8AndLeavesEveryNumber) {
    struct Case {
        const char* name;
        std::function<Operands()> make;
        std::function<void(Operands&)> call;
        std::int32_t error;  // the call's outcome when the storage is had: its error
        const char* value;   // or z's value
    };
    const Case cases[] = {
        // Operand::rebuild
        {"subtract(x, x): x rebuilt into storage of its own", rebuilt_beyond_the_scratch_number,
         [](Operands& n) { subtract(n.x, n.x, n.z); }, 0, "0"},
        {"add(x, y): x rebuilt into storage of its own", rebuilt_beyond_the_scratch_number,
         [](Operands& n) { add(n.x, n.y, n.z); }, 0, "0"},
        {"premult(x, 0 - 1): x rebuilt into storage of its own", rebuilt_beyond_the_scratch_number,
         [](Operands& n) { premult(n.x, -1, n.z); }, error_overflow, ""},
        // ResultWords
        {"add(x, y): the difference placed in storage of its own",
         longer_than_the_result_scratch_number, [](Operands& n) { add(n.x, n.y, n.z); }, 0, "1"},
        {"subdiv(x, 7): the quotient placed in storage of its own",
         longer_than_the_result_scratch_number, [](Operands& n) { subdiv(n.x, 7, n.z); },
         error_overflow, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Operands n = c.make();
        NumberContext* ctx = current_context();
        const std::vector<std::vector<std::uint32_t>> before = {state_of(n.x), state_of(n.y),
                                                                state_of(n.z)};
        plan_allocation_faults(storage_requests() + n.before_own_storage + 1, false);
        c.call(n);
        plan_allocation_faults(0, false);
        EXPECT_EQ(ctx->error_code, error_out_of_space);
        EXPECT_EQ(ctx->trace_depth, 0);
        EXPECT_EQ(ctx->scratch_claims, 0u);
        const std::vector<std::vector<std::uint32_t>> after = {state_of(n.x), state_of(n.y),
                                                               state_of(n.z)};
        EXPECT_TRUE(after == before) << "a refused call changed a number";
        // The same call when the storage is had.
        ctx->error_code = 0;
        c.call(n);
        EXPECT_EQ(ctx->error_code, c.error);
        if (c.error == 0) {
            EXPECT_EQ(written(n.z), c.value);
        }
    }
}

// A modulus's two forms are made together on first use, the number and GMP's form: when the
// second cannot be had (prepare_monty's second request), error 8 leaves neither made, and the
// same call then succeeds. (isprime's own modulus is made by the same code.)
TEST(AllocationFaults, AModulusRefusedLeavesNoneMade) {
    NumberContext* ctx = context_of(400, 10);
    BigNum m = parse("1000003");
    plan_allocation_faults(storage_requests() + 2, false);
    prepare_monty(m);
    plan_allocation_faults(0, false);
    EXPECT_EQ(ctx->error_code, error_out_of_space);
    EXPECT_EQ(ctx->modulus, nullptr);
    EXPECT_EQ(ctx->converted_modulus, nullptr);
    EXPECT_EQ(ctx->scratch_claims, 0u);
    ctx->error_code = 0;
    prepare_monty(m);
    EXPECT_EQ(ctx->error_code, 0);
    EXPECT_NE(ctx->modulus, nullptr);
    EXPECT_NE(ctx->converted_modulus, nullptr);
}

}  // namespace

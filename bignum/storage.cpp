// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "storage.hpp"

#include <cstdlib>

#if defined(MQF_ALLOCATION_FAULTS)
#include <cstdio>
#include <cstring>
#endif

namespace bignum {

namespace {

unsigned long requests = 0;  // requests made so far, refused ones included

RefusalEnding refusal_ending = nullptr;  // see storage_set_refusal_ending

#if defined(MQF_ALLOCATION_FAULTS)

// Fault injection for tests: MQF_FAIL_ALLOCATION=N refuses the N-th request only, N+ every
// request from the N-th on (requests counted from 1, from the first one of the process);
// MQF_COUNT_ALLOCATIONS set (to anything) writes "allocations: N" to standard error at
// exit, N being the number of requests made.
struct FaultPlan {
    unsigned long target = 0;  // 0: refuse none
    bool from_target_on = false;
};

FaultPlan& fault_plan() {
    static FaultPlan plan = [] {
        FaultPlan made;
        if (const char* text = std::getenv("MQF_FAIL_ALLOCATION")) {
            char* end = nullptr;
            made.target = std::strtoul(text, &end, 10);
            made.from_target_on = end != nullptr && *end == '+';
        }
        if (std::getenv("MQF_COUNT_ALLOCATIONS") != nullptr) {
            std::atexit([] { std::fprintf(stderr, "allocations: %lu\n", requests); });
        }
        return made;
    }();
    return plan;
}

bool refuse_request() {
    const FaultPlan& plan = fault_plan();
    const unsigned long n = ++requests;
    if (plan.target == 0) return false;
    return plan.from_target_on ? n >= plan.target : n == plan.target;
}

#else

bool refuse_request() {
    ++requests;
    return false;
}

#endif

}  // namespace

unsigned long storage_requests() {
    return requests;
}

#if defined(MQF_ALLOCATION_FAULTS)

void plan_allocation_faults(unsigned long target, bool from_target_on) {
    fault_plan() = {target, from_target_on};
}

#endif

void* storage_allocate(std::size_t bytes) {
    if (refuse_request()) return nullptr;
    return std::malloc(bytes == 0 ? 1 : bytes);
}

void* storage_allocate_zeroed(std::size_t count, std::size_t size) {
    if (refuse_request()) return nullptr;
    return std::calloc(count == 0 ? 1 : count, size == 0 ? 1 : size);
}

void* storage_resize(void* block, std::size_t bytes) {
    if (refuse_request()) return nullptr;
    return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void storage_release(void* block) {
    std::free(block);
}

void storage_set_refusal_ending(RefusalEnding ending) {
    refusal_ending = ending;
}

void storage_end_after_refusal() {
    if (refusal_ending != nullptr) refusal_ending();
    std::abort();  // no ending set, or one that returned
}

}  // namespace bignum

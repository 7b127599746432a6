// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The one path by which the kit and GMP get memory.
//
// Every block of the process's numbers comes from here: the context records and their
// buffers, the numbers (through kit_alloc) and GMP's integers (through the memory functions
// the bridge hands to GMP). A build with MQF_ALLOCATION_FAULTS defined can be told, for
// tests, to refuse chosen requests (see storage.cpp); any other build refuses only when the
// C library does.
#pragma once

#include <cstddef>

namespace bignum {

// A block of `bytes` bytes, uninitialised; none when memory runs out.
void* storage_allocate(std::size_t bytes);

// A block of count * size bytes, zero-filled; none when memory runs out or the size
// overflows.
void* storage_allocate_zeroed(std::size_t count, std::size_t size);

// The block resized to `bytes` bytes, its contents kept up to the smaller size; none when
// memory runs out, and then `block` is left as it was.
void* storage_resize(void* block, std::size_t bytes);

// Releases a block from the routines above; none is ignored.
void storage_release(void* block);

// What ends the process when a request that has no way back is refused: GMP's, which cannot
// be told that an allocation failed (gmp_bridge.cpp). The kit's rules set it when mirsys
// makes a context: the report of error 8 under the trace as it stands, exit status 0. None
// is set before that; the function must not return.
using RefusalEnding = void (*)();
void storage_set_refusal_ending(RefusalEnding ending);

// Ends the process through the ending set above, after a request that has no way back was
// refused; aborts when none is set.
[[noreturn]] void storage_end_after_refusal();

// The number of requests made of the routines above since the process started.
unsigned long storage_requests();

#if defined(MQF_ALLOCATION_FAULTS)
// For the tests of a kit built with MQF_ALLOCATION_FAULTS: refuses request number `target`
// (counted as storage_requests counts them) only, or with `from_target_on` every request from
// it on, in place of the plan the environment gave (see storage.cpp); 0 refuses none.
void plan_allocation_faults(unsigned long target, bool from_target_on);
#endif

}  // namespace bignum

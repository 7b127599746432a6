// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include "scratch.hpp"

#include <cassert>
#include <cstddef>

#include "storage.hpp"
#include "trace.hpp"

namespace bignum {

void refuse_second_scratch_claim() {
    report_error_and_exit(error_illegal_parameter);
}

void Placement::place_own(int most) {
    // A number block: its header, then room for `most` words, zero.
    void* block = storage_allocate_zeroed(
        1, sizeof(BigNumBlock) + static_cast<std::size_t>(most) * sizeof(std::uint32_t));
    if (block == nullptr) {
        report_error(error_out_of_space);
        return;
    }
    own_storage_ = block;
    auto* own = static_cast<BigNumBlock*>(block);
    BigNumBlock::make(own, static_cast<std::uint16_t>(std::min(most, 0xFFFF)), 0,
                      reinterpret_cast<std::uint32_t*>(own + 1));
    number_ = own;
}

void Placement::release_own_storage() {
    storage_release(own_storage_);
}

#ifndef NDEBUG

// Asserts that the header of scratch number `role` (prepared) and every word of its room, up
// to the end of its slots, are zero.
void check_scratch_is_zero(const NumberContext* ctx, ScratchRole role) {
    const int i = index_of(role);
    assert((ctx->scratch_prepared & (std::uint32_t{1} << i)) != 0 &&
           "scratch number claimed unprepared");
    const BigNumBlock* number = ctx->scratch[i];
    const int slots = scratch_first_slot[i + 1] - scratch_first_slot[i];
    const std::size_t room =
        (static_cast<std::size_t>(slots) * static_cast<std::size_t>(ctx->bytes_per_number) -
         sizeof(BigNumBlock)) /
        sizeof(std::uint32_t);
    assert(header_word(number) == 0 &&
           std::all_of(magnitude_words(number), magnitude_words(number) + room,
                       [](std::uint32_t word) { return word == 0; }) &&
           "scratch number claimed with a word left in it");
    (void)number;
    (void)room;
}

#endif

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// BigNumBlock: the storage block of one number, as every part of the kit lays it out. The
// representation rule its fields follow, and the routines on them, are in number.hpp.
//
// Any code may read the fields; the kit reads them through the named readers below the block,
// so that its raw field accesses stay here. Only the block's makers (mirvar, the scratch numbers'
// preparation, a Placement's storage of its own) and the doors a routine writes a number through
// (Destination, number.hpp; ScratchClaim and Placement, scratch.hpp) write them, each through
// the block's own writers below: a write of a word or of the header anywhere else does not
// compile. The tests of the kit make their cases through BlockForTests, which only they define.
#pragma once

#include <cstdint>

#include "kit.hpp"
#include "sealed.hpp"

namespace bignum {

class Destination;
class ScratchClaim;
class Placement;
struct NumberContext;
struct BlockForTests;
void prepare_scratch_number(NumberContext* ctx, int i);

struct BigNumBlock {
  public:
    Sealed<std::uint32_t, BigNumBlock> header;
    // The word after the header (the padding before the pointer on 64-bit targets, so the
    // block is no larger for it; on 32-bit ones the block grows by one word, and
    // bytes_per_number follows sizeof) describes the words:
    //   - room: the magnitude words the number was made with, at most 65534 (twice the
    //     largest capacity, for a double-length scratch number);
    //   - base_code: the code of the word base its words are in (see word_base_code), which
    //     every routine that writes the number sets to the current one's.
    Sealed<std::uint16_t, BigNumBlock> room;
    Sealed<std::uint16_t, BigNumBlock> base_code;
    Sealed<std::uint32_t*, BigNumBlock, const std::uint32_t*> magnitude;

  private:
    // The writers of the fields, for the makers and the doors below.
    static std::uint32_t& header_of(BigNumBlock* x) { return x->header.value_; }
    static std::uint16_t& room_of(BigNumBlock* x) { return x->room.value_; }
    static std::uint16_t& base_code_of(BigNumBlock* x) { return x->base_code.value_; }
    static std::uint32_t* words_of(const BigNumBlock* x) { return x->magnitude.value_; }
    static std::uint32_t*& magnitude_of(BigNumBlock* x) { return x->magnitude.value_; }

    // The header of x from its three parts (number.hpp).
    static void set_header(BigNumBlock* x, int numerator_words, int denominator_words,
                           bool negative, std::uint16_t code);

    // x laid out: header 0, `room` words from `words`, in the word base of
    // `code`.
    static void make(BigNumBlock* x, std::uint16_t room, std::uint16_t code, std::uint32_t* words) {
        header_of(x) = 0;
        room_of(x) = room;
        base_code_of(x) = code;
        magnitude_of(x) = words;
    }

    friend class Destination;
    friend class ScratchClaim;
    friend class Placement;
    friend BigNum mirvar(std::int32_t initial);
    friend void prepare_scratch_number(NumberContext* ctx, int i);
    friend struct BlockForTests;
};

// The fields as the rest of the kit reads them: the header, the room, the code of the word
// base the words are in, and the words.
inline std::uint32_t header_word(const BigNumBlock* x) {
    return x->header;
}
inline std::uint16_t room_words(const BigNumBlock* x) {
    return x->room;
}
inline std::uint16_t number_code(const BigNumBlock* x) {
    return x->base_code;
}
inline const std::uint32_t* magnitude_words(const BigNumBlock* x) {
    return x->magnitude;
}

#ifndef MQF_KIT_TESTS
// Outside the tests' builds (the only ones that define MQF_KIT_TESTS) the tests' writer is
// defined here as one that writes nothing, so that no other file can define it.
struct BlockForTests {
    BlockForTests() = delete;
};
#endif

static_assert(sizeof(void*) != 8 || sizeof(BigNumBlock) == 16,
              "the room and the base code live in the padding after the header on 64-bit targets");

}  // namespace bignum

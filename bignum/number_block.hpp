// BigNumBlock: the storage block of one number, as every part of the kit lays it out. The
// representation rule its fields follow, and the routines on them, are in number.hpp.
#pragma once

#include <cstdint>

#include "kit.hpp"

namespace bignum {

struct BigNumBlock {
    std::uint32_t header;
    // The word after the header (the padding before the pointer on 64-bit targets, so the
    // block is no larger for it; on 32-bit ones the block grows by one word, and
    // bytes_per_number follows sizeof) describes the words:
    //   - room: the magnitude words the number was made with, at most 65534 (twice the
    //     largest capacity, for a double-length scratch number);
    //   - base_code: the code of the word base its words are in (see word_base_code), which
    //     every routine that writes the number sets to the current one's.
    std::uint16_t room;
    std::uint16_t base_code;
    std::uint32_t* magnitude;
};

static_assert(sizeof(void*) != 8 || sizeof(BigNumBlock) == 16,
              "the room and the base code live in the padding after the header on 64-bit targets");

}  // namespace bignum

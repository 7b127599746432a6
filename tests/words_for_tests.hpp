// Words and Output for the tests of the kernels: a magnitude in a radix the test names, and
// the room a kernel writes into.
#pragma once

#include <cstdint>

#include "bignum/words.hpp"

namespace bignum {

struct WordsForTests {
    static Words of(const std::uint32_t* data, int length, std::uint64_t radix) {
        return Words(data, length, radix);
    }
    static Output into(std::uint32_t* words, int room) { return Output(words, room); }
};

}  // namespace bignum

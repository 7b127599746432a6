// Words: a magnitude that says its radix.
//
// `length` words, least significant first, each below `radix` (2 to 2^32), without leading
// zero words. The kernels read their operands through Words alone, so no kernel asks the
// context which base the words it is handed are in. Only Operand (operand.hpp) makes one,
// from a number at its value in the base the routine works in; the tests of the kernels make
// theirs through WordsForTests, which only they define.
#pragma once

#include <cstdint>

namespace bignum {

class Operand;
struct WordsForTests;

class Words {
  public:
    const std::uint32_t* data() const { return data_; }
    int length() const { return length_; }
    std::uint64_t radix() const { return radix_; }

  private:
    constexpr Words(const std::uint32_t* data, int length, std::uint64_t radix)
        : data_(data), length_(length), radix_(radix) {}

    friend class Operand;
    friend struct WordsForTests;

    const std::uint32_t* data_;
    int length_;
    std::uint64_t radix_;
};

}  // namespace bignum

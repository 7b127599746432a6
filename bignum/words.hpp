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
class Destination;
class ResultWords;
class ScratchClaim;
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

// Output: where a kernel writes a result, at most `room` words from `words`, in the radix of
// the words it read. Only a Destination (for the number it writes), a ResultWords (for the
// words a result takes beyond it, scratch.hpp), a ScratchClaim (for a result that goes
// nowhere) and an Operand (for its rebuilt value) make one, so that no kernel writes where a
// number's rules are not kept.
class Output {
  public:
    std::uint32_t* words() const { return words_; }
    int room() const { return room_; }

  private:
    constexpr Output(std::uint32_t* words, int room) : words_(words), room_(room) {}

    friend class Destination;
    friend class ResultWords;
    friend class ScratchClaim;
    friend class Operand;
    friend struct WordsForTests;

    std::uint32_t* words_;
    int room_;
};

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// A program of kit calls as fuzz_kit_calls reads it from an input, and its run: the start-up
// numbers, then one call after another, each through its model (calls.hpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "numbers.hpp"

namespace kit_calls {

constexpr int most_calls = 64;    // calls run per input; the rest of the input is ignored
constexpr int most_contexts = 4;  // contexts a program may build after the start-up one

// --- The program ----------------------------------------------------------------------------

// The input, read as a program: one byte for the call (modulo the number of calls), then its
// arguments. A number is one byte (modulo 6). An integer is one byte b: b - 64 when b is
// below 128, else the next 4 bytes (little endian). A text is one byte n: below 240, the next
// n bytes; from 240 on, a run of one character (the next byte) repeated (the next 2 bytes,
// modulo 1200) times, and then n' (the next byte) bytes after the run (n even) or before it
// (n odd). The input ending supplies zero bytes to the call in progress and ends the program.
// The calls' arguments, in this order: mirsys: a size (one byte below 224: one of 16 sizes,
// else 2 more bytes: a 16-bit size) and a base (one byte below 224: one of 16 bases, else
// 4 more bytes); mirvar: number, integer; freenum, isprime, otstr: number; cinstr, instr:
// number, text; add, subtract, multiply, divide, egcd: x, y, z; premult, subdiv: x,
// integer, z; gprime: integer (modulo 100000); set_digit_base: one byte b (below 19: one of
// 19 bases, else base b - 17); a setting: a field (one byte modulo 4: io_base,
// io_buffer_size, primality_rounds, overflow_check) and one byte b (below 16: one of 16
// values at the field's edges, else io_base b - 16, 2 more bytes for a size modulo 1025,
// rounds b - 16, or overflow_check's bit 0); compare: x, y; digit_count and digit_at: x,
// integer p.
// (The other calls' arguments are read in the order of their run_ functions.)
class Program {
  public:
    Program(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool more() const { return at_ < size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int number() { return byte() % slot_count; }
    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w |= std::uint32_t{byte()} << (8 * i);
        return w;
    }
    std::uint16_t half_word() {
        const std::uint16_t low = byte();
        return static_cast<std::uint16_t>(low | byte() << 8);
    }
    std::int32_t integer() {
        const std::uint8_t b = byte();
        return b < 128 ? b - 64 : static_cast<std::int32_t>(word());
    }
    std::string text() {
        const std::uint8_t head = byte();
        if (head < 240) return literal(head);
        const auto c = static_cast<char>(byte());
        const int count = half_word() % 1200;
        const std::string rest = literal(byte());
        const std::string run(static_cast<std::size_t>(count), c);
        return head % 2 == 0 ? run + rest : rest + run;
    }

  private:
    std::string literal(std::size_t length) {
        length = std::min(length, size_ - at_);
        std::string s(reinterpret_cast<const char*>(data_ + at_), length);
        at_ += length;
        return s;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The contexts the program in progress has built after its start-up one.
inline int contexts_built = 0;

// The bytes of context storage a child keeps before it ends and a new one takes over.
constexpr std::int64_t most_kept_context_bytes = std::int64_t{256} << 20;
inline std::int64_t kept_context_bytes = 0;

// Counts the storage of the context just built, which the kit keeps to the end.
void count_kept_context();

// Runs the program of the input from a start-up context of its own: six numbers, two made
// under a small decimal context and four under the calculator's start-up context.
void run_program(const std::uint8_t* data, std::size_t size);

}  // namespace kit_calls

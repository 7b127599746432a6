// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bignum/arith.hpp"
#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/prime.hpp"
#include "bignum/text.hpp"
#include "calls.hpp"
#include "failure.hpp"
#include "leave_out.hpp"
#include "numbers.hpp"
#include "outcome.hpp"
#include "rules.hpp"
#include "text_form.hpp"
#include "values.hpp"

namespace kit_calls {

namespace {

// The streams otnum writes to: one that takes everything, and ones whose writes fail.
enum class OutputStream {
    memory,
    short_memory,
    full_unbuffered,
    full_line_buffered,
    full_buffered,
    kinds
};

// A stream of one of those kinds for otnum: the memory it writes to (memory), its buffer
// (short_memory), and whether a write must fail.
struct OutputTarget {
    OutputStream kind = OutputStream::memory;
    char* memory = nullptr;
    std::size_t memory_size = 0;
    std::vector<char> short_buffer;
    std::FILE* stream = nullptr;
    bool must_fail = false;  // when it writes at all
};

// Opens the target's stream for a text of `expected_size` characters (and a newline), with a
// short buffer of `short_size` characters (and a NUL); false when /dev/full cannot be opened,
// and the call is then not made.
bool open_output(OutputTarget* target, std::size_t short_size, std::size_t expected_size) {
    target->short_buffer.assign(short_size + 1, '\0');
    switch (target->kind) {
        case OutputStream::memory:
            target->stream = open_memstream(&target->memory, &target->memory_size);
            break;
        case OutputStream::short_memory:
            target->stream =
                fmemopen(target->short_buffer.data(), target->short_buffer.size(), "w");
            if (target->stream != nullptr) std::setvbuf(target->stream, nullptr, _IONBF, 0);
            target->must_fail = expected_size + 1 > target->short_buffer.size();
            break;
        default:
            target->stream = std::fopen("/dev/full", "w");
            if (target->stream == nullptr) return false;
            if (target->kind == OutputStream::full_unbuffered) {
                std::setvbuf(target->stream, nullptr, _IONBF, 0);
            }
            if (target->kind == OutputStream::full_line_buffered) {
                std::setvbuf(target->stream, nullptr, _IOLBF, 0);
            }
            target->must_fail = target->kind != OutputStream::full_buffered;
            break;
    }
    if (target->stream == nullptr) fail("no stream to write to");
    return true;
}

// What otnum left, accepted (`ok`) or not: what it returned and what the target holds, with
// `failed` the stream's error indicator after the call, against the text `expected` of a
// value that is zero or not.
void check_written(const OutputTarget& target, bool ok, bool failed, int returned,
                   const std::string& expected, bool zero) {
    if (!ok) {
        check(returned == 0 && !failed, "a refused otnum wrote or returned something");
        if (target.kind == OutputStream::memory)
            check(target.memory_size == 0, "a refused otnum wrote something");
    } else if (target.kind == OutputStream::memory) {
        const int count = static_cast<int>(expected.size());
        check(returned == (zero ? 1 : count), "otnum returned another count");
        check(target.memory_size == expected.size() + 1 &&
                  std::memcmp(target.memory, expected.data(), expected.size()) == 0 &&
                  target.memory[expected.size()] == '\n',
              "otnum wrote another text than GMP's");
    } else {
        failed_write_rule(returned, failed, target.must_fail);
        if (!failed) {
            const int count = static_cast<int>(expected.size());
            check(returned == (zero ? 1 : count), "otnum returned another count");
        }
    }
}

// Where cinnum left the stream after it read the line of `text` (ended at line_end by a
// newline or a NUL, else by the end of the text), as `reading` says it went.
void check_position(const std::string& text, const Reading& reading, bool ended,
                    std::size_t line_end, long position) {
    const long after_line =
        ended ? static_cast<long>(line_end) + 1 : static_cast<long>(text.size());
    if (reading.error == error_io_buffer_overflow && buffer_size_refused()) {
        check(position == 0, "cinnum read a line under an io_buffer_size it refuses");
    } else if (reading.error == error_io_buffer_overflow) {
        check(position_after_17(text, position),
              "cinnum left the rest of a line refused with error 17");
    } else if (text_base_error(ctx()->io_base, false) != 0) {
        // Refused before the line is read, or after.
        check(position == 0 || position == after_line, "cinnum stopped inside the line");
    } else {
        check(position == after_line, "cinnum did not stop after the line");
    }
}

}  // namespace

void run_otnum(Program& program) {
    const int x = program.number();
    const auto kind =
        static_cast<OutputStream>(program.byte() % static_cast<int>(OutputStream::kinds));
    const std::size_t short_size = program.byte();
    Value v[1];
    if (!readable({x}, v)) return;
    if (leave_out_failed_write && kind != OutputStream::memory) return;
    NumberContext* c = ctx();
    if (without_characters_left_out(c->digit_base)) return;
    const int base_error = text_base_error(c->digit_base, true);
    Outcome outcome = base_error != 0 ? refused(base_error) : accepted();
    const std::string expected = base_error != 0 ? "" : text_of(v[0], c->digit_base);
    other_base_rule(&outcome, {x}, v, true);

    OutputTarget target;
    target.kind = kind;
    if (!open_output(&target, short_size, expected.size())) return;
    int returned = -1;
    const bool ok =
        run_call({x}, outcome, [&] { returned = otnum(slots[x].number, target.stream); });
    const bool failed = std::ferror(target.stream) != 0;  // before the flush below, which is ours
    if (kind == OutputStream::memory) std::fflush(target.stream);
    check_written(target, ok, failed, returned, expected, v[0].numerator == 0);
    std::fclose(target.stream);
    std::free(target.memory);
}

// The streams cinnum reads from: the text, or one whose reads fail.
void run_cinnum(Program& program) {
    const int z = program.number();
    const bool failing = program.byte() % 8 == 0;
    const std::string text = program.text();
    if (!writable(z, 2 * ctx()->capacity_words)) return;
    const std::size_t line_end = text.find_first_of(std::string("\n\0", 2));
    const bool ended = line_end != std::string::npos;  // by a newline or a NUL, not the end
    const std::size_t line_length = ended ? line_end : text.size();
    if (leave_out_line_after_17 && static_cast<int>(line_length) > longest_line(!ended)) return;
    if (without_characters_left_out(ctx()->io_base)) return;
    // A refused io_base and a failed read: either may come first.
    if (failing && text_base_error(ctx()->io_base, false) != 0) return;
    Outcome outcome = accepted();
    Reading reading;
    if (!failing) {
        reading = converting_reading(text.substr(0, line_length), longest_line(!ended));
        outcome = reader_outcome(reading, z, 2 * ctx()->capacity_words);
    } else if (ctx()->io_buffer_size <= 0 || buffer_size_refused()) {
        outcome.errors |= 1u << error_io_buffer_overflow;  // the buffer full before a read
    }
    std::FILE* stream = failing ? std::fopen("/dev/null", "w")  // reading it fails
                                : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    if (stream == nullptr) fail("no stream to read from");
    int length = -1;
    // A failed read leaves x as it was: x is checked then as a number not given.
    const bool ok = run_call(failing ? std::initializer_list<int>{} : std::initializer_list<int>{z},
                             outcome, [&] { length = cinnum(slots[z].number, stream); });
    const long position = std::ftell(stream);
    if (failing) {
        check(length == 0 && (std::ferror(stream) || !ok),
              "cinnum on a failing stream read something");
    } else {
        check(length == (ok ? reading.length : 0), "cinnum returned another length");
        if (ok) check_result(slots[z], reading.value);
        check_position(text, reading, ended, line_end, position);
    }
    std::fclose(stream);
}

}  // namespace kit_calls

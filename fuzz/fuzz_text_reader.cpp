// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Fuzz target: the kit's text reader on arbitrary bytes, in errors-as-codes mode.
//
// The bytes are read once as a string (cinstr: up to the first NUL or newline) and then line
// by line as a stream (cinnum over fmemopen) until the input ends. Every read must agree with
// the plain model of the text form (text_model), leave a refused number as it was, and leave
// the context as it found it. Every accepted value must be normalized, otstr and otnum must
// write the model's text, and cinstr must read that text back to the same header and words.
// Any violation stops the run with a trap.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/text.hpp"
#include "text_model.hpp"

namespace {

using namespace bignum;

NumberContext* context = nullptr;
BigNum number = nullptr;     // receives every read
BigNum read_back = nullptr;  // receives the written text read back

void check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fuzz_text_reader: %s\n", what);
    __builtin_trap();
}

// The state every kit call leaves between calls.
void check_context() {
    check(context->trace_depth == 0, "trace_depth is not 0");
    check(context->overflow_check, "overflow_check is off");
    check(context->digit_base == 10, "digit_base is not 10");
    check(context->word_base == 1000000000u && context->digits_per_word == 9,
          "word_base is not 10^9");
    check(current_context() == context, "another context is current");
}

// Header and every storage word of a number.
std::vector<std::uint32_t> snapshot(const BigNumBlock* x) {
    std::vector<std::uint32_t> words(x->magnitude.get(),
                                     x->magnitude.get() + context->capacity_words);
    words.push_back(x->header);
    return words;
}

void check_normalized(const BigNumBlock* x) {
    check(is_normalized(x), "a result is not normalized");
    for (int i = words_in_use(x); i < context->capacity_words; ++i) {
        check(x->magnitude[i] == 0, "a storage word beyond the words in use is not zero");
    }
}

// An accepted value: its text as the model has it, written by otstr and otnum, read back.
void check_round_trip(const std::string& expected) {
    check_normalized(number);
    const std::vector<std::uint32_t> before = snapshot(number);

    std::vector<char> text(static_cast<std::size_t>(context->io_buffer_size) + 1);
    const int count = otstr(number, text.data());
    check(context->error_code == 0, "otstr raised an error");
    check_context();
    const std::string written(text.data());
    check(written == expected + "\n", "otstr wrote another text than the model's");
    check(count == static_cast<int>(expected.size()), "otstr returned another count");

    char* streamed = nullptr;
    std::size_t streamed_size = 0;
    std::FILE* out = open_memstream(&streamed, &streamed_size);
    check(out != nullptr, "open_memstream failed");
    const int streamed_count = otnum(number, out);
    std::fclose(out);
    check(std::string(streamed, streamed_size) == written, "otnum and otstr wrote different texts");
    std::free(streamed);
    check(streamed_count == count, "otnum and otstr returned different counts");
    check(context->error_code == 0, "otnum raised an error");
    check_context();
    check(snapshot(number) == before, "writing changed the number");

    set_to_int(12345, read_back);
    cinstr(read_back, written.c_str());
    check(context->error_code == 0, "the written text is refused");
    check_context();
    check(snapshot(read_back) == before, "the written text reads back to another value");
}

// One read (by `read`) of the line that the model takes from `bytes` at `position`.
// Returns the number of characters the read took.
template <typename Read>
std::size_t check_read(std::string_view bytes, std::size_t position, bool string_form, Read read) {
    const text_model::LineTaken line = text_model::take_line(bytes, position, string_form);
    text_model::Reading expected;
    if (line.overflow) {
        expected.error = error_io_buffer_overflow;
    } else {
        std::string_view text = bytes.substr(position, line.taken);
        const std::size_t end = text.find_first_of(std::string_view("\n\0", 2));
        expected = text_model::read_text(text.substr(0, end));
    }

    const std::vector<std::uint32_t> before = snapshot(number);
    context->error_code = 0;
    const int length = read();
    check_context();
    check(context->error_code == expected.error, "the read's error is not the model's");
    check(length == expected.length, "the read returned another length than the model's");
    if (expected.error != 0) {
        check(snapshot(number) == before, "a refused text changed the number");
        context->error_code = 0;
    } else {
        check_round_trip(expected.text);
    }
    return line.taken;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    context = mirsys(400, 10);
    context->errors_as_codes = true;
    number = mirvar(0);
    read_back = mirvar(0);
    check_context();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The string form: one line, ending at the first NUL or newline.
    check_read(bytes, 0, true, [&] { return cinstr(number, bytes.c_str()); });

    // The stream form: every line until the input ends, then one read at the end of input.
    if (size == 0) return 0;
    std::string stream_bytes = bytes;
    std::FILE* stream = fmemopen(stream_bytes.data(), stream_bytes.size(), "r");
    check(stream != nullptr, "fmemopen failed");
    std::size_t position = 0;
    for (;;) {
        const std::size_t taken =
            check_read(bytes, position, false, [&] { return cinnum(number, stream); });
        position += taken;
        check(std::ftell(stream) == static_cast<long>(position),
              "the stream does not stand where the model's line ends");
        if (taken == 0) break;
    }
    std::fclose(stream);
    return 0;
}

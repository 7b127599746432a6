#include "number.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "context.hpp"
#include "trace.hpp"

namespace bignum {

namespace detail {
std::uint16_t current_code = 0;
// The word bases that have a code, in the order of their codes; 2^32 (word base 0) is code 0.
std::uint32_t coded_word_bases[0x10000] = {0};
}  // namespace detail

namespace {

constexpr int most_base_codes = 0x10000;
int base_code_count = 1;
using detail::coded_word_bases;

}  // namespace

std::uint16_t word_base_code(std::uint32_t word_base) {
    if (coded_word_bases[detail::current_code] == word_base) return detail::current_code;
    for (int code = 0; code < base_code_count; ++code) {
        if (coded_word_bases[code] == word_base) return static_cast<std::uint16_t>(code);
    }
    if (base_code_count == most_base_codes) [[unlikely]] {
        report_error_and_exit(error_illegal_base);
    }
    coded_word_bases[base_code_count] = word_base;
    return static_cast<std::uint16_t>(base_code_count++);
}

BigNum mirvar(std::int32_t initial) {
    TracedCall call(Routine::mirvar);
    if (!call) return nullptr;
    const NumberContext* ctx = current_context();
    if (!ctx->active) {
        report_error(error_not_initialised);
        return nullptr;
    }
    auto* block = static_cast<unsigned char*>(kit_alloc(1, ctx->bytes_per_number));
    if (block == nullptr) return nullptr;
    auto* x = reinterpret_cast<BigNumBlock*>(block);
    x->header = 0;
    x->room = static_cast<std::uint16_t>(ctx->capacity_words);
    x->base_code = current_base_code();
    x->magnitude =
        reinterpret_cast<std::uint32_t*>(block + ctx->bytes_per_number) - ctx->capacity_words;
    if (initial != 0) set_to_int(initial, x);
    return x;
}

void freenum(BigNum x) {
    if (x == nullptr) return;
    set_to_zero(x);
    kit_free(x);
}

void set_to_zero(BigNum x) {
    if (x == nullptr) return;
    std::fill_n(x->magnitude, words_in_use(x), 0u);
    x->header = 0;
    x->base_code = current_base_code();
}

void set_to_int(std::int32_t n, BigNum x) {
    set_to_zero(x);
    if (n == 0) return;
    const bool negative = n < 0;
    // |n| as unsigned: up to 2^31 for the most negative n.
    std::uint32_t value =
        negative ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    const std::uint32_t base = require_context()->word_base;
    int length = 0;
    if (base == 0) {
        x->magnitude[length++] = value;
    } else {
        while (value != 0) {
            x->magnitude[length++] = value % base;
            value /= base;
        }
    }
    assert(length <= static_cast<int>(x->room));
    set_integer_length(x, length, negative);
}

bool copy(const BigNumBlock* x, BigNum y) {
    if (x == y) return true;
    const Destination destination(y);
    const int new_words = words_in_use(x);
    if (!destination.admits(new_words)) return false;
    std::memcpy(destination.words(), x->magnitude,
                static_cast<std::size_t>(new_words) * sizeof(std::uint32_t));
    destination.set_as(x);
    return true;
}

void refuse_header_lengths() {
    report_error_and_exit(error_illegal_parameter);
}

void strip_leading_zero_words(BigNum x) {
    int length = numerator_length(x);
    while (length > 0 && x->magnitude[length - 1] == 0) --length;
    set_header(x, length, 0, is_negative(x) && length != 0, x->base_code);
}

bool is_normalized(const BigNumBlock* x) {
    const int numerator = numerator_length(x);
    const int denominator = denominator_length(x);
    if (const std::uint64_t radix = radix_of_code(x->base_code); radix <= 0xFFFFFFFFu) {
        for (int i = 0; i < numerator + denominator; ++i) {
            if (x->magnitude[i] >= radix) return false;
        }
    }
    if (numerator > 0 && x->magnitude[numerator - 1] == 0) return false;
    if (denominator == 0) {
        return numerator != 0 || !is_negative(x);  // zero has no sign
    }
    if (x->magnitude[numerator + denominator - 1] == 0) return false;
    // A numerator of exactly 1 is implied; a denominator of exactly 1 never makes a fraction.
    if (numerator == 1 && x->magnitude[0] == 1) return false;
    return !(denominator == 1 && x->magnitude[numerator] == 1);
}

}  // namespace bignum

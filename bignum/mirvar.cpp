// The making of numbers: a number's block under the current context (mirvar), its release
// (freenum), and a machine integer in the current word base (set_to_int).
#include <cassert>

#include "context.hpp"
#include "number.hpp"
#include "trace.hpp"

namespace bignum {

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

void set_to_int(std::int32_t n, BigNum x) {
    set_to_zero(x);
    if (n == 0) return;
    const bool negative = n < 0;
    // |n| as unsigned: up to 2^31 for the most negative n.
    std::uint32_t value =
        negative ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
    [[maybe_unused]] const NumberContext* ctx = require_context();
    // The radix from the registry, as is the code set_integer_length writes.
    assert(word_base_agrees(ctx));
    const std::uint32_t base = current_word_base();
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

}  // namespace bignum

#include "word_base.hpp"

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

std::optional<std::uint16_t> word_base_code(std::uint32_t word_base) {
    if (coded_word_bases[detail::current_code] == word_base) return detail::current_code;
    for (int code = 0; code < base_code_count; ++code) {
        if (coded_word_bases[code] == word_base) return static_cast<std::uint16_t>(code);
    }
    if (base_code_count == most_base_codes) [[unlikely]]
        return std::nullopt;
    coded_word_bases[base_code_count] = word_base;
    return static_cast<std::uint16_t>(base_code_count++);
}

int word_base_code_count() {
    return base_code_count;
}

void take_back_word_base_codes(int count) {
    for (; base_code_count > count && base_code_count - 1 != detail::current_code;
         --base_code_count) {
        coded_word_bases[base_code_count - 1] = 0;
    }
}

}  // namespace bignum

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// Helpers shared by the kit's unit tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bignum/context.hpp"
#include "bignum/kit.hpp"
#include "bignum/number.hpp"
#include "bignum/text.hpp"

namespace testing_support {

// A fresh context of `digits` decimal digits, current for the test; errors are recorded in
// error_code instead of ending the process.
class DecimalContext : public ::testing::Test {
  protected:
    void SetUp() override { make_context(400); }

    bignum::NumberContext* make_context(int digits) {
        ctx = bignum::mirsys(digits, 10);
        ctx->errors_as_codes = true;
        return ctx;
    }

    bignum::NumberContext* ctx = nullptr;
};

// The number read from `text` (error_code tells whether it was accepted).
inline bignum::BigNum parse(const std::string& text) {
    bignum::BigNum x = bignum::mirvar(0);
    bignum::cinstr(x, text.c_str());
    return x;
}

// What otnum writes for x, without the final newline.
inline std::string written(bignum::BigNum x) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* stream = open_memstream(&data, &size);
    bignum::otnum(x, stream);
    std::fclose(stream);
    std::string text(data, size);
    std::free(data);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

// Base-10^9 words of a decimal digit string, least significant first, built without the kit.
inline std::vector<std::uint32_t> decimal_words(const std::string& digits) {
    std::vector<std::uint32_t> words;
    for (std::size_t end = digits.size(); end > 0; end = end >= 9 ? end - 9 : 0) {
        const std::size_t begin = end >= 9 ? end - 9 : 0;
        words.push_back(static_cast<std::uint32_t>(std::stoul(digits.substr(begin, end - begin))));
    }
    while (!words.empty() && words.back() == 0) words.pop_back();
    return words;
}

// True when every storage word of x past its words in use, up to its room of `room` words,
// is zero, as the representation rule asks.
inline bool storage_past_words_is_zero(const bignum::BigNumBlock* x, int room) {
    for (int i = bignum::words_in_use(x); i < room; ++i) {
        if (x->magnitude[i] != 0) return false;
    }
    return true;
}

inline std::vector<std::uint32_t> words_of(const bignum::BigNumBlock* x, int offset, int count) {
    return std::vector<std::uint32_t>(x->magnitude.get() + offset,
                                      x->magnitude.get() + offset + count);
}

// A context of `digits` digits in `base`, made current, that records errors as codes.
inline bignum::NumberContext* context_of(std::int32_t digits, std::uint32_t base = 10) {
    bignum::NumberContext* ctx = bignum::mirsys(digits, base);
    ctx->errors_as_codes = true;
    return ctx;
}

}  // namespace testing_support

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "bignum/context.hpp"
#include "bignum/gmp_bridge.hpp"
#include "bignum/storage.hpp"

namespace {

using namespace bignum;

// Magnitudes at the edges of a context's words: zero, one word, the largest word, every
// word at its largest up to the full capacity, and random words of every length class.
std::vector<std::vector<std::uint32_t>> edge_magnitudes(const NumberContext* ctx) {
    const std::uint32_t top = ctx->word_base == 0 ? 0xFFFFFFFFu : ctx->word_base - 1;
    const int capacity = ctx->capacity_words;
    std::vector<std::vector<std::uint32_t>> magnitudes = {
        {},     {1},        {top},
        {0, 1}, {top, top}, std::vector<std::uint32_t>(static_cast<std::size_t>(capacity), top)};
    std::vector<std::uint32_t> power(static_cast<std::size_t>(capacity), 0);
    power.back() = 1;
    magnitudes.push_back(power);
    std::mt19937 random(77);
    for (int length : {2, 31, 32, 33, 64, 65, capacity - 1, capacity}) {
        if (length < 1 || length > capacity) continue;
        std::vector<std::uint32_t> words(static_cast<std::size_t>(length));
        for (auto& w : words) {
            w = static_cast<std::uint32_t>(ctx->word_base == 0 ? random()
                                                               : random() % ctx->word_base);
        }
        if (words.back() == 0) words.back() = 1;
        magnitudes.push_back(words);
    }
    return magnitudes;
}

TEST(GmpBridge, ConversionRoundTripsAtTheEdges) {
    struct Case {
        std::int32_t digits;
        std::uint32_t base;
    };
    const Case cases[] = {
        {400, 10}, {294903, 10}, {150, 0x80000000u}, {32767, 0}, {1000, 3}, {300, 0x7FFFFFFFu},
    };
    for (const auto& c : cases) {
        NumberContext* ctx = mirsys(c.digits, c.base);
        SCOPED_TRACE(::testing::Message()
                     << "word base " << ctx->word_base << ", capacity " << ctx->capacity_words);
        for (const auto& words : edge_magnitudes(ctx)) {
            std::vector<std::uint32_t> out(words.size() + 1, 0xDEADBEEFu);
            const int length = kernel::round_trip_magnitude(
                words.data(), static_cast<int>(words.size()), out.data());
            ASSERT_EQ(length, static_cast<int>(words.size()));
            out.resize(words.size());
            EXPECT_EQ(out, words);
        }
    }
}

TEST(GmpBridge, KernelsOnWholeWords) {
    mirsys(20, 0);
    const std::uint32_t a[] = {0xFFFFFFFFu, 0xFFFFFFFFu};  // 2^64 - 1
    const std::uint32_t b[] = {0xFFFFFFFFu};               // 2^32 - 1
    std::uint32_t product[3] = {};
    ASSERT_EQ(kernel::multiply_magnitudes(a, 2, b, 1, product, 3), 3);
    // (2^64 - 1)(2^32 - 1) = 2^96 - 2^64 - 2^32 + 1
    EXPECT_EQ(product[0], 1u);
    EXPECT_EQ(product[1], 0xFFFFFFFFu);
    EXPECT_EQ(product[2], 0xFFFFFFFEu);
    std::uint32_t q[2] = {};
    std::uint32_t r[1] = {};
    int lq = 0;
    int lr = 0;
    EXPECT_TRUE(kernel::divide_magnitudes(a, 2, b, 1, q, 2, &lq, r, 1, &lr));
    EXPECT_EQ(lq, 2);  // 2^32 + 1, remainder 0
    EXPECT_EQ(q[0], 1u);
    EXPECT_EQ(q[1], 1u);
    EXPECT_EQ(lr, 0);
}

// GMP's integers take their storage from the kit's one path, where running out of memory
// is reported as error 8 (and where the fault sweep refuses requests).
TEST(GmpBridge, GmpTakesItsStorageFromTheKit) {
    mirsys(5000, 10);
    const std::vector<std::uint32_t> a(300, 999999999u);
    std::vector<std::uint32_t> product(600);
    const unsigned long before = storage_requests();
    kernel::multiply_magnitudes(a.data(), 300, a.data(), 300, product.data(), 600);
    EXPECT_GT(storage_requests(), before);
}

}  // namespace

// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

// The definitions of tests/simde_intrinsics.hpp, which the build of the word kernels over SIMDe
// runs in place of the processor's instructions, against the intrinsics' documented lane
// semantics: a definition that departs from them would test another kernel than the one the
// program runs.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "simde_intrinsics.hpp"

namespace {

using portable_intrinsics::lanes_of;
using portable_intrinsics::vector_of;

template <std::size_t count>
__m512i vector_of_words(const std::array<std::uint32_t, count>& words) {
    return vector_of<__m512i>(words);
}

// The 32 words of a above b, shifted down by n mod 16 words: the documented form,
// ((a << 512) | b) >> (32 * (n mod 16)), on the bytes of both.
TEST(SimdeIntrinsics, AlignrShiftsTheTwoVectorsDownByWords) {
    std::array<std::uint32_t, 16> high{}, low{};
    for (std::uint32_t j = 0; j < 16; ++j) {
        high[j] = 100 + j;
        low[j] = j;
    }
    unsigned char both[128];
    std::memcpy(both, low.data(), 64);
    std::memcpy(both + 64, high.data(), 64);
    const __m512i a = vector_of_words(high);
    const __m512i b = vector_of_words(low);
    // The shifts in the immediate's four low bits, the kernel's 15 among them, and beyond them.
    for (const int n : {0, 1, 8, 15, 16, 17, 31}) {
        SCOPED_TRACE(::testing::Message() << "n " << n);
        std::array<std::uint32_t, 16> expected{};
        std::memcpy(expected.data(), both + 4 * (n % 16), 64);
        EXPECT_EQ(lanes_of<std::uint32_t>(_mm512_alignr_epi32(a, b, n)), expected);
    }
    // The kernel's use: lane 15 of b, then lanes 0 to 14 of a.
    const std::array<std::uint32_t, 16> by_15 = {15,  100, 101, 102, 103, 104, 105, 106,
                                                 107, 108, 109, 110, 111, 112, 113, 114};
    EXPECT_EQ(lanes_of<std::uint32_t>(_mm512_alignr_epi32(a, b, 15)), by_15);
}

TEST(SimdeIntrinsics, ConvertsSigned32BitLanesToDoublesAndTruncatesBack) {
    const std::array<std::int32_t, 8> words = {INT32_MIN, -7,      -1,        0,
                                               1,         2097152, 999999999, INT32_MAX};
    const std::array<double, 8> doubles = {-2147483648.0, -7.0,      -1.0,        0.0,
                                           1.0,           2097152.0, 999999999.0, 2147483647.0};
    EXPECT_EQ(lanes_of<double>(_mm512_cvtepi32_pd(vector_of<__m256i>(words))), doubles);

    // Truncation towards zero; outside the 32-bit range, and for NaN and infinities, the
    // "integer indefinite" 0x80000000.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        std::array<double, 8> values;
        std::array<std::int32_t, 8> truncated;
    } cases[] = {
        {{2.9, -2.9, 0.5, -0.5, 2097151.999, 1e-300, 2147483647.9, -2147483648.9},
         {2, -2, 0, 0, 2097151, 0, INT32_MAX, INT32_MIN}},
        {{2147483648.0, -2147483649.0, nan, infinity, -infinity, 1e10, -1e10, 4294967296.0},
         {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(lanes_of<std::int32_t>(_mm512_cvttpd_epi32(vector_of<__m512d>(c.values))),
                  c.truncated);
    }
}

// Words that end where a page ends, the next page closed to every access: a masked load or
// store that touched a word beyond the mask there would end the test with SIGSEGV.
class MaskedMemory : public ::testing::Test {
  protected:
    void SetUp() override {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* pages =
            mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(pages, MAP_FAILED);
        pages_ = static_cast<unsigned char*>(pages);
        ASSERT_EQ(mprotect(pages_ + page_, page_, PROT_NONE), 0);
    }
    void TearDown() override {
        if (pages_ != nullptr) munmap(pages_, 2 * page_);
    }
    // count words just below the closed page
    std::uint32_t* last_words(std::size_t count) {
        return reinterpret_cast<std::uint32_t*>(pages_ + page_ - 4 * count);
    }

  private:
    std::size_t page_ = 0;
    unsigned char* pages_ = nullptr;
};

TEST_F(MaskedMemory, LoadReadsTheMaskedWordsAndZeroesTheOtherLanes) {
    // The kernel's masks (its last block's words), then a mask with gaps.
    for (unsigned left = 1; left <= 16; ++left) {
        SCOPED_TRACE(::testing::Message() << left << " words");
        std::uint32_t* words = last_words(left);
        std::array<std::uint32_t, 16> expected{};
        for (unsigned j = 0; j < left; ++j) words[j] = expected[j] = 1000 + j;
        const auto mask = static_cast<__mmask16>((1u << left) - 1);
        EXPECT_EQ(lanes_of<std::uint32_t>(_mm512_maskz_loadu_epi32(mask, words)), expected);
    }
    std::uint32_t* words = last_words(16);
    for (std::uint32_t j = 0; j < 16; ++j) words[j] = 1000 + j;
    const std::array<std::uint32_t, 16> gaps = {0, 1001, 0, 1003, 1004, 0, 1006, 0,
                                                0, 1009, 0, 1011, 1012, 0, 1014, 0};
    EXPECT_EQ(lanes_of<std::uint32_t>(_mm512_maskz_loadu_epi32(0x5a5a, words)), gaps);
    // A word of its own at an address not aligned to four: no alignment asked.
    unsigned char bytes[68] = {};
    const std::uint32_t word = 0x01020304;
    std::memcpy(bytes + 1, &word, 4);
    EXPECT_EQ(lanes_of<std::uint32_t>(_mm512_maskz_loadu_epi32(1, bytes + 1))[0], word);
}

TEST_F(MaskedMemory, StoreWritesTheMaskedLanesAndLeavesTheOtherWords) {
    std::array<std::uint32_t, 16> lanes{};
    for (std::uint32_t j = 0; j < 16; ++j) lanes[j] = 2000 + j;
    const __m512i a = vector_of_words(lanes);
    for (unsigned left = 1; left <= 16; ++left) {
        SCOPED_TRACE(::testing::Message() << left << " words");
        std::uint32_t* words = last_words(left);
        _mm512_mask_storeu_epi32(words, static_cast<__mmask16>((1u << left) - 1), a);
        for (unsigned j = 0; j < left; ++j) EXPECT_EQ(words[j], 2000 + j);
    }
    std::uint32_t* words = last_words(16);
    for (std::uint32_t j = 0; j < 16; ++j) words[j] = 7;
    _mm512_mask_storeu_epi32(words, 0x5a5a, a);
    const std::array<std::uint32_t, 16> gaps = {7, 2001, 7, 2003, 2004, 7, 2006, 7,
                                                7, 2009, 7, 2011, 2012, 7, 2014, 7};
    std::array<std::uint32_t, 16> written{};
    std::memcpy(written.data(), words, 64);
    EXPECT_EQ(written, gaps);
}

// x * y in each rounding, for a product in the range of normal doubles: rounded to nearest,
// then one step down or up from there, by the sign of the rounding's error (exact by fma).
struct Roundings {
    double x, y, nearest, down, up, towards_zero;
};

Roundings normal_product(double x, double y) {
    const double nearest = x * y;
    const double error = std::fma(x, y, -nearest);
    const double infinity = std::numeric_limits<double>::infinity();
    const double down = error < 0 ? std::nextafter(nearest, -infinity) : nearest;
    const double up = error > 0 ? std::nextafter(nearest, infinity) : nearest;
    return {x, y, nearest, down, up, nearest > 0 ? down : up};
}

TEST(SimdeIntrinsics, MultipliesTheLowLanesUnderTheRoundingGiven) {
    const double largest = std::numeric_limits<double>::max();
    const double infinity = std::numeric_limits<double>::infinity();
    const double smallest = std::numeric_limits<double>::denorm_min();
    const Roundings cases[] = {
        normal_product(1.5, 2.0),  // exact: the same in every rounding
        normal_product(3.0, 1e-9),
        normal_product(-3.0, 1e-9),
        normal_product(2097151.0, 1e-9),               // the kernel's largest vector multiplier
        normal_product(1.0 + 0x1p-52, 1.0 + 0x1p-52),  // 1 + 2^-51 + 2^-104
        {largest, 2.0, infinity, largest, infinity, largest},
        {-largest, 2.0, -infinity, -infinity, -largest, -largest},
        {smallest, 0.5, 0.0, 0.0, smallest, 0.0},  // half the least subnormal: a tie, to even
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << " * " << c.y);
        const struct {
            int rounding;
            double product;
        } modes[] = {{_MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC, c.nearest},
                     {_MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC, c.down},
                     {_MM_FROUND_TO_POS_INF | _MM_FROUND_NO_EXC, c.up},
                     {_MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC, c.towards_zero}};
        for (const auto& m : modes) {
            const auto lanes = lanes_of<double>(
                _mm_mul_round_sd(_mm_set_pd(5.0, c.x), _mm_set_pd(6.0, c.y), m.rounding));
            EXPECT_EQ(lanes[0], m.product) << "rounding " << m.rounding;
            EXPECT_EQ(lanes[1], 5.0) << "rounding " << m.rounding;  // a's upper lane
        }
    }
}

// The current direction is the environment's; a rounding given in the instruction suppresses
// the exceptions and leaves the environment's mode as it was.
TEST(SimdeIntrinsics, MultipliesInTheCurrentDirectionOrWithoutExceptions) {
    const Roundings third = normal_product(3.0, 1e-9);
    ASSERT_NE(third.down, third.up);
    ASSERT_EQ(std::fesetround(FE_UPWARD), 0);
    const double current = lanes_of<double>(
        _mm_mul_round_sd(_mm_set_sd(3.0), _mm_set_sd(1e-9), _MM_FROUND_CUR_DIRECTION))[0];
    ASSERT_EQ(std::fesetround(FE_TONEAREST), 0);
    EXPECT_EQ(current, third.up);

    std::feclearexcept(FE_ALL_EXCEPT);
    const double down = lanes_of<double>(_mm_mul_round_sd(
        _mm_set_sd(3.0), _mm_set_sd(1e-9), _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC))[0];
    EXPECT_EQ(down, third.down);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
    EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

// One rounding, of a * b - c: the error of a rounded product comes out exact, where a rounded
// product minus c gives zero.
TEST(SimdeIntrinsics, FusedMultiplySubtractRoundsOnce) {
    const double a = 1.0 + 0x1p-52;  // a * a = 1 + 2^-51 + 2^-104
    const auto lanes =
        lanes_of<double>(_mm_fmsub_sd(_mm_set_pd(5.0, a), _mm_set_pd(6.0, a), _mm_set_sd(a * a)));
    EXPECT_EQ(lanes[0], 0x1p-104);
    EXPECT_EQ(lanes[1], 5.0);  // a's upper lane
}

// 1 when a AND b has no bit set in all of its 256 bits: a bit in any one 64-bit quarter gives 0.
TEST(SimdeIntrinsics, TestzLooksAtAllFourQuarters) {
    const std::uint64_t ones = ~std::uint64_t{0};
    const struct {
        std::array<std::uint64_t, 4> a, b;
        int zero;
    } cases[] = {
        {{0, 0, 0, 0}, {ones, ones, ones, ones}, 1},
        {{0x5555555555555555u, 1, 2, 4}, {0xaaaaaaaaaaaaaaaau, 2, 4, 8}, 1},  // disjoint bits
        {{1, 0, 0, 0}, {ones, ones, ones, ones}, 0},
        {{0, 1, 0, 0}, {ones, ones, ones, ones}, 0},
        {{0, 0, 1u << 31, 0}, {ones, ones, ones, ones}, 0},
        {{ones, ones, ones, ones}, {0, 0, 0, std::uint64_t{1} << 63}, 0},
        {{ones, ones, ones, ones}, {ones, ones, ones, ones}, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_mm256_testz_si256(vector_of<__m256i>(c.a), vector_of<__m256i>(c.b)), c.zero)
            << std::hex << c.a[0] << " " << c.a[1] << " " << c.a[2] << " " << c.a[3] << " and "
            << c.b[0] << " " << c.b[1] << " " << c.b[2] << " " << c.b[3];
    }
}

}  // namespace

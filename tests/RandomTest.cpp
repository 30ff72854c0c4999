#include "platform/services/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using velto::Random;

constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
constexpr int32_t MIN = std::numeric_limits<int32_t>::min();

std::vector<uint32_t> Draws(uint64_t seed, int count)
{
    Random::Seed(seed);
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Random::NextU32());
    return out;
}

TEST(RandomSeed, SameSeedRepeatsTheSequenceAndOthersDiffer)
{
    const auto first = Draws(42, 64);
    EXPECT_EQ(Draws(42, 64), first);
    EXPECT_NE(Draws(43, 64), first);
    EXPECT_NE(Draws(0, 64), first);
}

TEST(RandomSeed, MixedDrawsReplayAfterReseeding)
{
    auto session = [] {
        Random::Seed(2024);
        std::vector<double> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(Random::Range(0, 100));
            out.push_back(Random::Range(-1.0f, 1.0f));
        }
        return out;
    };
    EXPECT_EQ(session(), session());
}

// A run of draws gives the very numbers Random::Range gives, retries of the biased part included
// (a width of three quarters of the 32 bits is refused about a quarter of the time), and hands the
// sequence back where the plain draws would have left it.
TEST(RandomRun, DrawsWhatRangeDrawsAndHandsTheSequenceBack)
{
    constexpr int32_t WIDE_TOP = 1 << 30; // MIN up to here: 3 × 2^30 values
    auto plain = [] {
        Random::Seed(77);
        std::vector<double> out;
        for (int i = 0; i < 200; ++i) {
            out.push_back(Random::Range(0, 8));
            out.push_back(Random::Range(MIN, WIDE_TOP));
            out.push_back(Random::Range(-0.8f, 1.0f));
            out.push_back(Random::Range(5, 5));
        }
        out.push_back(Random::NextU32());
        return out;
    };
    auto inRun = [] {
        Random::Seed(77);
        std::vector<double> out;
        {
            Random::Run run;
            for (int i = 0; i < 200; ++i) {
                out.push_back(run.Range(0, 8));
                out.push_back(run.Range(MIN, WIDE_TOP));
                out.push_back(run.Range(-0.8f, 1.0f));
                out.push_back(run.Range(5, 5));
            }
        }
        out.push_back(Random::NextU32());
        return out;
    };
    EXPECT_EQ(inRun(), plain());
}

// Pins the generator: a seed must give these draws on every platform and in every build, or
// recorded --seed runs stop replaying.
TEST(RandomSeed, KnownSequenceForSeedZero)
{
    Random::Seed(0);
    std::array<uint32_t, 4> got{};
    for (uint32_t& v : got)
        v = Random::NextU32();
    // Reference values of xoshiro128** seeded through splitmix64(0).
    const std::array<uint32_t, 4> expected = {0xDEC9045Du, 0x9A089D75u, 0xAB77D362u, 0xC3E16405u};
    EXPECT_EQ(got, expected);
}

struct IntRangeCase {
    int32_t min;
    int32_t max;
};

class RandomIntRangeTest : public testing::TestWithParam<IntRangeCase> {};

TEST_P(RandomIntRangeTest, StaysWithinLowerIncludedUpperExcluded)
{
    const auto [lo, hi] = GetParam();
    Random::Seed(7);
    int32_t seenMin = MAX;
    int32_t seenMax = MIN;
    for (int i = 0; i < 20000; ++i) {
        const int32_t v = Random::Range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi);
        seenMin = std::min(seenMin, v);
        seenMax = std::max(seenMax, v);
    }
    // Small ranges are covered end to end in 20000 draws.
    if (static_cast<int64_t>(hi) - lo <= 100) {
        EXPECT_EQ(seenMin, lo);
        EXPECT_EQ(seenMax, hi - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Random, RandomIntRangeTest, testing::Values(
    IntRangeCase{0, 10},
    IntRangeCase{1, 7},
    IntRangeCase{-5, 5},
    IntRangeCase{-100, -90},
    IntRangeCase{3, 4},
    IntRangeCase{MAX - 1, MAX},
    IntRangeCase{MIN, MIN + 2},
    IntRangeCase{MIN, MAX},
    IntRangeCase{-1, MAX},
    IntRangeCase{0, 1000000000}));

TEST(RandomIntRange, EmptyOrReversedRangeGivesMin)
{
    const IntRangeCase cases[] = {{5, 5}, {5, 4}, {MAX, MIN}, {0, 0}, {MIN, MIN}, {-3, -10}};
    for (const auto& c : cases)
        EXPECT_EQ(Random::Range(c.min, c.max), c.min) << c.min << ", " << c.max;
}

TEST(RandomIntRange, FullRangeReachesBothHalves)
{
    Random::Seed(11);
    int negative = 0;
    for (int i = 0; i < 10000; ++i)
        negative += Random::Range(MIN, MAX) < 0;
    EXPECT_GT(negative, 4500);
    EXPECT_LT(negative, 5500);
}

// A width of 3 * 2^30: reducing by plain modulo would put half of all draws into the lowest
// third. An unbiased reduction puts a third there.
TEST(RandomIntRange, LargeRangeIsNotBiasedTowardsLowValues)
{
    const int32_t lo = MIN;
    const int32_t hi = static_cast<int32_t>(static_cast<int64_t>(MIN) + 3 * (int64_t{1} << 30));
    const int64_t thirdEnd = static_cast<int64_t>(MIN) + (int64_t{1} << 30);
    Random::Seed(5);
    constexpr int DRAWS = 60000;
    int low = 0;
    for (int i = 0; i < DRAWS; ++i)
        low += Random::Range(lo, hi) < thirdEnd;
    EXPECT_NEAR(static_cast<double>(low) / DRAWS, 1.0 / 3.0, 0.02);
}

double ChiSquare(const std::vector<int>& counts, double expected)
{
    double chi = 0;
    for (int c : counts)
        chi += (c - expected) * (c - expected) / expected;
    return chi;
}

// Fixed seed, so the result is the same every run; the bounds are far beyond what a uniform
// source produces (chi-square at p = 1e-6 is about 42 for 9 degrees of freedom and about 110
// for 63), yet a skewed reduction or a broken generator lands far above them.
TEST(RandomUniformity, IntegerBucketsAreEven)
{
    Random::Seed(99);
    std::vector<int> counts(10);
    constexpr int DRAWS = 200000;
    for (int i = 0; i < DRAWS; ++i)
        ++counts[static_cast<size_t>(Random::Range(0, 10))];
    EXPECT_LT(ChiSquare(counts, DRAWS / 10.0), 42.0);
}

TEST(RandomUniformity, RawBitsAreEvenInEverySixBitField)
{
    constexpr int DRAWS = 64000;
    for (int shift = 0; shift <= 26; shift += 2) {
        std::vector<int> counts(64);
        Random::Seed(123 + static_cast<uint64_t>(shift));
        for (int i = 0; i < DRAWS; ++i)
            ++counts[(Random::NextU32() >> shift) & 63];
        EXPECT_LT(ChiSquare(counts, DRAWS / 64.0), 110.0) << "bits from " << shift;
    }
}

TEST(RandomUniformity, FloatBucketsAreEven)
{
    Random::Seed(77);
    std::vector<int> counts(20);
    constexpr int DRAWS = 200000;
    for (int i = 0; i < DRAWS; ++i) {
        const float v = Random::Range(0.0f, 1.0f);
        ++counts[std::min<size_t>(19, static_cast<size_t>(v * 20))];
    }
    // 19 degrees of freedom: about 60 at p = 1e-6.
    EXPECT_LT(ChiSquare(counts, DRAWS / 20.0), 60.0);
}

struct FloatRangeCase {
    float min;
    float max;
};

class RandomFloatRangeTest : public testing::TestWithParam<FloatRangeCase> {};

TEST_P(RandomFloatRangeTest, StaysWithinBothBoundsIncluded)
{
    const auto [lo, hi] = GetParam();
    Random::Seed(3);
    for (int i = 0; i < 20000; ++i) {
        const float v = Random::Range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LE(v, hi);
    }
}

INSTANTIATE_TEST_SUITE_P(Random, RandomFloatRangeTest, testing::Values(
    FloatRangeCase{0.0f, 1.0f},
    FloatRangeCase{-1.0f, 1.0f},
    FloatRangeCase{0.8f, 1.2f},
    FloatRangeCase{-3e38f, 3e38f},
    FloatRangeCase{1e-3f, 1e30f},
    FloatRangeCase{100.0f, 100.00001f}));

TEST(RandomFloatRange, EqualBoundsGiveThatValue)
{
    Random::Seed(1);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

// One draw in 2^24 lands exactly on each bound; a fixed seed makes the search deterministic.
TEST(RandomFloatRange, BothBoundsAreReached)
{
    Random::Seed(8);
    bool sawMin = false;
    bool sawMax = false;
    for (int64_t i = 0; i < 400'000'000 && !(sawMin && sawMax); ++i) {
        const float v = Random::Range(-2.0f, 3.0f);
        sawMin = sawMin || v == -2.0f;
        sawMax = sawMax || v == 3.0f;
    }
    EXPECT_TRUE(sawMin);
    EXPECT_TRUE(sawMax);
}

TEST(RandomFreshSeed, VariesBetweenCalls)
{
    // Three equal 64-bit seeds in a row would mean the source is not random at all.
    const uint64_t a = Random::FreshSeed();
    const uint64_t b = Random::FreshSeed();
    const uint64_t c = Random::FreshSeed();
    EXPECT_FALSE(a == b && b == c);
}

} // namespace

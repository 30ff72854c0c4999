/*
 * Checks that Money's int32 arithmetic stops at the limits of int32 instead of wrapping round. Two
 * tables hold the inputs and expected results, and each row runs as a test of its own through a
 * parameterised suite: one for the operations on two integers, one for the conversion from double.
 * Clamp, which narrows from int64, has a plain test at and beyond both limits.
 */
#include "platform/services/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using velto::Money;

constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
constexpr int32_t MIN = std::numeric_limits<int32_t>::min();

struct BinaryCase {
    const char* name;
    // A plain function pointer, so one test body serves every operation that takes two int32
    // values and returns one.
    int32_t (*op)(int32_t, int32_t);
    int32_t a;
    int32_t b;
    int32_t expected;
};

// The rows sit on both sides of each limit: 46340 squared is 2147395600 and fits, while 46341
// squared is 2147488281 and becomes MAX. MIN divided by -1 would be 2147483648, one too many, so
// it gives MAX as well. Division by zero gives 0.
const BinaryCase BINARY_CASES[] = {
    {"Add", Money::Add, 2, 3, 5},
    {"Add", Money::Add, MAX, 1, MAX},
    {"Add", Money::Add, MAX, MAX, MAX},
    {"Add", Money::Add, MIN, -1, MIN},
    {"Add", Money::Add, MIN, MIN, MIN},
    {"Add", Money::Add, MAX, MIN, -1},
    {"Sub", Money::Sub, 10, 3, 7},
    {"Sub", Money::Sub, MIN, 1, MIN},
    {"Sub", Money::Sub, 0, MIN, MAX},
    {"Sub", Money::Sub, -1, MIN, MAX},
    {"Sub", Money::Sub, MAX, -1, MAX},
    {"Mul", Money::Mul, 46341, 46341, MAX},
    {"Mul", Money::Mul, 46340, 46340, 2147395600},
    {"Mul", Money::Mul, -46341, 46341, MIN},
    {"Mul", Money::Mul, MIN, -1, MAX},
    {"Mul", Money::Mul, MIN, 1, MIN},
    {"Mul", Money::Mul, MIN, MIN, MAX},
    {"Div", Money::Div, 7, 2, 3},
    {"Div", Money::Div, -7, 2, -3},
    {"Div", Money::Div, 7, -2, -3},
    {"Div", Money::Div, 5, 0, 0},
    {"Div", Money::Div, MIN, -1, MAX},
    {"Div", Money::Div, MIN, 1, MIN},
    {"AddPercent", Money::AddPercent, 1000, 10, 1100},
    {"AddPercent", Money::AddPercent, 999, 15, 1148},   // 1148.85 truncated
    {"AddPercent", Money::AddPercent, -999, 15, -1148}, // toward zero, not down
    {"AddPercent", Money::AddPercent, 1000, -100, 0},
    {"AddPercent", Money::AddPercent, 1000, -150, -500},
    {"AddPercent", Money::AddPercent, 3, 0, 3},
    {"AddPercent", Money::AddPercent, MAX, 1, MAX},
    {"AddPercent", Money::AddPercent, MAX, MAX, MAX},  // percent + 100 must not wrap
    {"AddPercent", Money::AddPercent, MIN, MAX, MIN},
    {"AddPercent", Money::AddPercent, MIN, MIN, MAX},
    {"AddPercent", Money::AddPercent, 30000000, 50, 45000000}, // a * 150 is beyond int32
};

class MoneyBinaryTest : public testing::TestWithParam<BinaryCase> {};

TEST_P(MoneyBinaryTest, SaturatesInsteadOfWrapping)
{
    const BinaryCase& c = GetParam();
    // Many rows share a name, so the message adds the operands to tell which one failed.
    EXPECT_EQ(c.op(c.a, c.b), c.expected) << c.name << "(" << c.a << ", " << c.b << ")";
}

INSTANTIATE_TEST_SUITE_P(Money, MoneyBinaryTest, testing::ValuesIn(BINARY_CASES));

struct FloatCase {
    double value;
    int32_t expected;
};

// The fraction is cut toward zero, so 2147483647.9 is MAX by truncation while 3e9 is MAX by
// saturation. NaN has no nearest limit and gives 0.
const FloatCase FLOAT_CASES[] = {
    {0.0, 0},
    {2.9, 2},
    {-2.9, -2},
    {2147483646.5, 2147483646},
    {2147483647.9, MAX},
    {3e9, MAX},
    {-2147483648.9, MIN},
    {-3e9, MIN},
    {std::numeric_limits<double>::infinity(), MAX},
    {-std::numeric_limits<double>::infinity(), MIN},
    {std::nan(""), 0},
};

class MoneyFromFloatTest : public testing::TestWithParam<FloatCase> {};

TEST_P(MoneyFromFloatTest, TruncatesAndSaturates)
{
    EXPECT_EQ(Money::FromFloat(GetParam().value), GetParam().expected) << GetParam().value;
}

INSTANTIATE_TEST_SUITE_P(Money, MoneyFromFloatTest, testing::ValuesIn(FLOAT_CASES));

TEST(MoneyClamp, KeepsInRangeAndSaturatesBeyond)
{
    EXPECT_EQ(Money::Clamp(int64_t{MAX}), MAX);
    // Widened to int64 before adding 1; in int32 the sum itself would overflow before Clamp saw
    // it.
    EXPECT_EQ(Money::Clamp(int64_t{MAX} + 1), MAX);
    EXPECT_EQ(Money::Clamp(int64_t{MIN}), MIN);
    EXPECT_EQ(Money::Clamp(int64_t{MIN} - 1), MIN);
    EXPECT_EQ(Money::Clamp(std::numeric_limits<int64_t>::min()), MIN);
    EXPECT_EQ(Money::Clamp(std::numeric_limits<int64_t>::max()), MAX);
    EXPECT_EQ(Money::Clamp(-42), -42);
}

} // namespace

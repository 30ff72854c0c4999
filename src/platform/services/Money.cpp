#include "platform/services/Money.h"

#include <cmath>
#include <limits>

namespace velto {

namespace {
constexpr int64_t MONEY_MIN = std::numeric_limits<int32_t>::min();
constexpr int64_t MONEY_MAX = std::numeric_limits<int32_t>::max();
} // namespace

// Every operation widens to 64 bits first: the product of two int32 values and the percentage
// product below both stay far inside int64, so clamping the wide result is all that is needed.

int32_t Money::Clamp(int64_t value)
{
    if (value < MONEY_MIN)
        return static_cast<int32_t>(MONEY_MIN);
    if (value > MONEY_MAX)
        return static_cast<int32_t>(MONEY_MAX);
    return static_cast<int32_t>(value);
}

int32_t Money::Add(int32_t a, int32_t b)
{
    return Clamp(static_cast<int64_t>(a) + b);
}

int32_t Money::Sub(int32_t a, int32_t b)
{
    return Clamp(static_cast<int64_t>(a) - b);
}

int32_t Money::Mul(int32_t a, int32_t b)
{
    return Clamp(static_cast<int64_t>(a) * b);
}

int32_t Money::Div(int32_t a, int32_t b)
{
    if (b == 0)
        return 0;
    // Wide division: INT32_MIN / -1 is 2^31, which int64 holds and Clamp saturates.
    return Clamp(static_cast<int64_t>(a) / b);
}

int32_t Money::AddPercent(int32_t a, int32_t percent)
{
    // |a| <= 2^31 and |percent + 100| <= 2^31 + 100, so the product stays below 2^63.
    const int64_t factor = static_cast<int64_t>(percent) + 100;
    return Clamp(static_cast<int64_t>(a) * factor / 100);
}

int32_t Money::FromFloat(double value)
{
    if (std::isnan(value))
        return 0;
    const double t = std::trunc(value);
    if (t >= static_cast<double>(MONEY_MAX))
        return static_cast<int32_t>(MONEY_MAX);
    if (t <= static_cast<double>(MONEY_MIN))
        return static_cast<int32_t>(MONEY_MIN);
    return static_cast<int32_t>(t);
}

} // namespace velto

#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace velto {

// 32-bit money arithmetic. Results that leave the int32 range saturate at its bounds instead of
// wrapping, so a fortune never turns negative; there is no signed overflow anywhere. Division
// truncates toward zero, like the game's integer arithmetic everywhere else.
//
// Every operation widens to 64 bits first: the product of two int32 values and the percentage
// product both stay far inside int64, so clamping the wide result is all that is needed. Defined
// here, inline: the balance bot does several of these for every move of millions of years.
class Money {
public:
    static int32_t Add(int32_t a, int32_t b) { return Clamp(static_cast<int64_t>(a) + b); }
    static int32_t Sub(int32_t a, int32_t b) { return Clamp(static_cast<int64_t>(a) - b); }
    static int32_t Mul(int32_t a, int32_t b) { return Clamp(static_cast<int64_t>(a) * b); }
    // a / b truncated toward zero; b == 0 gives 0 (callers guard it; this keeps a slip harmless);
    // INT32_MIN / -1 saturates (the wide quotient 2^31 is clamped).
    static int32_t Div(int32_t a, int32_t b) { return b == 0 ? 0 : Clamp(static_cast<int64_t>(a) / b); }
    // a * (percent + 100) / 100 with the product computed wide, then saturated: the talent bonuses.
    // |a| <= 2^31 and |percent + 100| <= 2^31 + 100, so the product stays below 2^63.
    static int32_t AddPercent(int32_t a, int32_t percent) { return Clamp(static_cast<int64_t>(a) * (static_cast<int64_t>(percent) + 100) / 100); }
    // Truncates toward zero and saturates; NaN gives 0.
    static int32_t FromFloat(double value)
    {
        // Inside the range the conversion itself truncates toward zero (no call to trunc: the
        // yearly step converts some fifteen prices). MAX and MIN are whole numbers, so a value
        // truncates to MAX or more exactly when it is MAX or more, and to MIN or less exactly
        // when it is MIN or less.
        if (value >= static_cast<double>(MAX))
            return MAX;
        if (value > static_cast<double>(MIN))
            return static_cast<int32_t>(value);
        return std::isnan(value) ? 0 : MIN;
    }
    static int32_t Clamp(int64_t value) { return value < MIN ? MIN : value > MAX ? MAX : static_cast<int32_t>(value); }

private:
    static constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    static constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
};

} // namespace velto

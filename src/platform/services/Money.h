#pragma once

#include <cstdint>

namespace velto {

// 32-bit money arithmetic. Results that leave the int32 range saturate at its bounds instead of
// wrapping, so a fortune never turns negative; there is no signed overflow anywhere. Division
// truncates toward zero, like the game's integer arithmetic everywhere else.
class Money {
public:
    static int32_t Add(int32_t a, int32_t b);
    static int32_t Sub(int32_t a, int32_t b);
    static int32_t Mul(int32_t a, int32_t b);
    // a / b truncated toward zero; b == 0 gives 0 (callers guard it; this keeps a slip harmless);
    // INT32_MIN / -1 saturates.
    static int32_t Div(int32_t a, int32_t b);
    // a * (percent + 100) / 100 with the product computed wide, then saturated: the talent bonuses.
    static int32_t AddPercent(int32_t a, int32_t percent);
    // Truncates toward zero and saturates; NaN gives 0.
    static int32_t FromFloat(double value);
    static int32_t Clamp(int64_t value);
};

} // namespace velto

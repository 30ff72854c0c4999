#include "trading/CountRule.h"

#include "platform/services/Money.h"

#include <algorithm>

namespace velto {

const CountRule CountRule::BUY {true, true, false};
const CountRule CountRule::SELL {true, false, false};
const CountRule CountRule::CAPACITY {false, true, true};
const CountRule CountRule::PICKER {true, true, true};

int32_t CountRule::Start(int32_t maxCount) const
{
    if (maxCount <= 0)
        return 0;
    if (startAtOneForOne && maxCount == 1)
        return 1;
    return maxCount / 2;
}

int32_t CountRule::FromSlider(int32_t maxCount, float value) const
{
    // Single precision on purpose, one operation at a time: the product and the added half are
    // each rounded to float, so a slider position gives the same count on every platform.
    float scaled = static_cast<float>(maxCount) * value;
    if (roundSlider)
        scaled = scaled + 0.5f;
    // A float limit can round above the int one for very large limits; the count never passes it.
    return std::clamp(Money::FromFloat(scaled), 0, std::max(maxCount, 0));
}

std::optional<float> CountRule::SliderFor(int32_t count, int32_t maxCount) const
{
    if (maxCount == 0)
        return sliderNeedsLimit ? std::nullopt : std::optional<float>(0.0f);
    return static_cast<float>(count) / static_cast<float>(maxCount);
}

int32_t CountRule::Plus(int32_t count, int32_t maxCount) { return std::min(Money::Add(count, 1), maxCount); }

int32_t CountRule::Minus(int32_t count) { return std::max(Money::Sub(count, 1), 0); }

} // namespace velto

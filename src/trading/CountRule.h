#pragma once

#include <cstdint>
#include <optional>

namespace velto {

// How a quantity dialog turns its limit and the player's input into the count to trade: where the
// count starts, how the slider maps to a count, and where the slider is drawn for a count. The
// count always stays within 0 and the limit.
struct CountRule {
    // A limit of 1 starts at 1; otherwise the count starts at half the limit (truncated).
    bool startAtOneForOne = true;
    // The slider rounds to the nearest count, halves upward; otherwise it truncates.
    bool roundSlider = true;
    // The slider is moved only while the limit is not 0; otherwise it is moved always (to 0 for a
    // limit of 0).
    bool sliderNeedsLimit = false;

    int32_t Start(int32_t maxCount) const;
    // The count for the slider at value (0 to 1).
    int32_t FromSlider(int32_t maxCount, float value) const;
    // Where the slider shows count, or nothing when the slider is left alone.
    std::optional<float> SliderFor(int32_t count, int32_t maxCount) const;
    static int32_t Plus(int32_t count, int32_t maxCount);
    static int32_t Minus(int32_t count);

    // The buy dialog, the sell dialog, the capacity dialog and the stock picker.
    static const CountRule BUY;
    static const CountRule SELL;
    static const CountRule CAPACITY;
    static const CountRule PICKER;
};

} // namespace velto

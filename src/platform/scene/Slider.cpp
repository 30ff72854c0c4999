/*
 * Converts between a slider's value and places on its track, and tells the bindings of changes.
 * SetValue goes through SetValueWithoutNotify, which clamps and reports whether anything changed,
 * so an unchanged value calls nothing. HandleAt searches for the point that ValueAt turns back
 * into the value.
 */
#include "platform/scene/Slider.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Element.h"

#include <algorithm>
#include <cmath>

namespace velto {

void Slider::Bind(Binder<Slider>& b)
{
    b.Calls("onValueChanged", &Slider::mOnValueChanged, true);
    b.Property("value", &Slider::SetInitialValue);
    b.Field("interactable", &Slider::mInteractable);
    b.Field("trackColor", &Slider::mTrackColor);
    b.Field("fillColor", &Slider::mFillColor);
    b.Field("handleColor", &Slider::mHandleColor);
}

void Slider::SetValue(float value)
{
    if (!SetValueWithoutNotify(value))
        return;
    // Invokes a copy, since a handler may change the bindings; each call reads mValue afresh and
    // so gets the latest value.
    auto calls = mOnValueChanged;
    for (auto& call : calls)
        call.Invoke(mValue);
}

bool Slider::SetValueWithoutNotify(float value)
{
    // NaN would pass through the clamp below, as its comparisons are all false.
    if (std::isnan(value))
        return false;
    value = value < 0 ? 0 : value > 1 ? 1 : value;
    if (value == mValue)
        return false;
    mValue = value;
    ShowChange();
    return true;
}

float Slider::ValueAt(float canvasX) const
{
    Rect r = GetElement()->WorldRect();
    if (r.w <= 0)
        return mValue;
    // The rectangle's x is its centre: at x 500 and width 200, canvas x 450 gives (450 - 400) /
    // 200 = 0.25.
    float v = (canvasX - (r.x - r.w / 2)) / r.w;
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

Vec2 Slider::HandleAt(float value) const
{
    Rect r = GetElement()->WorldRect();
    value = std::isnan(value) ? 0 : value < 0 ? 0 : value > 1 ? 1 : value;
    // The ends of the rectangle as a hit test reckons them.
    const float left = r.x - r.w / 2, right = r.x + r.w / 2;
    const float x = std::clamp(left + value * r.w, left, right);
    // The points of the track next to that one, nearest first, until one gives the value exactly.
    float best = x, bestError = std::abs(ValueAt(x) - value);
    float below = x, above = x;
    for (int step = 0; step < 64 && bestError > 0; ++step) {
        below = std::nextafter(below, left);
        above = std::nextafter(above, right);
        for (float at : {below, above}) {
            float error = std::abs(ValueAt(at) - value);
            if (error < bestError) {
                best = at;
                bestError = error;
            }
        }
    }
    return {best, r.y};
}

} // namespace velto

#include "platform/scene/Slider.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Element.h"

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
    auto calls = mOnValueChanged;
    for (auto& call : calls)
        call.Invoke(mValue);
}

bool Slider::SetValueWithoutNotify(float value)
{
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
    float v = (canvasX - (r.x - r.w / 2)) / r.w;
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

} // namespace velto

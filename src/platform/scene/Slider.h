#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Call.h"

#include <vector>

namespace velto {

// A horizontal slider with a value from 0 to 1 and a draggable handle. Every change of the value
// calls the value-change bindings with the new value.
class Slider : public Component {
public:
    static void Bind(Binder<Slider>& b);

    float Value() const { return mValue; }
    // Clamps to 0..1; calls the bindings when the value changes.
    void SetValue(float value);
    // Sets the value without calling the bindings; returns whether it changed.
    bool SetValueWithoutNotify(float value);
    const std::vector<Call>& OnValueChanged() const { return mOnValueChanged; }
    bool Interactable() const { return mInteractable; }
    Color TrackColor() const { return mTrackColor; }
    Color FillColor() const { return mFillColor; }
    Color HandleColor() const { return mHandleColor; }
    // The value a pointer at canvas x would give.
    float ValueAt(float canvasX) const;
    // Where the handle's centre is at a value, on the canvas: where a pointer goes to put the slider
    // there. Inside the slider's rectangle, and as exact as canvas units allow: ValueAt gives the
    // value back wherever some point of the track does.
    Vec2 HandleAt(float value) const;

private:
    void SetInitialValue(float value) { mValue = value < 0 ? 0 : value > 1 ? 1 : value; }
    std::vector<Call> mOnValueChanged;
    float mValue = 0;
    bool mInteractable = true;
    Color mTrackColor {0xcf, 0xe3, 0xe5, 255};
    Color mFillColor {0x45, 0xb4, 0xbf, 255};
    Color mHandleColor {0xff, 0xff, 0xff, 255};
};

} // namespace velto

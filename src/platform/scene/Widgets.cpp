// The built-in components: Image, Text, Button, Slider, AudioSource.
#include "platform/scene/AudioSource.h"
#include "platform/scene/Button.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Slider.h"
#include "platform/scene/Text.h"

#include <algorithm>
#include <cmath>

namespace velto {

namespace {

// Sets a visual property; only a real change asks for a redraw.
template <class T, class V>
void Assign(T& field, const V& value)
{
    if (field == value)
        return;
    field = value;
    Scene::MarkChanged();
}

} // namespace

// ---- Image

void Image::Bind(Binder<Image>& b)
{
    b.Property("sprite", &Image::SetSprite);
    b.Property("color", &Image::SetColor);
    b.Property("radius", &Image::SetRadius);
    b.Property("shadow", &Image::SetShadow);
    b.Property("raycast", &Image::SetRaycast);
    b.Property("preserveAspect", &Image::SetPreserveAspect);
    b.Property("renderScale", &Image::SetRenderScale);
}

void Image::SetSprite(const std::string& path)
{
    Assign(mSprite, path);
}

void Image::SetColor(Color color)
{
    Assign(mColor, color);
}

void Image::SetRadius(float radius)
{
    Assign(mRadius, radius);
}

void Image::SetShadow(bool shadow)
{
    Assign(mShadow, shadow);
}

void Image::SetPreserveAspect(bool preserve)
{
    Assign(mPreserveAspect, preserve);
}

void Image::SetRenderScale(float scale)
{
    // Clamped before Assign compares, so the stored scale stays within 0.05 to 1: 0 becomes 0.05,
    // and 2 on an image already at 1 asks for no redraw.
    Assign(mRenderScale, std::clamp(scale, 0.05f, 1.0f));
}

// ---- Text

void Text::Bind(Binder<Text>& b)
{
    b.Property("text", &Text::SetText);
    b.Property("color", &Text::SetColor);
    b.Property("size", &Text::SetFontSize);
    b.Property("align", &Text::SetAlignName);
    b.Property("valign", &Text::SetVAlignName);
    b.Property("bold", &Text::SetBold);
}

void Text::SetText(const std::string& text)
{
    Assign(mText, text);
}

void Text::SetColor(Color color)
{
    Assign(mColor, color);
}

void Text::SetFontSize(int size)
{
    Assign(mFontSize, size);
}

void Text::SetAlignName(const std::string& name)
{
    if (name == "left")
        mAlign = TextAlign::Left;
    else if (name == "center")
        mAlign = TextAlign::Center;
    else if (name == "right")
        mAlign = TextAlign::Right;
    else
        throw ContentError("Text.align must be left, center or right, not '" + name + "'");
    // Unlike Assign, this asks for a redraw even when the name picks the alignment already set. An
    // unknown name has thrown by now and changed nothing.
    Scene::MarkChanged();
}

void Text::SetVAlignName(const std::string& name)
{
    if (name == "top")
        mVAlign = TextVAlign::Top;
    else if (name == "middle")
        mVAlign = TextVAlign::Middle;
    else if (name == "bottom")
        mVAlign = TextVAlign::Bottom;
    else
        throw ContentError("Text.valign must be top, middle or bottom, not '" + name + "'");
    Scene::MarkChanged();
}

void Text::SetBold(bool bold)
{
    Assign(mBold, bold);
}

std::string Text::PlainText() const
{
    std::string out;
    size_t i = 0;
    while (i < mText.size()) {
        // Near the end of the string compare looks at the characters that are left, so a cut-off
        // tag does not match and nothing is read past the end.
        if (mText.compare(i, 7, "<color=") == 0) {
            size_t close = mText.find('>', i);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        if (mText.compare(i, 8, "</color>") == 0) {
            i += 8;
            continue;
        }
        out += mText[i++];
    }
    return out;
}

// ---- Button

void Button::Bind(Binder<Button>& b)
{
    // The last argument is false here and true for the slider, in line with Press invoking its
    // calls without a value and SetValue passing one.
    b.Calls("onClick", &Button::mOnClick, false);
    b.Property("interactable", &Button::SetInteractable);
}

void Button::SetInteractable(bool interactable)
{
    Assign(mInteractable, interactable);
}

void Button::SetHeld(bool held)
{
    Assign(mHeld, held);
}

void Button::Press()
{
    if (!mInteractable || !IsAlive())
        return;
    // A copy: a handler may destroy this button (and its element) while the bindings run.
    auto calls = mOnClick;
    // Nothing after this loop touches a member, since the button may be gone once a handler has
    // run.
    for (auto& call : calls)
        call.Invoke();
}

// ---- Slider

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
    // NaN fails both comparisons of the clamp and would be stored as it is, so it is dropped
    // first. That keeps mValue within 0 to 1.
    if (std::isnan(value))
        return;
    value = value < 0 ? 0 : value > 1 ? 1 : value;
    // Compared after clamping: 1.3 on a slider already at 1 calls no handler. It also ends the
    // recursion when a handler sets the value the slider already has.
    if (value == mValue)
        return;
    // Stored before the handlers run, so a handler that reads the slider sees the new value.
    mValue = value;
    Scene::MarkChanged();
    // Copied for the same reason as in Button::Press: a handler may destroy the slider while the
    // loop runs.
    auto calls = mOnValueChanged;
    // Passes the local value, which outlives the slider. If a handler calls SetValue with another
    // number, that inner call finishes first, and the remaining handlers here still get the outer
    // value.
    for (auto& call : calls)
        call.Invoke(value);
}

void Slider::SetValueWithoutNotify(float value)
{
    if (std::isnan(value))
        return;
    // The same clamp and comparison as SetValue, but the handlers are not called, so code that
    // reacts to the slider can write a value back without setting itself off again.
    value = value < 0 ? 0 : value > 1 ? 1 : value;
    if (value == mValue)
        return;
    mValue = value;
    Scene::MarkChanged();
}

float Slider::ValueAt(float canvasX) const
{
    // The element must be attached, as it is used without a check.
    Rect r = GetElement()->WorldRect();
    // A rectangle without width has no positions to tell apart and would divide by zero, so the
    // current value is the answer.
    if (r.w <= 0)
        return mValue;
    // r.x is the rectangle's centre, so half the width is taken off to reach the left edge. With
    // r.x 300 and r.w 200 the edge is at 200: canvasX 250 gives 0.25, and 450 gives 1.25, which is
    // held to 1.
    float v = (canvasX - (r.x - r.w / 2)) / r.w;
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// ---- AudioSource

void AudioSource::Bind(Binder<AudioSource>& b)
{
    b.Property("clip", &AudioSource::SetClip);
    b.Property("volume", &AudioSource::SetVolume);
}

void AudioSource::Play()
{
    // Without a current runtime, playing does nothing, and the same goes for Stop.
    if (auto* runtime = Runtime::CurrentOrNull())
        runtime->PlaySound(*this);
}

void AudioSource::Stop()
{
    if (auto* runtime = Runtime::CurrentOrNull())
        runtime->GetBackend().StopSound(*this);
}

void RegisterBuiltinComponents()
{
    // The static's initialiser runs on the first call, and later calls skip it.
    static const bool done = [] {
        RegisterComponent<Image>("Image");
        RegisterComponent<Text>("Text");
        RegisterComponent<Button>("Button");
        RegisterComponent<Slider>("Slider");
        RegisterComponent<AudioSource>("AudioSource");
        return true;
    }();
    (void)done;
}

} // namespace velto

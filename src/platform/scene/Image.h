#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"

#include <string>

namespace velto {

// A picture filling its element's rectangle: a sprite by resource path ("Sprites/比特币"), tinted by a
// colour; without a sprite, a flat rectangle of that colour (with rounded corners and an optional
// faint shadow, for the cards of the interface). Takes pointer input unless raycast is off, so a
// full-screen image works as a veil in front of what lies behind it.
class Image : public Component {
public:
    static void Bind(Binder<Image>& b);

    const std::string& Sprite() const { return mSprite; }
    // A sprite that no picture file stands behind is reported as an error (it then draws nothing).
    void SetSprite(const std::string& path);
    Color GetColor() const { return mColor; }
    void SetColor(Color color);
    float Radius() const { return mRadius; }
    void SetRadius(float radius);
    bool Shadow() const { return mShadow; }
    bool Raycast() const { return mRaycast; }
    void SetRaycast(bool raycast) { mRaycast = raycast; }
    // Draws the sprite keeping its aspect ratio inside the rectangle (instead of stretching).
    bool PreserveAspect() const { return mPreserveAspect; }
    // The fraction (0..1] of its drawn size at which a vector sprite is rasterised before it is
    // smoothly scaled up: for large soft pictures (a full-screen gradient) that then cost a
    // fraction of the time to draw. 1 (the default) keeps every edge sharp.
    float RenderScale() const { return mRenderScale; }

private:
    void SetShadow(bool shadow);
    void SetPreserveAspect(bool preserve);
    void SetRenderScale(float scale);
    std::string mSprite;
    Color mColor;
    float mRadius = 0;
    bool mShadow = false;
    bool mRaycast = true;
    bool mPreserveAspect = false;
    float mRenderScale = 1;
};

} // namespace velto

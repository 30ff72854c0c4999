/*
 * Binds an image's content properties to its setters. The setters here pass their new value
 * through AssignVisible, and two do more: the sprite path is checked and the render scale is
 * limited.
 */
#include "platform/scene/Image.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Content.h"

#include <algorithm>

namespace velto {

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
    // An unchanged path returns early, so setting the same sprite again does not repeat the check
    // below.
    if (path == mSprite)
        return;
    AssignVisible(mSprite, path);
    if (!path.empty())
        Content::CheckSprite(path);
}

void Image::SetColor(Color color)
{
    AssignVisible(mColor, color);
}

void Image::SetRadius(float radius)
{
    AssignVisible(mRadius, radius);
}

void Image::SetShadow(bool shadow)
{
    AssignVisible(mShadow, shadow);
}

void Image::SetPreserveAspect(bool preserve)
{
    AssignVisible(mPreserveAspect, preserve);
}

void Image::SetRenderScale(float scale)
{
    // Keeps the scale above zero and at most full size: 0 becomes 0.05 and 2 becomes 1.
    AssignVisible(mRenderScale, std::clamp(scale, 0.05f, 1.0f));
}

} // namespace velto

#pragma once

#include "platform/render/DrawList.h"
#include "platform/scene/Geometry.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace velto {

class ScaledPicture;

// A backend's picture with its pixel size, and whether every pixel of it is opaque.
struct SizedTexture {
    TextureId texture = nullptr;
    int width = 0;
    int height = 0;
    bool opaque = false;
};

// The pictures a backend makes for the scene walk: sprites at the exact size and tint they are
// drawn with, pictures kept small to be scaled up where drawn, and the pieces rounded boxes are
// drawn from. Sprites that cannot be read give empty pictures (the backend says so once).
class PictureSource {
public:
    // Length of the straight middle of a rounded box's picture.
    static constexpr int BOX_MIDDLE = 128;

    struct Request {
        std::filesystem::path file;
        int width = 0;
        int height = 0;
        Color tint;
        float scale = 1;        // as Sprite's
        bool keepSmall = false; // as Scaled, instead of Sprite
    };

    virtual ~PictureSource() = default;
    // A sprite's natural size in its own units; {0, 0} when the file cannot be read.
    virtual std::pair<float, float> NaturalSize(const std::filesystem::path& file) = 0;
    // Makes, all at once, the pictures of a frame that are not made yet (optional: Sprite and
    // Scaled make them one at a time).
    virtual void Prepare(const std::vector<Request>& requests) = 0;
    // The sprite at width × height, multiplied by the tint; a vector sprite with a scale below 1 is
    // rasterised at that fraction and scaled up smoothly (Image::RenderScale).
    virtual SizedTexture Sprite(const std::filesystem::path& file, int width, int height, Color tint = {}, float scale = 1) = 0;
    // A vector sprite with a scale below 1, kept at that fraction of width × height to be scaled up
    // where it is drawn, by a target that writes pixels itself; nullptr for other sprites.
    virtual const ScaledPicture* Scaled(const std::filesystem::path& file, int width, int height, Color tint, float scale) = 0;
    // A square of 2k + BOX_MIDDLE pixels (k = radius + blur) in the colour: its four k × k corners
    // hold a rounded corner of the radius, softened over blur pixels, and the middle band the
    // straight edge and the inside, so a rounded rectangle of any size is drawn from nine parts.
    virtual SizedTexture RoundedBox(int radius, int blur, Color color) = 0;
    // A square of 2 × radius pixels in the colour: the four radius × radius corners of
    // RoundedBox(radius, 0, color) and nothing between them, which is all an opaque box copies
    // beside its plain fills.
    virtual SizedTexture RoundedCorners(int radius, Color color) = 0;
};

} // namespace velto

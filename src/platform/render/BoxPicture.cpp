#include "platform/render/BoxPicture.h"

#include "platform/render/PictureSource.h"

#include <algorithm>
#include <cmath>

namespace velto {

int BoxPicture::Size(int radius, int blur) { return 2 * (std::max(radius, 0) + std::max(blur, 0)) + PictureSource::BOX_MIDDLE; }

std::vector<uint8_t> BoxPicture::Alpha(int radius, int blur, uint8_t alpha)
{
    radius = std::max(radius, 0);
    blur = std::max(blur, 0);
    const int k = radius + blur;
    const int size = Size(radius, blur);
    // Distance of a pixel's centre from the straight core of the box, per axis.
    auto axis = [&](int i) -> float {
        if (i < k)
            return static_cast<float>(k) - (i + 0.5f);
        if (i >= k + PictureSource::BOX_MIDDLE)
            return (i + 0.5f) - static_cast<float>(k + PictureSource::BOX_MIDDLE);
        return 0.0f;
    };
    std::vector<uint8_t> out(static_cast<size_t>(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float dx = std::max(axis(x), 0.0f), dy = std::max(axis(y), 0.0f);
            float d = std::sqrt(dx * dx + dy * dy);
            float coverage;
            if (blur == 0) {
                // The straight core is inside however small the radius (a square box has only core).
                coverage = d == 0 ? 1.0f : std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            } else {
                // A soft edge: full inside radius - blur/2, fading to nothing at radius + blur/2.
                float t0 = std::clamp((d - (radius - blur / 2.0f)) / blur, 0.0f, 1.0f);
                coverage = 1.0f - t0 * t0 * (3 - 2 * t0);
            }
            out[static_cast<size_t>(y) * size + x] = static_cast<uint8_t>(std::lround(coverage * alpha));
        }
    }
    return out;
}

} // namespace velto

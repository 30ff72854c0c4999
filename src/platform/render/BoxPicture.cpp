#include "platform/render/BoxPicture.h"

#include "platform/render/PictureSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace velto {

namespace {

// A pixel's alpha depends only on its centre's distance from the straight core of the box, per
// axis, which is the same for a pixel and its mirror images across the middle and for every pixel
// of the middle band. So only the top left corner and one column and row of the middle are worked
// out, (k + 1) × (k + 1) alphas, and pixel i of a row or column finds its value at Fold(i): the
// same pixels, 5 to 9 times sooner (a box of radius 24 and blur 16 natively at -O2: 0.33 ms
// before, 0.06 ms after), which the page's first frame, with eleven boxes, waits for.
struct Corner {
    int k = 0, middle = 0, size = 0, side = 0;
    std::vector<uint8_t> alpha; // side × side

    int Fold(int i) const { return i < k ? i : i >= k + middle ? size - 1 - i : k; }
    uint8_t At(int x, int y) const { return alpha[static_cast<size_t>(y) * side + x]; }
};

Corner Worked(int radius, int blur, uint8_t alpha, int middle)
{
    Corner c;
    radius = std::max(radius, 0);
    blur = std::max(blur, 0);
    c.middle = std::max(middle, 0);
    c.k = radius + blur;
    c.size = BoxPicture::Size(radius, blur, c.middle);
    c.side = c.k + 1;
    const int k = c.k;
    auto axis = [&](int i) { return i < k ? static_cast<float>(k) - (i + 0.5f) : 0.0f; };
    c.alpha.resize(static_cast<size_t>(c.side) * c.side);
    for (int y = 0; y < c.side; ++y) {
        for (int x = 0; x < c.side; ++x) {
            float dx = axis(x), dy = axis(y);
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
            c.alpha[static_cast<size_t>(y) * c.side + x] = static_cast<uint8_t>(std::lround(coverage * alpha));
        }
    }
    return c;
}

} // namespace

int BoxPicture::Size(int radius, int blur, int middle) { return 2 * (std::max(radius, 0) + std::max(blur, 0)) + std::max(middle, 0); }

std::vector<uint8_t> BoxPicture::Alpha(int radius, int blur, uint8_t alpha, int middle)
{
    const Corner c = Worked(radius, blur, alpha, middle);
    std::vector<int> columns(c.size);
    for (int x = 0; x < c.size; ++x)
        columns[x] = c.Fold(x);
    std::vector<uint8_t> out(static_cast<size_t>(c.size) * c.size);
    for (int y = 0; y < c.size; ++y) {
        const uint8_t* from = &c.alpha[static_cast<size_t>(c.Fold(y)) * c.side];
        uint8_t* row = &out[static_cast<size_t>(y) * c.size];
        for (int x = 0; x < c.size; ++x)
            row[x] = from[columns[x]];
    }
    return out;
}

std::vector<uint32_t> BoxPicture::Pixels(int radius, int blur, uint8_t alpha, int middle, uint32_t rest)
{
    const Corner c = Worked(radius, blur, alpha, middle);
    const size_t size = static_cast<size_t>(c.size);
    std::vector<uint32_t> out(size * size);
    // A row that folds onto itself is worked out from the corner's (the middle band's pixels copy
    // its k-th); every other row is a copy of the one it folds onto, which comes before it.
    for (int y = 0; y < c.size; ++y) {
        uint32_t* row = &out[y * size];
        if (int from = c.Fold(y); from != y) {
            std::memcpy(row, &out[static_cast<size_t>(from) * size], size * sizeof(uint32_t));
            continue;
        }
        for (int x = 0; x < c.size; ++x) {
            int from = c.Fold(x);
            row[x] = from == x ? rest | static_cast<uint32_t>(c.At(x, y)) << 24 : row[from];
        }
    }
    return out;
}

} // namespace velto

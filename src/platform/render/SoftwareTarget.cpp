/*
 * Draws into a block of 0xAARRGGBB pixels in memory: plain fills, translucent rectangles, scaled
 * pictures and smooth-edged strokes. Each drawing method first cuts its area to the width and
 * height given at construction and only then asks Row for addresses. Whatever is not opaque ends
 * in the same integer sum, (old * keep + new * alpha + 127) / 255 with keep = 255 - alpha,
 * finished by Div255. Each call blends over what earlier ones left, so the order of calls is the
 * order of layers.
 */
#include "platform/render/SoftwareTarget.h"

#include "platform/render/ScaledPicture.h"
#include "platform/render/WideVectors.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace velto {

namespace {

// x / 255 without a division, exact for 0 <= x <= 255 * 255 + 127 (every blend sum below).
inline uint8_t Div255(uint16_t x) { return static_cast<uint8_t>((x + 1u + (x >> 8)) >> 8); }

// Where each channel of an 0xAARRGGBB pixel lies in memory.
constexpr bool LITTLE = std::endian::native == std::endian::little;
// On a little-endian machine 0xFF102030 lies in memory as 30 20 10 FF, blue first; a big-endian
// one stores it the other way round.
constexpr int BYTE_B = LITTLE ? 0 : 3;
constexpr int BYTE_G = LITTLE ? 1 : 2;
constexpr int BYTE_R = LITTLE ? 2 : 1;
constexpr int BYTE_A = LITTLE ? 3 : 0;

// Rows are blended this many channels at a time.
constexpr int BLEND_LANES = 32;

// row[i] = (row[i] * keep + pattern[i % BLEND_LANES]) / 255 over bytes bytes of each of rows rows.
// Written over the bytes of a row, so the compiler can do many channels at a time.
VELTO_WIDE_VECTORS void BlendRows(uint8_t* first, ptrdiff_t pitchBytes, int rows, int bytes, uint16_t keep, const uint16_t* pattern)
{
    for (int y = 0; y < rows; ++y) {
        uint8_t* row = first + y * pitchBytes;
        int i = 0;
        for (; i + BLEND_LANES <= bytes; i += BLEND_LANES)
            for (int k = 0; k < BLEND_LANES; ++k)
                row[i + k] = Div255(static_cast<uint16_t>(row[i + k] * keep + pattern[k]));
        // The rest of a row: 10 pixels are 40 bytes, 32 done above and 8 here. The pattern stays
        // in step with the channels because BLEND_LANES is a multiple of 4.
        for (; i < bytes; ++i)
            row[i] = Div255(static_cast<uint16_t>(row[i] * keep + pattern[i % BLEND_LANES]));
    }
}

} // namespace

SoftwareTarget::SoftwareTarget(uint32_t* pixels, int width, int height, int pitch)
    : mPixels(pixels), mWidth(width), mHeight(height), mPitch(pitch)
{
}

PixelRect SoftwareTarget::Clipped(PixelRect r) const { return r.Clipped({0, 0, mWidth, mHeight}); }

void SoftwareTarget::Fill(PixelRect rect, Color c)
{
    PixelRect a = Clipped(rect);
    // The colour's own alpha is ignored: the pixels are replaced and end up opaque.
    const uint32_t pixel = 0xFF000000u | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b;
    for (int y = a.y; y < a.y + a.h; ++y)
        std::fill(Row(y, a.x), Row(y, a.x) + a.w, pixel);
}

void SoftwareTarget::Blend(PixelRect rect, Color c)
{
    PixelRect a = Clipped(rect);
    if (a.w <= 0)
        return;
    const uint32_t alpha = c.a;
    const auto keep = static_cast<uint16_t>(255 - alpha);
    // The 127 rounds to nearest: 200 at alpha 128 over 101 gives (101 * 127 + 200 * 128 + 127) /
    // 255 = 151, where 150 would come out without it.
    uint16_t add[4];
    add[BYTE_B] = static_cast<uint16_t>(c.b * alpha + 127);
    add[BYTE_G] = static_cast<uint16_t>(c.g * alpha + 127);
    add[BYTE_R] = static_cast<uint16_t>(c.r * alpha + 127);
    // Blending towards 255 keeps an opaque target opaque; the largest sum, 255 * 255 + 127 =
    // 65152, still fits 16 bits.
    add[BYTE_A] = static_cast<uint16_t>(255 * alpha + 127);
    uint16_t pattern[BLEND_LANES];
    for (int i = 0; i < BLEND_LANES; ++i)
        pattern[i] = add[i & 3];
    // The pitch counts pixels, BlendRows wants bytes.
    BlendRows(reinterpret_cast<uint8_t*>(Row(a.y, a.x)), static_cast<ptrdiff_t>(mPitch) * 4, a.h, a.w * 4, keep, pattern);
}

void SoftwareTarget::Scaled(const ScaledPicture& picture, PixelRect placed, PixelRect part, uint8_t alpha)
{
    PixelRect a = Clipped(part);
    if (a.w <= 0 || alpha == 0)
        return;
    // Rows takes positions within the placed picture: with placed.x 10 and a.x 25 it starts at
    // column 15. At full alpha it overwrites the target directly, with no blending.
    if (alpha == 255) {
        picture.Rows(a.y - placed.y, a.h, a.x - placed.x, a.w, Row(a.y, a.x), mPitch);
        return;
    }
    const auto keep = static_cast<uint16_t>(255 - alpha);
    mRow.resize(static_cast<size_t>(a.w));
    for (int y = a.y; y < a.y + a.h; ++y) {
        picture.Rows(y - placed.y, 1, a.x - placed.x, a.w, mRow.data(), a.w);
        auto* dst = reinterpret_cast<uint8_t*>(Row(y, a.x));
        const auto* src = reinterpret_cast<const uint8_t*>(mRow.data());
        // Both rows share one byte order, so channels need no telling apart. The picture's own
        // alpha does not weigh its colours here, which suits opaque pictures.
        for (int i = 0; i < a.w * 4; ++i)
            dst[i] = Div255(static_cast<uint16_t>(dst[i] * keep + src[i] * alpha + 127));
    }
}

} // namespace velto

namespace velto {

// Here ends is no rectangle: x, y is one end of the stroke and w, h the other, all in 1/subpixel
// of a pixel, as is width. With subpixel 4, an x of 10 means 2.5 pixels.
void SoftwareTarget::Capsule(PixelRect ends, int width, int subpixel, Color c, PixelRect part)
{
    PixelRect a = Clipped(part);
    if (a.w <= 0 || c.a == 0 || subpixel <= 0)
        return;
    const float unit = 1.0f / static_cast<float>(subpixel);
    const float ax = ends.x * unit, ay = ends.y * unit, bx = ends.w * unit, by = ends.h * unit;
    const float half = width * unit / 2;
    const float dx = bx - ax, dy = by - ay, length2 = dx * dx + dy * dy;
    for (int y = a.y; y < a.y + a.h; ++y) {
        uint8_t* row = reinterpret_cast<uint8_t*>(Row(y, 0));
        const float py = static_cast<float>(y) + 0.5f;
        for (int x = a.x; x < a.x + a.w; ++x) {
            // The distance from the pixel's centre to the stroke's spine, and from it how much of
            // the pixel the stroke covers (a pixel-wide ramp across the edge).
            const float px = static_cast<float>(x) + 0.5f;
            // Clamping to the spine's ends makes the caps round; two equal ends give a dot and
            // avoid dividing by zero.
            const float t = length2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0f, 1.0f) : 0.0f;
            const float qx = ax + t * dx - px, qy = ay + t * dy - py;
            // With half = 1, a distance of 0.5 covers fully, 1.25 a quarter, 1.5 nothing.
            const float cover = std::clamp(half + 0.5f - std::sqrt(qx * qx + qy * qy), 0.0f, 1.0f);
            if (cover <= 0)
                continue;
            const auto alpha = static_cast<uint16_t>(std::lround(c.a * cover));
            if (alpha == 0)
                continue;
            const auto keep = static_cast<uint16_t>(255 - alpha);
            uint8_t* p = row + x * 4;
            p[BYTE_B] = Div255(static_cast<uint16_t>(p[BYTE_B] * keep + c.b * alpha + 127));
            p[BYTE_G] = Div255(static_cast<uint16_t>(p[BYTE_G] * keep + c.g * alpha + 127));
            p[BYTE_R] = Div255(static_cast<uint16_t>(p[BYTE_R] * keep + c.r * alpha + 127));
            p[BYTE_A] = Div255(static_cast<uint16_t>(p[BYTE_A] * keep + 255 * alpha + 127));
        }
    }
}

} // namespace velto

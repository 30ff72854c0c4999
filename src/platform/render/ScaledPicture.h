#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velto {

// A picture kept small and shown larger: its pixels at raster size, and any part of it at its
// drawn size worked out on demand by smooth (bilinear) scaling, in integers, so every machine and
// every part drawn on its own give the same pixels as the whole.
class ScaledPicture {
public:
    // pixels: sw × sh, 0xAARRGGBB, row by row; drawn at width × height.
    ScaledPicture(std::vector<uint32_t> pixels, int sw, int sh, int width, int height);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    // Whether every pixel is fully opaque (then it can be written over what lies below).
    bool Opaque() const { return mOpaque; }
    size_t Bytes() const { return (mPixels.size() + static_cast<size_t>(mSourceHeight) * mWidth) * 4; }

    // Writes the part [left, left + columns) × [top, top + rows) of the picture at its drawn size
    // to out (pitch in pixels). The part must lie inside the picture.
    void Rows(int top, int rows, int left, int columns, uint32_t* out, int pitch) const;

private:
    struct Tap {
        int a, b;   // the two source pixels
        uint32_t w; // weight of b, 0..256
    };
    static std::vector<Tap> Taps(int from, int to);
    // Source row `row` scaled to the drawn width, worked out the first time it is asked for.
    const uint8_t* Widened(int row) const;

    std::vector<uint32_t> mPixels;
    int mSourceWidth, mSourceHeight, mWidth, mHeight;
    std::vector<Tap> mXs, mYs;
    bool mOpaque = true;
    // The source rows at the drawn width (sh × width), filled in as rows are drawn.
    mutable std::vector<uint32_t> mWide;
    mutable std::vector<bool> mWidened;
};

} // namespace velto

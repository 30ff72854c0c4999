#include "platform/render/ScaledPicture.h"

#include "platform/render/WideVectors.h"

#include <algorithm>

namespace velto {

namespace {

// p and q mixed with q's weight w (0..256), two channels at a time: the 0x00RR00BB and 0x00AA00GG
// lanes never carry into each other.
inline uint32_t Mix(uint32_t p, uint32_t q, uint32_t w)
{
    uint32_t rb = ((p & 0x00FF00FF) * (256 - w) + (q & 0x00FF00FF) * w + 0x00800080) >> 8 & 0x00FF00FF;
    uint32_t ag = ((p >> 8 & 0x00FF00FF) * (256 - w) + (q >> 8 & 0x00FF00FF) * w + 0x00800080) & 0xFF00FF00;
    return rb | ag;
}

} // namespace

ScaledPicture::ScaledPicture(std::vector<uint32_t> pixels, int sw, int sh, int width, int height)
    : mPixels(std::move(pixels)), mSourceWidth(sw), mSourceHeight(sh), mWidth(width), mHeight(height), mXs(Taps(sw, width)),
      mYs(Taps(sh, height))
{
    mOpaque = std::all_of(mPixels.begin(), mPixels.end(), [](uint32_t p) { return p >> 24 == 0xFF; });
}

std::vector<ScaledPicture::Tap> ScaledPicture::Taps(int from, int to)
{
    // Pixel centres on pixel centres: target pixel i looks at source position (i + ½) · from / to − ½.
    std::vector<Tap> out(static_cast<size_t>(std::max(to, 0)));
    for (int i = 0; i < to; ++i) {
        long long p = ((2LL * i + 1) * from * 256) / (2LL * to) - 128; // in 1/256 pixels
        p = std::clamp<long long>(p, 0, (from - 1) * 256LL);
        int a = static_cast<int>(p >> 8);
        out[static_cast<size_t>(i)] = {a, std::min(a + 1, from - 1), static_cast<uint32_t>(p & 255)};
    }
    return out;
}

const uint8_t* ScaledPicture::Widened(int row) const
{
    if (mWide.empty()) {
        mWide.resize(static_cast<size_t>(mSourceHeight) * mWidth);
        mWidened.assign(static_cast<size_t>(mSourceHeight), false);
    }
    uint32_t* line = &mWide[static_cast<size_t>(row) * mWidth];
    if (!mWidened[static_cast<size_t>(row)]) {
        const uint32_t* in = &mPixels[static_cast<size_t>(row) * mSourceWidth];
        for (int x = 0; x < mWidth; ++x) {
            const Tap& t = mXs[static_cast<size_t>(x)];
            line[x] = Mix(in[t.a], in[t.b], t.w);
        }
        mWidened[static_cast<size_t>(row)] = true;
    }
    return reinterpret_cast<const uint8_t*>(line);
}

VELTO_WIDE_VECTORS void ScaledPicture::Rows(int top, int rows, int left, int columns, uint32_t* out, int pitch) const
{
    if (rows <= 0 || columns <= 0)
        return;
    // Each source row is widened to the drawn width once and kept (a quarter-height picture at
    // full width: a fraction of what the full-size picture would hold), and each output row is
    // then a blend of two widened rows, byte by byte, which the compiler vectorises.
    for (int y = 0; y < rows; ++y) {
        const Tap& t = mYs[static_cast<size_t>(top + y)];
        const uint8_t* a = Widened(t.a) + static_cast<size_t>(left) * 4;
        const uint8_t* b = Widened(t.b) + static_cast<size_t>(left) * 4;
        auto* row = reinterpret_cast<uint8_t*>(out + static_cast<size_t>(y) * pitch);
        const auto wb = static_cast<uint16_t>(t.w), wa = static_cast<uint16_t>(256 - t.w);
        for (int i = 0; i < columns * 4; ++i)
            row[i] = static_cast<uint8_t>((a[i] * wa + b[i] * wb + 128) >> 8);
    }
}

} // namespace velto

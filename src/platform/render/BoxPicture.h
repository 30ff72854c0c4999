#pragma once

#include "platform/render/PictureSource.h"

#include <cstdint>
#include <vector>

namespace velto {

// The picture rounded boxes are drawn from (PictureSource::RoundedBox), as the alpha of each pixel,
// so that every backend draws the same corners and the same soft shadows.
class BoxPicture {
public:
    // The side of the square: 2k + middle, k = radius + blur; the middle band is the straight part
    // of the box's edges and its inside, PictureSource::BOX_MIDDLE long, or none for a picture of
    // the corners alone (RoundedCorners).
    static int Size(int radius, int blur, int middle = PictureSource::BOX_MIDDLE);
    // Size × Size alphas, row by row: a rounded corner of the radius in each k × k corner, softened
    // over blur pixels, and full alpha inside; alpha is the colour's own.
    static std::vector<uint8_t> Alpha(int radius, int blur, uint8_t alpha, int middle = PictureSource::BOX_MIDDLE);
    // The same picture as 32-bit pixels: rest (the colour's other channels, in the low 24 bits) with
    // each pixel's alpha in the top 8. Mirror images and repeats of rows are copied, not worked out
    // again, which the page's first frame feels (its code runs unoptimised when it is first called).
    static std::vector<uint32_t> Pixels(int radius, int blur, uint8_t alpha, int middle, uint32_t rest);
};

} // namespace velto

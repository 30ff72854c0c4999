// The picture rounded boxes are drawn from: worked out from one corner and mirrored, it must hold
// exactly the alphas of the rule applied to every pixel, for boxes with and without a soft edge,
// and for the picture of the corners alone, as alphas and as pixels.
#include "platform/render/BoxPicture.h"
#include "platform/render/PictureSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velto::test {
namespace {

// The rule, pixel by pixel: the distance of the pixel's centre from the box's straight core, then
// full inside the radius (softened over blur pixels around it).
uint8_t RuleAt(int x, int y, int radius, int blur, uint8_t alpha, int middle)
{
    const int k = radius + blur;
    auto axis = [&](int i) {
        if (i < k)
            return static_cast<float>(k) - (i + 0.5f);
        if (i >= k + middle)
            return (i + 0.5f) - static_cast<float>(k + middle);
        return 0.0f;
    };
    float d = std::sqrt(axis(x) * axis(x) + axis(y) * axis(y));
    float coverage;
    if (blur == 0) {
        coverage = d == 0 ? 1.0f : std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
    } else {
        float t = std::clamp((d - (radius - blur / 2.0f)) / blur, 0.0f, 1.0f);
        coverage = 1.0f - t * t * (3 - 2 * t);
    }
    return static_cast<uint8_t>(std::lround(coverage * alpha));
}

TEST(BoxPicture, HoldsTheRuleAtEveryPixel)
{
    struct Case {
        int radius, blur;
        uint8_t alpha;
        int middle = PictureSource::BOX_MIDDLE;
    };
    // A square box, sharp and soft corners of the game's sizes, an odd blur, a faint shadow, radii
    // below zero (read as none), and corners alone, of an even and an odd radius.
    for (Case c : std::vector<Case> {{0, 0, 255}, {24, 0, 255}, {24, 16, 255}, {40, 40, 90}, {3, 7, 200}, {60, 20, 31}, {-5, -2, 255},
             {24, 0, 255, 0}, {49, 0, 180, 0}}) {
        SCOPED_TRACE(::testing::Message() << "radius " << c.radius << ", blur " << c.blur << ", alpha " << int(c.alpha) << ", middle " << c.middle);
        const int radius = std::max(c.radius, 0), blur = std::max(c.blur, 0);
        const int size = BoxPicture::Size(c.radius, c.blur, c.middle);
        ASSERT_EQ(size, 2 * (radius + blur) + c.middle);
        const std::vector<uint8_t> alpha = BoxPicture::Alpha(c.radius, c.blur, c.alpha, c.middle);
        ASSERT_EQ(alpha.size(), static_cast<size_t>(size) * size);
        int wrong = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (alpha[static_cast<size_t>(y) * size + x] != RuleAt(x, y, radius, blur, c.alpha, c.middle) && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(alpha[static_cast<size_t>(y) * size + x]) << ", the rule says "
                                  << int(RuleAt(x, y, radius, blur, c.alpha, c.middle));
        EXPECT_EQ(wrong, 0);

        // The same alphas as pixels, each with the colour's other channels beside it.
        constexpr uint32_t REST = 0x00a1b2c3;
        const std::vector<uint32_t> pixels = BoxPicture::Pixels(c.radius, c.blur, c.alpha, c.middle, REST);
        ASSERT_EQ(pixels.size(), alpha.size());
        wrong = 0;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != (REST | static_cast<uint32_t>(alpha[i]) << 24) && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << i % size << ", " << i / size << ": " << std::hex << pixels[i];
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace velto::test

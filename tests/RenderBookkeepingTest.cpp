// What every drawing backend keeps the same way: its pictures within a budget, and which parts of
// the output a frame draws again.
#include "platform/render/FrameDiff.h"
#include "platform/render/PictureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velto;

// Past the budget, a frame's end lets go of the pictures it did not draw, and only those.
TEST(PictureCache, PastItsBudgetAFrameLetsGoOfWhatItDidNotDraw)
{
    PictureCache<std::string, int> cache(100);
    std::vector<int> released;
    auto release = [&](int& v) { released.push_back(v); };
    cache.Store("a", 1, 60);
    cache.Store("b", 2, 30);
    cache.EndFrame(release);
    EXPECT_TRUE(released.empty()) << "within the budget everything stays";

    cache.Store("c", 3, 40); // 130 bytes now
    ASSERT_NE(cache.Find("a"), nullptr);
    cache.EndFrame(release);
    EXPECT_EQ(released, std::vector<int> {2}) << "b was not drawn in the frame that passed the budget";
    EXPECT_EQ(cache.Bytes(), 100u);
    EXPECT_EQ(cache.Find("b"), nullptr);

    cache.Store("a", 4, 10); // a picture again under its key replaces it
    EXPECT_EQ(cache.Bytes(), 50u);
    EXPECT_EQ(*cache.Find("a"), 4);
    released.clear();
    cache.Clear(release);
    EXPECT_EQ(released.size(), 2u);
    EXPECT_EQ(cache.Bytes(), 0u);
}

// A frame is drawn whole when nothing is known of what the target shows, when the output changes
// size or when asked; else only where it differs from the frame shown.
TEST(FrameDiff, DrawsWholeWhenItMustAndElseOnlyWhatChanged)
{
    const Letterbox box = Letterbox::Fit(1080, 1920), wider = Letterbox::Fit(1200, 1920);
    FrameDiff frames;
    int shade = 0;
    auto frame = [&](const Letterbox& b, bool changed) {
        frames.Next().Clear(b.CanvasArea());
        frames.Next().BeginGroup(&frames);
        frames.Next().Fill({10, 10, 100, 50}, {0, 0, 0, 255});
        frames.Next().BeginGroup(&shade);
        shade += changed ? 1 : 0;
        frames.Next().Fill({500, 500, 20, 20}, {static_cast<uint8_t>(shade), 0, 0, 255});
    };
    struct Step {
        const char* what;
        const Letterbox* box;
        bool changed, whole, forget;
        std::vector<PixelRect> areas;
    };
    const PixelRect all = box.CanvasArea();
    const Step steps[] = {
        {"the first frame", &box, false, false, false, {all}},
        {"nothing changed", &box, false, false, false, {}},
        {"one box changed", &box, true, false, false, {{500, 500, 20, 20}}},
        {"asked to draw whole", &box, false, true, false, {all}},
        {"the output grew", &wider, false, false, false, {wider.CanvasArea()}},
        {"the target lost its pictures", &wider, false, false, true, {wider.CanvasArea()}},
    };
    for (const Step& s : steps) {
        if (s.forget)
            frames.Forget();
        frame(*s.box, s.changed);
        EXPECT_EQ(frames.Plan(*s.box, s.whole), s.areas) << s.what;
        EXPECT_EQ(frames.Whole(), s.areas.size() == 1 && s.areas[0] == s.box->CanvasArea()) << s.what;
        frames.Shown(*s.box);
    }
}

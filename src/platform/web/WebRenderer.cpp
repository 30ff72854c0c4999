#include "platform/web/WebRenderer.h"

#include "platform/web/Browser.h"

#include <utility>

namespace velto {

namespace {

// What crosses to the page for each command (Browser.h).
constexpr size_t COMMAND_INTS = 11;

bool TouchesAny(const PixelRect& r, const std::vector<PixelRect>& areas)
{
    for (const PixelRect& a : areas)
        if (r.Overlaps(a))
            return true;
    return false;
}

} // namespace

WebRenderer::WebRenderer() : mDrawer(mPictures, mGlyphs, false) {}

bool WebRenderer::Draw(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box, bool whole)
{
    mPictures.TakePending();
    mDrawer.Build(scene, labels, box, mFrames.Next());
    if (mPictures.TakePending()) {
        mDrawer.EndFrame();
        return false;
    }
    const std::vector<PixelRect>& areas = mFrames.Plan(box, whole);

    // Only the commands that touch an area cross to the page.
    mCommands.clear();
    for (const DrawList::Command& c : mFrames.Next().Commands()) {
        if (!TouchesAny(c.dst, areas))
            continue;
        // Copies are unscaled (the source part has the destination's size); the page's canvas takes
        // no translucent fills or kept-small pictures from the scene walk, which it asks for none of.
        const int32_t kind = c.kind == DrawList::Kind::Copy ? 0 : c.kind == DrawList::Kind::Capsule ? 2 : 1;
        const int32_t second = kind == 0 ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(c.texture)) : kind == 2 ? c.width : 0;
        mCommands.insert(mCommands.end(), {kind, second, c.src.x, c.src.y, c.src.w, c.src.h, c.dst.x, c.dst.y, c.dst.w, c.dst.h,
            static_cast<int32_t>(c.color.Packed())});
    }
    mAreas.clear();
    for (const PixelRect& a : areas)
        mAreas.insert(mAreas.end(), {a.x, a.y, a.w, a.h});
    mLastCommands = mCommands.size() / COMMAND_INTS;
    velto_draw(mCommands.data(), static_cast<int>(mLastCommands), mAreas.data(), static_cast<int>(areas.size()),
        mFrames.Whole() ? 1 : 0, BARS.Packed());

    mFrames.Shown(box);
    mPictures.EndFrame();
    mDrawer.EndFrame();
    return true;
}

} // namespace velto

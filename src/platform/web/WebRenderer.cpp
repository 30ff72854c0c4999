#include "platform/web/WebRenderer.h"

#include "platform/web/Browser.h"

#include <utility>

namespace velto {

namespace {

// A command as the page reads it: kind, texture (or a capsule's width), source x y w h (or a
// capsule's ends), destination x y w h, colour (or a copy's opacity).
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

bool WebRenderer::Draw(const Scene& scene, const std::vector<GuiLabel>& labels, const Letterbox& box, bool whole, double time)
{
    mPictures.TakePending();
    mDrawer.Build(scene, labels, box, mFrames.Next(), time);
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
        // A copy is scaled when its parts differ in size and faded by its opacity; a fill blends by
        // its colour's alpha; a capsule is a stroke in its colour. The scene walk asks the page for no
        // kept-small pictures.
        const int32_t kind = c.kind == DrawList::Kind::Copy ? 0 : c.kind == DrawList::Kind::Capsule ? 2 : 1;
        const int32_t second = kind == 0 ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(c.texture)) : kind == 2 ? c.width : 0;
        mCommands.insert(mCommands.end(), {kind, second, c.src.x, c.src.y, c.src.w, c.src.h, c.dst.x, c.dst.y, c.dst.w, c.dst.h,
            kind == 0 ? static_cast<int32_t>(c.alpha) : static_cast<int32_t>(c.color.Packed())});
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

#include "platform/web/WebRenderer.h"

#include "platform/web/Browser.h"

#include <utility>

namespace velto {

namespace {

// Areas drawn again one by one; past this many they are joined (as the window's renderer does).
constexpr size_t MAX_AREAS = 24;
// A command as the page reads it: kind, texture, source x y w h, destination x y w h, colour.
constexpr size_t COMMAND_INTS = 11;

uint32_t Packed(Color c) { return static_cast<uint32_t>(c.r) << 24 | c.g << 16 | c.b << 8 | c.a; }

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
    mDrawer.Build(scene, labels, box, mList, time);
    if (mPictures.TakePending()) {
        mDrawer.EndFrame();
        return false;
    }
    whole = whole || !mShownValid || mShownWidth != box.OutputWidth() || mShownHeight != box.OutputHeight();
    if (whole)
        mLastDrawn.assign(1, box.CanvasArea());
    else
        mLastDrawn = DrawList::Changes(mShown, mList, MAX_AREAS);

    // Only the commands that touch an area cross to the page.
    mCommands.clear();
    for (const DrawList::Command& c : mList.Commands()) {
        if (!TouchesAny(c.dst, mLastDrawn))
            continue;
        // A copy is scaled when its parts differ in size and faded by its opacity; a fill blends by
        // its colour's alpha. The scene walk asks the page for no kept-small pictures.
        const bool copy = c.kind == DrawList::Kind::Copy;
        mCommands.insert(mCommands.end(), {copy ? 0 : 1, copy ? static_cast<int32_t>(reinterpret_cast<uintptr_t>(c.texture)) : 0,
            c.src.x, c.src.y, c.src.w, c.src.h, c.dst.x, c.dst.y, c.dst.w, c.dst.h,
            copy ? static_cast<int32_t>(c.alpha) : static_cast<int32_t>(Packed(c.color))});
    }
    mAreas.clear();
    for (const PixelRect& a : mLastDrawn)
        mAreas.insert(mAreas.end(), {a.x, a.y, a.w, a.h});
    mLastCommands = mCommands.size() / COMMAND_INTS;
    velto_draw(mCommands.data(), static_cast<int>(mLastCommands), mAreas.data(), static_cast<int>(mLastDrawn.size()),
        whole ? 1 : 0, Packed(BARS));

    std::swap(mShown, mList);
    mShownValid = true;
    mShownWidth = box.OutputWidth();
    mShownHeight = box.OutputHeight();
    mPictures.EndFrame();
    mDrawer.EndFrame();
    return true;
}

} // namespace velto

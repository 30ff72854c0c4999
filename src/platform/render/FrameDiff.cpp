/*
 * Holds the frame shown and the next one, and turns their difference into areas to redraw; Plan
 * compares them before Shown swaps them.
 */
#include "platform/render/FrameDiff.h"

#include <utility>

namespace velto {

const std::vector<PixelRect>& FrameDiff::Plan(const Letterbox& box, bool whole)
{
    mWhole = whole || !mShownValid || mShownWidth != box.OutputWidth() || mShownHeight != box.OutputHeight();
    if (mWhole)
        mAreas.assign(1, box.CanvasArea());
    else
        mAreas = DrawList::Changes(mShown, mNext, MAX_AREAS);
    return mAreas;
}

void FrameDiff::Shown(const Letterbox& box)
{
    // The next list now holds the older frame's commands until it is cleared.
    std::swap(mShown, mNext);
    mShownValid = true;
    mShownWidth = box.OutputWidth();
    mShownHeight = box.OutputHeight();
}

void FrameDiff::Forget()
{
    mNext.Clear({});
    mShown.Clear({});
    mShownValid = false;
}

} // namespace velto

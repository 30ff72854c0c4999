#pragma once

#include "platform/render/DrawList.h"
#include "platform/render/Letterbox.h"

#include <vector>

namespace velto {

// What a backend's target shows and the frame to draw next, and where the two differ: the areas
// of the output a frame must draw again. The scene walk writes the next frame into Next(); Plan
// says what of it to draw (the whole canvas when asked, when nothing is known of what is shown, or
// when the output changed size; else the areas where it differs from the frame shown); Shown then
// makes it the frame shown.
class FrameDiff {
public:
    // Past this many areas of change, the nearest are joined.
    static constexpr size_t MAX_AREAS = 24;

    DrawList& Next() { return mNext; }
    const DrawList& Next() const { return mNext; }
    // The areas of the next frame to draw (output pixels). whole: the whole canvas, whatever changed.
    const std::vector<PixelRect>& Plan(const Letterbox& box, bool whole);
    // Whether the last Plan is the whole canvas.
    bool Whole() const { return mWhole; }
    // The next frame has been drawn where Plan said: it is the frame shown now.
    void Shown(const Letterbox& box);
    // Nothing is known of what the target shows (it lost its pictures, say): the next frame is
    // drawn whole, and both frames are emptied (they name the backend's pictures).
    void Forget();
    // The areas the last Plan gave; empty when nothing changed.
    const std::vector<PixelRect>& Areas() const { return mAreas; }

private:
    DrawList mNext;
    DrawList mShown;
    bool mShownValid = false;
    int mShownWidth = 0, mShownHeight = 0;
    bool mWhole = false;
    std::vector<PixelRect> mAreas;
};

} // namespace velto

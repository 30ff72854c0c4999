/*
 * Records a frame as drawing commands and compares two such records to find which parts of the
 * screen must be drawn again. Clear starts a list with its clip, Begin names the key for what
 * follows, and the drawing methods apply the current transform, fade and clip before appending a
 * command to that key's group. Each group holds a run of neighbouring commands and the union of
 * their visible bounds. Changes matches groups of the old and new lists by key and returns the
 * areas covered by those that differ, moved in order, appeared or vanished.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace velto {

namespace {

bool Empty(PixelRect r) { return r.Empty(); }

PixelRect Intersection(PixelRect a, PixelRect b) { return a.Clipped(b); }

PixelRect Union(PixelRect a, PixelRect b)
{
    // An empty rectangle must not count, or its position would stretch the result.
    if (Empty(a))
        return b;
    if (Empty(b))
        return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Widened before multiplying, so that large sides do not overflow an int.
long long Area(PixelRect r) { return Empty(r) ? 0 : static_cast<long long>(r.w) * r.h; }

// Adds r to the areas, joining it with every area it overlaps.
void AddArea(std::vector<PixelRect>& areas, PixelRect r)
{
    if (Empty(r))
        return;
    for (size_t i = 0; i < areas.size();) {
        if (!Empty(Intersection(areas[i], r))) {
            r = Union(r, areas[i]);
            areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0; // the grown area may now overlap one already passed
        } else {
            ++i;
        }
    }
    areas.push_back(r);
}

} // namespace

// Rounds both edges instead of a position and a size, so rectangles that share an edge still share
// it afterwards. At scale 1.5, the spans 0 to 1 and 1 to 2 become 0 to 2 and 2 to 3, without a gap
// or an overlap.
PixelRect DrawList::Transform::Apply(PixelRect r) const
{
    auto map = [](float v, float s, float d) { return static_cast<int>(std::lround(v * s + d)); };
    int x0 = map(static_cast<float>(r.x), scale, dx), x1 = map(static_cast<float>(r.x + r.w), scale, dx);
    int y0 = map(static_cast<float>(r.y), scale, dy), y1 = map(static_cast<float>(r.y + r.h), scale, dy);
    return {x0, y0, x1 - x0, y1 - y0};
}

void DrawList::Clear(PixelRect clip)
{
    mCommands.clear();
    mGroups.clear();
    mClip = clip;
    mTransform = {};
    mKey = {};
    mOpen = false;
}

void DrawList::Begin(Key key)
{
    mKey = key;
    // The group is only opened by the first command added, so a key that draws nothing visible
    // leaves no group. Beginning the same key again still opens a separate one.
    mOpen = false;
}

DrawList::Group& DrawList::Current()
{
    if (!mOpen) {
        mGroups.push_back({mKey, mCommands.size(), 0, {}});
        mOpen = true;
    }
    return mGroups.back();
}

void DrawList::Add(const Command& command, PixelRect bounds)
{
    Group& g = Current();
    mCommands.push_back(command);
    ++g.count;
    g.bounds = Union(g.bounds, bounds);
}

uint8_t DrawList::Alpha() const
{
    return static_cast<uint8_t>(std::clamp(std::lround(mTransform.alpha * 255), 0L, 255L));
}

void DrawList::Copy(TextureId texture, PixelRect src, PixelRect dst)
{
    uint8_t alpha = Alpha();
    if (!texture || alpha == 0)
        return;
    if (mTransform.Moves()) {
        PixelRect moved = mTransform.Apply(dst);
        // Keeps the original size, centred in the scaled place: a copy 10 wide at scale 2 gets a
        // place 20 wide and sits 5 in from its left.
        if (mTransform.copiesKeepSize && mTransform.Scales())
            moved = {moved.x + (moved.w - dst.w) / 2, moved.y + (moved.h - dst.h) / 2, dst.w, dst.h};
        dst = moved;
    }
    if (dst.w != src.w || dst.h != src.h) {
        // Scaled: kept whole (clipping would move its samples), clipped where it is drawn.
        PixelRect bounds = Intersection(dst, mClip);
        if (!Empty(bounds))
            Add({Kind::Copy, texture, nullptr, src, dst, {}, alpha}, bounds);
        return;
    }
    PixelRect d = Intersection(dst, mClip);
    if (Empty(d))
        return;
    // The same part of the texture as the part of the destination that is kept.
    src = {src.x + d.x - dst.x, src.y + d.y - dst.y, d.w, d.h};
    Add({Kind::Copy, texture, nullptr, src, d, {}, alpha}, d);
}

void DrawList::Fill(PixelRect dst, Color color)
{
    // A faded fill lets what is beneath show through, so it becomes a blend. This is decided
    // before the transform is applied, because Blend applies it itself.
    if (mTransform.alpha < 1) {
        Blend(dst, color);
        return;
    }
    if (mTransform.Moves())
        dst = mTransform.Apply(dst);
    PixelRect d = Intersection(dst, mClip);
    if (Empty(d))
        return;
    Add({Kind::Fill, nullptr, nullptr, {}, d, color}, d);
}

void DrawList::Blend(PixelRect dst, Color color)
{
    if (mTransform.Moves())
        dst = mTransform.Apply(dst);
    // Adding 127 before dividing rounds to the nearest value: 128 faded by 128 gives 16511 / 255,
    // which is 64.
    color.a = static_cast<uint8_t>((color.a * Alpha() + 127) / 255);
    PixelRect d = Intersection(dst, mClip);
    if (Empty(d) || color.a == 0)
        return;
    Add({Kind::Blend, nullptr, nullptr, {}, d, color}, d);
}

void DrawList::Scaled(const ScaledPicture* picture, PixelRect placed)
{
    uint8_t alpha = Alpha();
    if (!picture || alpha == 0)
        return;
    if (mTransform.Moves()) {
        PixelRect moved = mTransform.Apply(placed);
        placed = {moved.x, moved.y, placed.w, placed.h}; // moved, never scaled
    }
    PixelRect d = Intersection(placed, mClip);
    if (Empty(d))
        return;
    Add({Kind::Scaled, nullptr, picture, placed, d, {}, alpha}, d);
}

void DrawList::Capsule(float x0, float y0, float x1, float y1, float width, Color color)
{
    // Moved and scaled with the rest, faded into its colour.
    if (mTransform.Moves()) {
        x0 = x0 * mTransform.scale + mTransform.dx;
        y0 = y0 * mTransform.scale + mTransform.dy;
        x1 = x1 * mTransform.scale + mTransform.dx;
        y1 = y1 * mTransform.scale + mTransform.dy;
        width *= mTransform.scale;
    }
    color.a = static_cast<uint8_t>((color.a * Alpha() + 127) / 255);
    // Written as a negation so that a NaN width is turned away too.
    if (color.a == 0 || !(width > 0))
        return;
    // Clamped before the conversion, so that far-off coordinates stay bounded.
    auto sub = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e6f, 1e6f) * SUBPIXEL)); };
    // At least 1, so a very thin line is still drawn, and at most what the command's 16-bit width
    // holds.
    const int w = std::clamp(sub(width), 1, 0xFFFF);
    // Not a rectangle: x and y are the first end, w and h the second, all in subpixels.
    PixelRect ends {sub(x0), sub(y0), sub(x1), sub(y1)};
    // The bounds: the ends grown by half the width and a pixel for the smoothed edge.
    const int reach = w / 2 + SUBPIXEL;
    // Integer division rounds toward zero, which would move a negative left edge inward; the extra
    // pixel on each side makes up for that and for the cut fraction on the right.
    const int left = (std::min(ends.x, ends.w) - reach) / SUBPIXEL - 1, right = (std::max(ends.x, ends.w) + reach) / SUBPIXEL + 1;
    const int top = (std::min(ends.y, ends.h) - reach) / SUBPIXEL - 1, bottom = (std::max(ends.y, ends.h) + reach) / SUBPIXEL + 1;
    PixelRect d = Intersection({left, top, right - left, bottom - top}, mClip);
    if (Empty(d))
        return;
    Add({Kind::Capsule, nullptr, nullptr, ends, d, color, 255, static_cast<uint16_t>(w)}, d);
}

std::vector<PixelRect> DrawList::Changes(const DrawList& before, const DrawList& now, size_t maxRects)
{
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<uintptr_t>()(k.id) ^ static_cast<size_t>(k.overlay); }
    };
    std::unordered_map<Key, size_t, KeyHash> old;
    old.reserve(before.mGroups.size());
    // emplace keeps the first group of a repeated key; later ones can never be matched, so their
    // areas are drawn again.
    for (size_t i = 0; i < before.mGroups.size(); ++i)
        old.emplace(before.mGroups[i].key, i);

    // Compares the commands themselves, in order, so a change in any of them makes the whole group
    // count as changed.
    auto same = [&](const Group& a, const Group& b) {
        return a.count == b.count &&
            std::equal(before.mCommands.begin() + static_cast<std::ptrdiff_t>(a.first),
                before.mCommands.begin() + static_cast<std::ptrdiff_t>(a.first + a.count),
                now.mCommands.begin() + static_cast<std::ptrdiff_t>(b.first));
    };

    std::vector<PixelRect> areas;
    std::vector<char> kept(before.mGroups.size(), 0);
    // A group is kept only when it comes after the last kept one in the old order too, so kept
    // groups never change places among themselves: where only kept groups draw, the pixels stay.
    size_t lastKept = 0;
    bool anyKept = false;
    for (const Group& g : now.mGroups) {
        auto it = old.find(g.key);
        // With old order A, B, C and new order B, A, C, B is kept, A is refused because it came
        // before B, and C is kept. The strict comparison also stops one old group from being
        // matched twice.
        if (it != old.end() && (!anyKept || it->second > lastKept) && same(before.mGroups[it->second], g)) {
            kept[it->second] = 1;
            lastKept = it->second;
            anyKept = true;
        } else {
            AddArea(areas, g.bounds);
        }
    }
    // Old groups that were not kept add the place they used to cover, so a moved group contributes
    // both its old and its new area.
    for (size_t i = 0; i < before.mGroups.size(); ++i)
        if (!kept[i])
            AddArea(areas, before.mGroups[i].bounds);

    // Too many: join the two whose joining adds the least area, until few enough are left.
    while (areas.size() > std::max<size_t>(maxRects, 1)) {
        size_t bestA = 0, bestB = 1;
        long long best = std::numeric_limits<long long>::max();
        for (size_t a = 0; a < areas.size(); ++a)
            for (size_t b = a + 1; b < areas.size(); ++b) {
                // The area drawn for nothing if the two are joined: two 10 × 10 squares side by
                // side cost 0, with a gap of 10 between them 300 - 200 = 100.
                long long extra = Area(Union(areas[a], areas[b])) - Area(areas[a]) - Area(areas[b]);
                if (extra < best) {
                    best = extra;
                    bestA = a;
                    bestB = b;
                }
            }
        PixelRect joined = Union(areas[bestA], areas[bestB]);
        // bestB is the larger index, so erasing it first leaves bestA pointing at the right
        // element.
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestB));
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestA));
        // Added through AddArea because the joined rectangle may overlap others, which are then
        // taken in as well. Each round leaves at least one area fewer, so the loop ends.
        AddArea(areas, joined);
    }
    return areas;
}

} // namespace velto

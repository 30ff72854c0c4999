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
    if (Empty(a))
        return b;
    if (Empty(b))
        return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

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

void DrawList::Clear(PixelRect clip)
{
    mCommands.clear();
    mGroups.clear();
    mClip = clip;
    mKey = {};
    mOpen = false;
}

void DrawList::Begin(Key key)
{
    mKey = key;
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

void DrawList::Copy(TextureId texture, PixelRect src, PixelRect dst)
{
    if (!texture)
        return;
    PixelRect d = Intersection(dst, mClip);
    if (Empty(d))
        return;
    // The same part of the texture as the part of the destination that is kept.
    src = {src.x + d.x - dst.x, src.y + d.y - dst.y, d.w, d.h};
    Group& g = Current();
    mCommands.push_back({Kind::Copy, texture, nullptr, src, d, {}});
    ++g.count;
    g.bounds = Union(g.bounds, d);
}

void DrawList::Fill(PixelRect dst, Color color)
{
    PixelRect d = Intersection(dst, mClip);
    if (Empty(d))
        return;
    Group& g = Current();
    mCommands.push_back({Kind::Fill, nullptr, nullptr, {}, d, color});
    ++g.count;
    g.bounds = Union(g.bounds, d);
}

void DrawList::Blend(PixelRect dst, Color color)
{
    PixelRect d = Intersection(dst, mClip);
    if (Empty(d) || color.a == 0)
        return;
    Group& g = Current();
    mCommands.push_back({Kind::Blend, nullptr, nullptr, {}, d, color});
    ++g.count;
    g.bounds = Union(g.bounds, d);
}

void DrawList::Scaled(const ScaledPicture* picture, PixelRect placed)
{
    if (!picture)
        return;
    PixelRect d = Intersection(placed, mClip);
    if (Empty(d))
        return;
    Group& g = Current();
    mCommands.push_back({Kind::Scaled, nullptr, picture, placed, d, {}});
    ++g.count;
    g.bounds = Union(g.bounds, d);
}

void DrawList::Capsule(float x0, float y0, float x1, float y1, float width, Color color)
{
    if (color.a == 0 || !(width > 0))
        return;
    auto sub = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e6f, 1e6f) * SUBPIXEL)); };
    const int w = std::clamp(sub(width), 1, 0xFFFF);
    PixelRect ends {sub(x0), sub(y0), sub(x1), sub(y1)};
    // The bounds: the ends grown by half the width and a pixel for the smoothed edge.
    const int reach = w / 2 + SUBPIXEL;
    const int left = (std::min(ends.x, ends.w) - reach) / SUBPIXEL - 1, right = (std::max(ends.x, ends.w) + reach) / SUBPIXEL + 1;
    const int top = (std::min(ends.y, ends.h) - reach) / SUBPIXEL - 1, bottom = (std::max(ends.y, ends.h) + reach) / SUBPIXEL + 1;
    PixelRect d = Intersection({left, top, right - left, bottom - top}, mClip);
    if (Empty(d))
        return;
    Group& g = Current();
    mCommands.push_back({Kind::Capsule, nullptr, nullptr, ends, d, color, static_cast<uint16_t>(w)});
    ++g.count;
    g.bounds = Union(g.bounds, d);
}

std::vector<PixelRect> DrawList::Changes(const DrawList& before, const DrawList& now, size_t maxRects)
{
    struct KeyHash {
        size_t operator()(const Key& k) const { return std::hash<uintptr_t>()(k.id) ^ static_cast<size_t>(k.overlay); }
    };
    std::unordered_map<Key, size_t, KeyHash> old;
    old.reserve(before.mGroups.size());
    for (size_t i = 0; i < before.mGroups.size(); ++i)
        old.emplace(before.mGroups[i].key, i);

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
        if (it != old.end() && (!anyKept || it->second > lastKept) && same(before.mGroups[it->second], g)) {
            kept[it->second] = 1;
            lastKept = it->second;
            anyKept = true;
        } else {
            AddArea(areas, g.bounds);
        }
    }
    for (size_t i = 0; i < before.mGroups.size(); ++i)
        if (!kept[i])
            AddArea(areas, before.mGroups[i].bounds);

    // Too many: join the two whose joining adds the least area, until few enough are left.
    while (areas.size() > std::max<size_t>(maxRects, 1)) {
        size_t bestA = 0, bestB = 1;
        long long best = std::numeric_limits<long long>::max();
        for (size_t a = 0; a < areas.size(); ++a)
            for (size_t b = a + 1; b < areas.size(); ++b) {
                long long extra = Area(Union(areas[a], areas[b])) - Area(areas[a]) - Area(areas[b]);
                if (extra < best) {
                    best = extra;
                    bestA = a;
                    bestB = b;
                }
            }
        PixelRect joined = Union(areas[bestA], areas[bestB]);
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestB));
        areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(bestA));
        AddArea(areas, joined);
    }
    return areas;
}

} // namespace velto

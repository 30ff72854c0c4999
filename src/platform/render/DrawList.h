#pragma once

#include "platform/render/Letterbox.h"
#include "platform/scene/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velto {

class ScaledPicture;

// A picture the backend holds (an SDL texture in the SDL backend). The scene walk only passes it
// on to the backend that made it, as Dear ImGui's ImTextureID does.
using TextureId = void*;

// What one frame draws, in order, as plain commands grouped by the element (or overlay label) that
// drew them, so that two frames can be compared and only the parts where they differ drawn again.
// Every command is clipped to the list's clip rectangle when it is added, and every copy is unscaled
// (the part of the texture has the size of the destination), so drawing a command clipped to any
// rectangle gives exactly the pixels that drawing it whole gives there. The one exception is what is
// drawn under a transform that scales (a dialog while it opens, a button while it is held): those
// copies are scaled by the backend and kept whole, clipped only where they are drawn.
class DrawList {
public:
    enum class Kind : uint8_t {
        Copy,  // the src part of a texture to dst, with the texture's own blending
        Fill,  // dst in an opaque colour
        Blend, // dst blended with a translucent colour
        Scaled, // the part dst of an opaque scaled picture placed at src
        Capsule, // a straight stroke with round ends from (src.x, src.y) to (src.w, src.h), in
                 // SUBPIXEL units, width wide: a line, or a dot when the ends meet; smoothed at its
                 // edges and blended; dst is the part of its bounds that is drawn
    };
    // Capsule ends and widths are in 1/SUBPIXEL of a pixel, so lines sit between pixels as they must.
    static constexpr int SUBPIXEL = 16;
    struct Command {
        Kind kind = Kind::Fill;
        TextureId texture = nullptr;
        const ScaledPicture* picture = nullptr;
        PixelRect src;
        PixelRect dst; // a copy whose dst is not the size of src is drawn scaled
        Color color;
        uint8_t alpha = 255; // the opacity a copy or a kept-small picture is drawn with
        uint16_t width = 0;  // a capsule's width in 1/SUBPIXEL of a pixel
        friend bool operator==(const Command&, const Command&) = default;
    };
    // What is done to every command added while it is set: output positions scaled by scale and
    // then moved by (dx, dy), opacity multiplied by alpha. Edges are mapped on their own and rounded,
    // so parts that touch still touch.
    struct Transform {
        float scale = 1;
        float dx = 0, dy = 0;
        float alpha = 1;
        // Copies keep their size and only move (with their centres): the glyphs of a label that
        // grows with its dialog, which scaled one by one would cost far more than they show.
        bool copiesKeepSize = false;
        bool Moves() const { return scale != 1 || dx != 0 || dy != 0; }
        bool Scales() const { return scale != 1; }
        // This transform after scaling by k about the point c (output pixels, before this transform).
        Transform About(float cx, float cy, float k) const
        {
            return {scale * k, dx + scale * cx * (1 - k), dy + scale * cy * (1 - k), alpha, copiesKeepSize};
        }
        PixelRect Apply(PixelRect r) const;
        friend bool operator==(const Transform&, const Transform&) = default;
    };
    // Who drew a group: an element (by its address), or an overlay label (by its place in the list).
    struct Key {
        uintptr_t id = 0;
        bool overlay = false;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Group {
        Key key;
        size_t first = 0;
        size_t count = 0;
        PixelRect bounds; // of all its commands
    };

    // Empties the list and sets the rectangle that commands added from now on are clipped to.
    void Clear(PixelRect clip);
    // Commands added from now on belong to the group of an element, or of the index-th overlay
    // label (which has none until one is added). A key is expected once per frame.
    void BeginGroup(const void* element) { Begin({reinterpret_cast<uintptr_t>(element), false}); }
    void BeginOverlayGroup(size_t index) { Begin({index, true}); }
    // The transform for commands added from now on (the identity after Clear).
    void SetTransform(const Transform& transform) { mTransform = transform; }
    const Transform& GetTransform() const { return mTransform; }

    void Copy(TextureId texture, PixelRect src, PixelRect dst);
    void Fill(PixelRect dst, Color color);
    void Blend(PixelRect dst, Color color);
    // An opaque scaled picture at its drawn size, placed at placed. The transform may move it and
    // fade it, not scale it.
    void Scaled(const ScaledPicture* picture, PixelRect placed);
    // A stroke of width pixels with round ends from (x0, y0) to (x1, y1), output pixels (a dot of
    // that diameter when the two are the same point), in a colour that may be translucent.
    void Capsule(float x0, float y0, float x1, float y1, float width, Color color);

    const std::vector<Command>& Commands() const { return mCommands; }
    const std::vector<Group>& Groups() const { return mGroups; }

    // The areas whose pixels differ between drawing before and drawing now: the bounds of every
    // group that is new, gone, changed, or no longer in the same order relative to the groups
    // around it. Overlapping areas are joined, and there are never more than maxRects of them.
    static std::vector<PixelRect> Changes(const DrawList& before, const DrawList& now, size_t maxRects);

private:
    void Begin(Key key);
    Group& Current();
    void Add(const Command& command, PixelRect bounds);
    uint8_t Alpha() const;

    std::vector<Command> mCommands;
    std::vector<Group> mGroups;
    PixelRect mClip;
    Transform mTransform;
    Key mKey;
    bool mOpen = false; // whether mKey's group exists yet
};

} // namespace velto

#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Object.h"

#include <vector>

namespace velto {

class Element;
class Scene;

// The one layout rule of dialogs and panels: a card as tall as what it holds. Its rows are stacked
// from the card's top down, `gap` apart, `padding` inside its top and bottom edges; the card is as
// tall as they need, within minHeight and maxHeight, and keeps its centre where the file puts it.
// A row is one element or several side by side, each centred on the row's line at its own x; it is
// as tall as its tallest shown member. A member is as tall as its size says, except a label that
// wraps, which is as tall as its lines (estimated generously, the same on every backend) up to its
// size's height, and is given that height; a hidden member takes no room, and a row with none
// shown, with its gap, none either. Pinned elements (a close button on the card's corner) keep
// their place relative to the card's top edge. Sizes and places in the file are the card's
// widest case: the rule only gives room back, and moves what follows up into it.
class Stack : public Component {
public:
    static void Bind(Binder<Stack>& b);

    // Lays out every shown stack of the scene, outer ones first. The frame loop runs it before
    // a frame is drawn whenever something visible changed, so taps and pictures both find the
    // places it gives.
    static void LayOutAll(const Scene& scene);
    // Lays this one out now.
    void LayOut();

    // The room the layout gives a label that wraps: its lines' height for its text at its width.
    static float LabelHeight(const class Text& text, float width);

    static constexpr float PADDING = 48;
    static constexpr float GAP = 24;
    static constexpr float MIN_HEIGHT = 360;
    static constexpr float MAX_HEIGHT = 1760;

private:
    // The sizes and places of the file, taken when first laid out.
    struct Declared {
        Ref<Element> element;
        Vec2 position;
        Vec2 size;
    };
    void TakeDeclared();
    const Declared* DeclaredOf(const Element* e) const;
    float HeightOf(const Element& member) const;

    Ref<Element> mCard;
    std::vector<std::vector<Ref<Element>>> mRows;
    std::vector<Ref<Element>> mPinned;
    float mPadding = PADDING;
    float mGap = GAP;
    float mMinHeight = MIN_HEIGHT;
    float mMaxHeight = MAX_HEIGHT;
    std::vector<Declared> mDeclared;
    bool mTaken = false;
};

} // namespace velto

#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Object.h"

#include <string>
#include <vector>

namespace velto {

class Element;
class Scene;

// The one layout rule of dialogs and panels: a card as tall as what it holds. The element that
// carries it (a dialog) names its card, its rows from the top down and the elements pinned to the
// card's top edge. Rows are stacked `gap` apart, `padding` inside the card's top and bottom edges;
// the card is as tall as they need, within minHeight and maxHeight, keeps its width and its centre
// where the file puts them, and holds its rows centred when it is taller than they need. A row is
// one element or several side by side, each centred on the row's line at its own x, as tall as its
// tallest member. A member is as tall as its size says, except a label that wraps, which is as tall
// as its lines (estimated generously, the same on every backend: TextLayout's roomy measures) up
// to its size's height, and is given that height. A hidden member or an empty label takes no room,
// and a row with nothing that takes room takes none either, nor its gap. Pinned elements (a close
// button on the card's corner) keep their distance from the card's top edge. The sizes and places
// in the file are the card's largest case: the rule only gives room back, and moves what follows
// up into it.
class Stack : public Component {
public:
    static void Bind(Binder<Stack>& b);

    // Lays out every shown stack of the scene, outer ones first. The frame loop runs it at the end
    // of every frame in which something visible changed, before the frame is drawn, so the frame
    // and the taps of the next one both find the places it gives.
    static void LayOutAll(const Scene& scene);
    // Lays this one out now.
    void LayOut();

    // What is wrong with the stack as the file declares it ("" when nothing): it has no card, or
    // its card, a row's member or a pinned element does not lie inside its own element. Content
    // loading refuses a file with such a stack, naming the field.
    std::string Problem() const;

    // The room the layout gives a label that wraps: its lines' height for its text at its width.
    static float LabelHeight(const class Text& text, float width);

    static constexpr float PADDING = 40;
    static constexpr float GAP = 24;
    static constexpr float MIN_HEIGHT = 360;
    static constexpr float MAX_HEIGHT = 1840; // the canvas inside its safe margins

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

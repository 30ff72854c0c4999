/*
 * Sizes a card to the rows it holds and moves rows and pinned elements to match. LayOutAll walks
 * the shown elements from the roots down and runs LayOut on each stack it meets. LayOut first
 * records the declared places and sizes, once, and from then on computes from that record instead
 * of from its own earlier results, so repeated runs do not drift. It measures the rows, sets the
 * card, then places the rows from the top down and the pinned elements last.
 */
#include "platform/scene/Stack.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"
#include "platform/scene/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace velto {

void Stack::Bind(Binder<Stack>& b)
{
    b.Field("card", &Stack::mCard);
    b.Field("rows", &Stack::mRows);
    b.Field("pinned", &Stack::mPinned);
    b.Field("padding", &Stack::mPadding);
    b.Field("gap", &Stack::mGap);
    b.Field("minHeight", &Stack::mMinHeight);
    b.Field("maxHeight", &Stack::mMaxHeight);
}

std::string Stack::Problem() const
{
    const Element* self = GetElement();
    // Climbs from the element through its parents until it meets the stack's own element, which
    // itself counts as inside. An empty reference counts as outside.
    auto outside = [self](const Ref<Element>& ref) {
        for (const Element* e = ref.Get(); e; e = e->Parent())
            if (e == self)
                return false;
        return true;
    };
    if (!mCard.Get())
        return "Stack.card: a stack needs a card";
    if (outside(mCard))
        return "Stack.card: '" + mCard->Path() + "' does not lie inside '" + self->Path() + "'";
    for (auto& row : mRows)
        for (auto& member : row)
            if (outside(member))
                return "Stack.rows: '" + member->Path() + "' does not lie inside '" + self->Path() + "'";
    for (auto& pinned : mPinned)
        if (outside(pinned))
            return "Stack.pinned: '" + pinned->Path() + "' does not lie inside '" + self->Path() + "'";
    return {};
}

float Stack::LabelHeight(const Text& text, float width)
{
    if (text.GetText().empty())
        return 0;
    const int size = text.FontSize();
    auto lines = TextLayout::Wrap(TextLayout::Parse(text.GetText(), text.GetColor()), std::max(1.0f, width - 2),
        [size](char32_t c) { return TextLayout::RoomyAdvance(c, size); });
    return static_cast<float>(lines.size()) * TextLayout::RoomyLineHeight(size);
}

void Stack::TakeDeclared()
{
    mTaken = true;
    auto take = [this](const Ref<Element>& ref) {
        if (Element* e = ref.Get())
            mDeclared.push_back({ref, e->LocalPosition(), e->Size()});
    };
    take(mCard);
    for (auto& row : mRows)
        for (auto& member : row)
            take(member);
    for (auto& pinned : mPinned)
        take(pinned);
}

const Stack::Declared* Stack::DeclaredOf(const Element* e) const
{
    for (const Declared& d : mDeclared)
        if (d.element == e)
            return &d;
    return nullptr;
}

// Starts from the declared size because LayOut overwrites a wrapping label's size: measured by its
// current height, a label once shrunk could not grow again when its text gets longer. One declared
// 200 high whose lines need 120 gives 120; if they need 260, it gives 200.
float Stack::HeightOf(const Element& member) const
{
    const Declared* d = DeclaredOf(&member);
    Vec2 size = d ? d->size : member.Size();
    auto* text = member.GetComponent<Text>();
    if (!text || text->SingleLine())
        return size.y;
    return std::min(size.y, LabelHeight(*text, size.x));
}

namespace {

// The canvas y of an element's parent's centre (0 for a root).
float ParentY(const Element& e) { return e.Parent() ? e.Parent()->WorldRect().y : 0; }

// Whether a row's member takes room: it is shown, and it is not a label with nothing to say.
bool TakesRoom(const Element* m)
{
    if (!m || !m->ActiveSelf())
        return false;
    auto* text = m->GetComponent<Text>();
    return !text || !text->GetText().empty();
}

} // namespace

void Stack::LayOut()
{
    if (!mTaken)
        TakeDeclared();
    Element* card = mCard.Get();
    const Declared* cardWas = DeclaredOf(card);
    if (!card || !cardWas)
        return;

    // A row of height 0 still counts as shown and gets its gap, which is why an empty row is
    // marked by -1 instead.
    std::vector<float> heights(mRows.size(), -1); // -1: nothing of the row is shown
    float content = 0;
    int shown = 0;
    for (size_t r = 0; r < mRows.size(); ++r) {
        for (auto& ref : mRows[r])
            if (Element* m = ref.Get(); TakesRoom(m))
                heights[r] = std::max(heights[r], HeightOf(*m));
        if (heights[r] >= 0) {
            content += heights[r];
            ++shown;
        }
    }
    if (shown > 1)
        content += mGap * static_cast<float>(shown - 1);
    const float needed = content + 2 * mPadding;
    // The upper bound is raised to at least mMinHeight, since std::clamp requires its bounds in
    // order. Rows of 100 and 60 with gap 24 and padding 40 need 264, so a minimum of 360 decides
    // the height.
    const float height = std::clamp(needed, mMinHeight, std::max(mMinHeight, mMaxHeight));

    // The card keeps its centre; what it holds starts below its top edge (centred when the card
    // is taller than they need).
    const float centre = ParentY(*card) + cardWas->position.y;
    // The card is set before its rows because ParentY reads the parents' current rectangles, and a
    // row's parent may be the card or lie inside it.
    card->SetSize({cardWas->size.x, height});
    card->SetLocalPosition(cardWas->position);
    const float top = centre + height / 2;
    // Canvas y grows upwards, so y falls from row to row. With the numbers above and the card's
    // centre at 0, top is 180 and y starts at 180 - 40 - 48 = 92; the rows' lines are at 42 and
    // -62, and the last row ends at -92, as far from the centre as the first begins.
    float y = top - mPadding - std::max(0.0f, (height - needed) / 2);
    for (size_t r = 0; r < mRows.size(); ++r) {
        if (heights[r] < 0)
            continue;
        const float line = y - heights[r] / 2;
        for (auto& ref : mRows[r]) {
            Element* m = ref.Get();
            const Declared* was = DeclaredOf(m);
            if (!was || !TakesRoom(m))
                continue;
            m->SetLocalPosition({was->position.x, line - ParentY(*m)});
            if (auto* text = m->GetComponent<Text>(); text && !text->SingleLine())
                m->SetSize({was->size.x, HeightOf(*m)});
        }
        y -= heights[r] + mGap;
    }
    // Pinned ones keep their distance from the card's top edge.
    const float topWas = centre + cardWas->size.y / 2;
    for (auto& ref : mPinned) {
        Element* p = ref.Get();
        const Declared* was = DeclaredOf(p);
        if (!p || !was)
            continue;
        // The offset is measured from the card's declared top edge. With the card's and the
        // parent's centres at 0, an element at 290 on a card declared 600 high has offset -10;
        // when the card shrinks to 360, it moves to 170.
        float offset = ParentY(*p) + was->position.y - topWas;
        p->SetLocalPosition({was->position.x, top + offset - ParentY(*p)});
    }
}

namespace {

// Lays out an element's own stack before going into its children, because an inner stack reads the
// positions of parents that the outer one may just have moved. A hidden element is skipped with
// its whole subtree, so a stack in it is first recorded and laid out once it is shown.
void LayOutTree(Element& e)
{
    if (!e.ActiveSelf())
        return;
    if (auto* stack = e.GetComponent<Stack>())
        stack->LayOut();
    for (size_t i = 0; i < e.ChildCount(); ++i)
        LayOutTree(*e.GetChild(i));
}

} // namespace

void Stack::LayOutAll(const Scene& scene)
{
    for (size_t i = 0; i < scene.RootCount(); ++i)
        LayOutTree(*scene.GetRoot(i));
}

} // namespace velto

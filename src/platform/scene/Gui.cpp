/*
 * Collects the labels of one frame in a list held by the current context. BeginFrame empties it,
 * Label appends to it in call order, and Labels lends out the list itself, not a copy.
 */
#include "platform/scene/Gui.h"

#include "platform/services/Context.h"

namespace velto {

namespace {

// The running game's overlay (its context's).
struct Overlay {
    std::vector<GuiLabel> labels;
};

} // namespace

std::vector<GuiLabel>& Gui::Store() { return Context::Current().Get<Overlay>().labels; }

void Gui::Label(float left, float top, float width, float height, const std::string& text, const GuiStyle& style)
{
    // A box of 200 by 100 at the top left has its centre at pixel (100, 50), which is (-440, 910)
    // on the canvas.
    Vec2 centre = CanvasFromPixels(left + width / 2, top + height / 2);
    Store().push_back({{centre.x, centre.y, width, height}, text, style});
}

const std::vector<GuiLabel>& Gui::Labels() { return Store(); }

void Gui::BeginFrame() { Store().clear(); }

} // namespace velto

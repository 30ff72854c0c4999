#pragma once

#include "platform/scene/Geometry.h"

#include <string>
#include <vector>

namespace velto {

// Style of an immediate-mode label.
struct GuiStyle {
    int fontSize = 32;
    Color color {0x1f, 0x2d, 0x3a, 255};
    bool center = false;
    friend bool operator==(const GuiStyle&, const GuiStyle&) = default;
};

struct GuiLabel {
    Rect rect; // canvas units (centre origin, y up)
    std::string text;
    GuiStyle style;
    friend bool operator==(const GuiLabel&, const GuiLabel&) = default;
};

// The immediate-mode overlay: behaviours call Gui::Label from OnGUI each frame; the labels of a
// frame are drawn above the tree and forgotten before the next frame's OnGUI.
class Gui {
public:
    // rect in screen pixels from the top left of the 1080 × 1920 canvas, as immediate-mode UIs use.
    static void Label(float left, float top, float width, float height, const std::string& text, const GuiStyle& style = {});
    static const std::vector<GuiLabel>& Labels();
    static void BeginFrame();

private:
    static std::vector<GuiLabel>& Store();
};

} // namespace velto

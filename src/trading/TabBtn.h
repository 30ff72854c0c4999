#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Geometry.h"

namespace velto {

// A tab button: its face (the image on its own element) and the colour of its caption (the label
// of its child "Text") show whether its tab is the one shown. The main screen's tab switch calls
// SetSelected on every tab button, true for the chosen one only.
class TabBtn : public Behaviour {
public:
    static void Bind(Binder<TabBtn>& b);

    void SetSelected(bool isSelected);

    // The caption colours: the accent when selected, the text colour otherwise.
    static constexpr Color SELECTED_CAPTION {85, 196, 207, 255};
    static constexpr Color NORMAL_CAPTION {0x1f, 0x2d, 0x3a, 255};
};

} // namespace velto

#pragma once

// RenderProbe: the behaviour of the rendering fixture screen, which writes every handler call to
// the log ("[render] click 1" …) and can put an immediate-mode label on the screen.
#include "platform/scene/Behaviour.h"

#include <string>

namespace velto::test {

class RenderProbe : public Behaviour {
public:
    static void Bind(Binder<RenderProbe>& b);

    std::string gui; // the overlay label's text; none when empty

    void Click(int n);
    void Slide(float v);
    void OnClose();
    void OnCancel();
    void OnOk();
    void nextYear();
    void ShowDialog();
    void CloseDialog();
    void OnGUI() override;
    void OnApplicationPause(bool paused) override;
};

} // namespace velto::test

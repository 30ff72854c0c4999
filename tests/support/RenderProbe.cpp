/*
 * Turns the handlers of a screen into fixed log lines, so a test can read from the log which
 * control was reached and with what value. ShowDialog and CloseDialog also switch one child, named
 * "Dialog", on and off, and expect it to exist under this element. OnGUI draws the bound text
 * again on each call, as immediate-mode drawing keeps nothing between calls.
 */
#include "support/RenderProbe.h"

#include "platform/scene/Element.h"
#include "platform/scene/Gui.h"
#include "platform/services/Log.h"

#include <sstream>

namespace velto::test {

void RenderProbe::Bind(Binder<RenderProbe>& b)
{
    b.Field("gui", &RenderProbe::gui);
    b.Handler("Click", &RenderProbe::Click);
    b.Handler("Slide", &RenderProbe::Slide);
    b.Handler("OnClose", &RenderProbe::OnClose);
    b.Handler("OnCancel", &RenderProbe::OnCancel);
    b.Handler("OnOk", &RenderProbe::OnOk);
    b.Handler("nextYear", &RenderProbe::nextYear);
    b.Handler("ShowDialog", &RenderProbe::ShowDialog);
    b.Handler("CloseDialog", &RenderProbe::CloseDialog);
}
VELTO_COMPONENT(RenderProbe);

void RenderProbe::Click(int n) { Log::Write("[render] click " + std::to_string(n)); }
void RenderProbe::Slide(float v)
{
    std::ostringstream s;
    // Three significant digits in the default float format: 0.123456 is logged as 0.123 and 0.5
    // stays 0.5, so tests can compare short text.
    s.precision(3);
    s << "[render] slide " << v;
    Log::Write(s.str());
}
void RenderProbe::OnClose() { Log::Write("[render] close"); }
void RenderProbe::OnCancel() { Log::Write("[render] cancel"); }
void RenderProbe::OnOk() { Log::Write("[render] ok"); }
void RenderProbe::nextYear() { Log::Write("[render] nextYear"); }
void RenderProbe::ShowDialog()
{
    Log::Write("[render] dialog");
    GetElement()->FindChild("Dialog")->SetActive(true);
}
void RenderProbe::CloseDialog()
{
    Log::Write("[render] dialog closed");
    GetElement()->FindChild("Dialog")->SetActive(false);
}
void RenderProbe::OnApplicationPause(bool paused) { Log::Write(paused ? "[render] pause" : "[render] resume"); }

void RenderProbe::OnGUI()
{
    if (gui.empty())
        return;
    GuiStyle style;
    style.fontSize = 50;
    style.color = {255, 255, 255, 255};
    Gui::Label(100, 960, 1080, 200, gui, style);
}

} // namespace velto::test

/*
 * Registers a component's fields and handlers by name, then lets those handlers alter its own
 * state and the element tree. Handlers feed one another through the fields: Slide sets the scale
 * that StartWait uses as a delay, and Spawn appends to rows. References are fetched with Get and
 * tested at each use, so an unset label or picture skips that step.
 */
#include "Probe.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Content.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"
#include "platform/services/Log.h"

#include <stdexcept>

namespace velto::fuzz {

// The strings are the names the binder receives, so changing one affects the content that refers
// to it, while renaming a C++ member does not.
void Probe::Bind(Binder<Probe>& b)
{
    b.Field("tag", &Probe::tag);
    b.Field("value", &Probe::value);
    b.Field("scale", &Probe::scale);
    b.Field("flag", &Probe::flag);
    b.Field("tint", &Probe::tint);
    b.Field("names", &Probe::names);
    b.Field("label", &Probe::label);
    b.Field("picture", &Probe::picture);
    b.Field("target", &Probe::target);
    b.Field("rows", &Probe::rows);
    b.Handler("Click", &Probe::Click);
    b.Handler("StartWait", &Probe::StartWait);
    b.Handler("ShowPanel", &Probe::ShowPanel);
    b.Handler("Toggle", &Probe::Toggle);
    b.Handler("SelfDestruct", &Probe::SelfDestruct);
    b.Handler("Spawn", &Probe::Spawn);
    b.Handler("Load", &Probe::Load);
    b.Handler("Throw", &Probe::Throw);
    b.Handler("Slide", &Probe::Slide);
}
VELTO_COMPONENT(Probe);

void Probe::Start()
{
    if (auto* text = label.Get())
        text->SetText(tag + " " + std::to_string(value));
}

// The first recolouring falls on the seventh call. Calls count even while picture is unset.
void Probe::Update()
{
    // Every so often a change the renderer would have to show.
    if (++mUpdates % 7 == 0)
        if (auto* image = picture.Get())
            image->SetColor(tint);
}

void Probe::Click(int n)
{
    value = n;
    if (auto* text = label.Get())
        text->SetText("clicked " + std::to_string(n));
}

// Only a scale strictly between 0 and 2 serves as the delay; 0, 2, negatives and NaN give half a
// second.
void Probe::StartWait() { StartRoutine(WaitThenWrite(scale > 0 && scale < 2 ? scale : 0.5f)); }

// The label is fetched after the wait rather than held across it, so the test reflects its state
// at that time.
Routine Probe::WaitThenWrite(float seconds)
{
    co_await WaitForSeconds {seconds};
    if (auto* text = label.Get())
        text->SetText("waited");
}

void Probe::ShowPanel()
{
    if (Element* panel = GetElement()->FindChild("Panel"))
        panel->SetActive(true);
}

void Probe::Toggle()
{
    Element* e = target.Get();
    if (!e)
        e = GetElement()->GetChild(0);
    if (e)
        e->SetActive(!e->ActiveSelf());
}

void Probe::SelfDestruct() { Element::Destroy(GetElement()); }

// Only ContentError is caught here. A null result adds no row.
void Probe::Spawn(const std::string& path)
{
    try {
        if (Element* row = Content::Instantiate(path, GetElement()))
            rows.emplace_back(row);
    } catch (const ContentError& e) {
        Log::Error(e.what());
    }
}

void Probe::Load(const std::string& screen) { Scene::Current().LoadScreen(screen); }

void Probe::Throw(const std::string& what) { throw std::runtime_error(what); }

void Probe::Slide(float v) { scale = v; }

} // namespace velto::fuzz

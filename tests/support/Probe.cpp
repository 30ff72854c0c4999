/*
 * Gives a fixture element scripted behaviour: it logs what happens to it and creates templates or
 * shows children at chosen points of its life. Bind ties names to the fields and handlers. Start,
 * Update and OnGUI then consult the spawn and show fields, where an empty string switches that
 * step off, and the button handlers act on the same element or its label.
 */
#include "Probe.h"

#include "platform/scene/Content.h"
#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"
#include "trading/Utils.h"

#include <utility>

namespace velto::test {

void Probe::Bind(Binder<Probe>& b)
{
    b.Field("tag", &Probe::tag);
    b.Field("label", &Probe::label);
    b.Field("value", &Probe::value);
    b.Field("spawnOnStart", &Probe::spawnOnStart);
    b.Field("showOnStart", &Probe::showOnStart);
    b.Field("spawnOnUpdate", &Probe::spawnOnUpdate);
    b.Field("spawnInRoutine", &Probe::spawnInRoutine);
    b.Field("spawnOnGui", &Probe::spawnOnGui);
    b.Field("showOnUpdate", &Probe::showOnUpdate);
    b.Handler("Click", &Probe::Click);
    b.Handler("StartWait", &Probe::StartWait);
    b.Handler("ShowPanel", &Probe::ShowPanel);
    b.Handler("SelfDestruct", &Probe::SelfDestruct);
    b.Handler("Throw", &Probe::Throw);
    b.Handler("Slide", &Probe::Slide);
    b.Handler("Load", &Probe::Load);
}
VELTO_COMPONENT(Probe);

void Probe::Start()
{
    Note("Start value=" + std::to_string(value));
    if (!spawnOnStart.empty())
        Content::Instantiate(spawnOnStart, GetElement());
    if (!showOnStart.empty())
        if (Element* child = GetElement()->FindChild(showOnStart))
            child->SetActive(true);
    if (!spawnInRoutine.empty())
        StartRoutine(SpawnNextFrame());
}

void Probe::Update()
{
    ++updates;
    // The counter was raised just above, so 1 means the first Update; later frames skip both
    // steps.
    if (updates == 1 && !spawnOnUpdate.empty())
        Content::Instantiate(spawnOnUpdate, GetElement());
    if (updates == 1 && !showOnUpdate.empty())
        if (Element* child = GetElement()->FindChild(showOnUpdate))
            child->SetActive(true);
}

void Probe::OnGUI()
{
    // The field is emptied before Instantiate runs, so another OnGUI call, even in the same frame,
    // finds nothing left to create.
    if (!spawnOnGui.empty())
        Content::Instantiate(std::exchange(spawnOnGui, std::string()), GetElement());
}

Routine Probe::SpawnNextFrame()
{
    // The field is read only after the routine resumes, so the value it holds by then decides what
    // is created.
    co_await NextFrame {};
    Content::Instantiate(spawnInRoutine, GetElement());
}

void Probe::Click(int n)
{
    // Adds the argument, not one per press: Click(2) and then Click(3) log 2 and 3, and leave the
    // label at "clicked 5".
    clicks += n;
    Note("Click " + std::to_string(n));
    Utils::PlayClickAudio();
    if (auto* text = label.Get())
        text->SetText("clicked " + std::to_string(clicks));
}

void Probe::StartWait() { StartRoutine(WaitThenWrite(1.5f)); }

Routine Probe::WaitThenWrite(float seconds)
{
    Note("routine begins");
    co_await WaitForSeconds {seconds};
    Note("routine resumed");
    // The label is asked for after the wait instead of being held across it; a null result skips
    // the write.
    if (auto* text = label.Get())
        text->SetText("waited");
}

void Probe::ShowPanel()
{
    if (Element* panel = GetElement()->FindChild("Panel"))
        panel->SetActive(true);
}

void Probe::SelfDestruct()
{
    // Destroys the element that carries the pressed button (the panel), from inside its handler.
    Note("SelfDestruct");
    Element::Destroy(GetElement());
}

} // namespace velto::test

namespace velto::test {

void Probe::Load(const std::string& screen) { Scene::Current().LoadScreen(screen); }

} // namespace velto::test

// The lifecycle of behaviours on the scene tree: when each hook runs, weak references, destruction
// inside a handler, and screen loads.
#include "support/Harness.h"

#include "platform/scene/Content.h"
#include "support/LogCapture.h"
#include "support/Probe.h"

#include "model/Boss.h"
#include "platform/scene/Button.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace velto;
using namespace velto::test;

namespace {

std::vector<std::string> Hooks(const LogCapture& log, const std::string& tag) { return log.With("[" + tag + "]"); }

// The Start lines of every probe, in the order they ran.
std::vector<std::string> Starts(const LogCapture& log)
{
    std::vector<std::string> out;
    for (const auto& line : log.lines)
        if (line.find("] Start") != std::string::npos)
            out.push_back(line);
    return out;
}

} // namespace

TEST(Lifecycle, InstantiationWakesAtOnceAndStartsBeforeFirstUpdateWithFieldsSetBetween)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    log.Clear();

    Element* canvas = h.scene().FindRoot("Canvas");
    Element* row = Content::Instantiate("Prefabs/Row", canvas);
    ASSERT_NE(row, nullptr);
    auto* probe = row->GetComponent<Probe>();
    // Awake and OnEnable ran inside instantiation, before the creator could touch the fields.
    EXPECT_EQ(Hooks(log, "row"), (std::vector<std::string> {"[row] Awake", "[row] OnEnable value=0"}));
    EXPECT_FALSE(probe->IsStarted());
    probe->value = 42; // the creator fills a public field between instantiation and Start
    EXPECT_EQ(probe->updates, 0);

    h.Frames(1);
    EXPECT_EQ(Hooks(log, "row").back(), "[row] Start value=42");
    EXPECT_EQ(probe->updates, 1) << "Start runs in the same frame, before the first Update";
    // The template keeps its own layout under the new parent, and its references resolve inside it.
    EXPECT_EQ(row->LocalPosition(), (Vec2 {10, 20}));
    ASSERT_TRUE(probe->label);
    EXPECT_EQ(probe->label->GetText(), "row");
}

TEST(Lifecycle, WhatAStartCreatesOrShowsStartsInTheSameFrameBeforeItsFirstUpdate)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    log.Clear();

    // The spawner's Start creates a row under itself and shows its hidden panel: both are visible
    // in this frame, so they start in it and are never drawn unfilled.
    Element* spawner = Content::Instantiate("Prefabs/Spawner", h.scene().FindRoot("Canvas"));
    ASSERT_NE(spawner, nullptr);
    h.Frames(1);
    EXPECT_EQ(Starts(log),
        (std::vector<std::string> {"[spawner] Start value=0", "[shown] Start value=0", "[row] Start value=0"}));
    Element* row = spawner->FindChild("Row");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(spawner->GetComponent<Probe>()->updates, 1);
    EXPECT_EQ(row->GetComponent<Probe>()->updates, 1) << "started and updated in the frame it first shows";
    EXPECT_EQ(spawner->FindChild("Panel")->GetComponent<Probe>()->updates, 1);

    h.Frames(1);
    EXPECT_EQ(Starts(log).size(), 3u) << "Start runs once";
    EXPECT_EQ(row->GetComponent<Probe>()->updates, 2);
}

// Wherever in a frame a behaviour is created or shown (by an Update, a routine, the overlay or a
// screen load) it has started before it is next drawn and before its first Update.
TEST(Lifecycle, WhatAFrameCreatesOrShowsLaterStartsBeforeItIsDrawn)
{
    struct Case {
        const char* what;
        std::function<void(Probe&)> arm; // set on a probe made after the screen's first frame
        const char* started;             // the Start it leads to
    };
    const Case cases[] = {
        {"an Update creates a row", [](Probe& p) { p.spawnOnUpdate = "Prefabs/Row"; }, "[row] Start value=0"},
        {"an Update shows a hidden row", [](Probe& p) {
             Content::Instantiate("Prefabs/Row", p.GetElement())->SetActive(false);
             p.showOnUpdate = "Row";
         }, "[row] Start value=0"},
        {"a routine creates a row", [](Probe& p) { p.spawnInRoutine = "Prefabs/Row"; }, "[row] Start value=0"},
        {"the overlay creates a row", [](Probe& p) { p.spawnOnGui = "Prefabs/Row"; }, "[row] Start value=0"},
        {"a screen load", [](Probe& p) { p.Load("Lifecycle"); }, "[canvas] Start value=0"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Harness h;
        h.Open("Lifecycle");
        std::vector<std::string> unstarted;
        int presents = 0;
        h.Headless().onPresent = [&](const Scene& scene) {
            ++presents;
            for (auto& ref : scene.Behaviours())
                if (Behaviour* b = ref.Get(); b && b->IsEnabled() && !b->IsStarted())
                    unstarted.push_back(b->GetElement()->Path());
        };
        Probe* late = h.scene().FindRoot("Canvas")->CreateChild("Late")->AddComponent<Probe>();
        late->tag = "late";
        c.arm(*late);
        log.Clear();
        h.Frames(4);
        EXPECT_GE(presents, 3) << c.what;
        EXPECT_EQ(unstarted, std::vector<std::string> {}) << c.what << ": drawn before its Start";
        // Every visible probe has started (the hidden panel sleeps), the new row among them.
        for (const auto& ref : h.scene().Behaviours())
            if (auto* probe = dynamic_cast<Probe*>(ref.Get()); probe && probe->IsEnabled()) {
                EXPECT_TRUE(probe->IsStarted()) << c.what << ": " << probe->tag;
            }
        const auto starts = Starts(log);
        EXPECT_NE(std::find(starts.begin(), starts.end(), c.started), starts.end()) << c.what;
    }
}

// Destroying a tree tells every behaviour in it, the parent before its children and children in
// their order: first all OnDisable, then all OnDestroy.
TEST(Lifecycle, DestructionRunsOnDisableThenOnDestroyParentFirst)
{
    LogCapture log;
    Harness h;
    h.Open("Lifecycle");
    Element* spawner = Content::Instantiate("Prefabs/Spawner", h.scene().FindRoot("Canvas"));
    h.Frames(1); // its Start shows its panel and creates a row after it
    log.Clear();
    Element::Destroy(spawner);
    std::vector<std::string> hooks;
    for (const auto& line : log.lines)
        if (line.find("] OnDisable") != std::string::npos || line.find("] OnDestroy") != std::string::npos)
            hooks.push_back(line);
    EXPECT_EQ(hooks, (std::vector<std::string> {"[spawner] OnDisable", "[shown] OnDisable", "[row] OnDisable",
                         "[spawner] OnDestroy", "[shown] OnDestroy", "[row] OnDestroy"}));
}

TEST(Lifecycle, HiddenPanelSleepsUntilFirstShownAndThenTogglesEnable)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(2);
    EXPECT_TRUE(Hooks(log, "panel").empty()) << "a hidden panel's behaviour is not awake";

    Element* panel = h.scene().FindPath("Canvas/Panel");
    panel->SetActive(true);
    EXPECT_EQ(Hooks(log, "panel"), (std::vector<std::string> {"[panel] Awake", "[panel] OnEnable value=0"}));
    h.Frames(1);
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(Hooks(log, "panel"), (std::vector<std::string> {"[panel] Awake", "[panel] OnEnable value=0",
                                       "[panel] Start value=0", "[panel] OnDisable", "[panel] OnEnable value=0"}));
}

TEST(Lifecycle, HidingAnAncestorDisablesEveryVisibleBehaviourBelow)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    Element* row = Content::Instantiate("Prefabs/Row", h.scene().FindPath("Canvas/Panel"));
    EXPECT_TRUE(Hooks(log, "row").empty()) << "instantiated under a hidden parent: not awake";
    h.scene().FindPath("Canvas/Panel")->SetActive(true);
    EXPECT_EQ(Hooks(log, "row").size(), 2u);
    h.scene().FindRoot("Canvas")->SetActive(false);
    EXPECT_EQ(Hooks(log, "row").back(), "[row] OnDisable");
    EXPECT_EQ(Hooks(log, "canvas").back(), "[canvas] OnDisable");
    auto* probe = row->GetComponent<Probe>();
    int before = probe->updates;
    h.Frames(3);
    EXPECT_EQ(probe->updates, before) << "no Update while hidden";
}

TEST(Lifecycle, WeakReferencesReadEmptyAfterDestruction)
{
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    Element* row = Content::Instantiate("Prefabs/Row", h.scene().FindRoot("Canvas"));
    Ref<Element> element(row);
    Ref<Probe> behaviour(row->GetComponent<Probe>());
    Ref<Text> label(row->Find("Name")->GetComponent<Text>());
    ASSERT_TRUE(element && behaviour && label);

    Element::Destroy(row);
    // Gone at once, although the memory is kept until the end of the frame.
    EXPECT_FALSE(element);
    EXPECT_FALSE(behaviour);
    EXPECT_FALSE(label);
    EXPECT_EQ(h.scene().FindRoot("Canvas")->FindChild("Row"), nullptr);
    h.Frames(1); // freed now
    EXPECT_EQ(element.Get(), nullptr);
    EXPECT_EQ(label.Get(), nullptr);
    Ref<Element> never;
    EXPECT_FALSE(never);
}

TEST(Lifecycle, HandlerMayDestroyItsOwnElement)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    h.scene().FindPath("Canvas/Panel")->SetActive(true);
    // Probe.SelfDestruct on the panel destroys the panel, button and all.
    ASSERT_EQ(h.Run("click Canvas/Panel/Close"), "");
    EXPECT_EQ(Hooks(log, "panel").back(), "[panel] OnDestroy");
    EXPECT_EQ(h.scene().FindPath("Canvas/Panel"), nullptr);
    h.Frames(2);
    EXPECT_EQ(h.scene().FindPath("Canvas/Panel"), nullptr);
}

TEST(Lifecycle, ScreenLoadReplacesTheTreeAtTheEndOfTheFrameAndSingletonsSurvive)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    Ref<Element> oldCanvas(h.scene().FindRoot("Canvas"));
    Boss::Instance().SetMoney(777);

    h.scene().LoadScreen("Plain");
    EXPECT_TRUE(oldCanvas) << "the load waits for the end of the frame";
    std::string loaded = h.runtime->Frame(1.0 / 60);
    EXPECT_EQ(loaded, "Plain");
    EXPECT_FALSE(oldCanvas);
    EXPECT_EQ(Hooks(log, "canvas").back(), "[canvas] OnDestroy");
    EXPECT_EQ(h.scene().ScreenName(), "Plain");
    EXPECT_EQ(h.scene().RootCount(), 2u);
    EXPECT_NE(h.scene().FindPath("Canvas/Title"), nullptr);
    EXPECT_EQ(Boss::Instance().GetMoney(), 777) << "process-wide singletons survive a screen load";
}

TEST(Lifecycle, PortraitIsHeldBeforeTheFirstFrame)
{
    Harness h;
    EXPECT_EQ(h.Headless().GetOrientation(), Orientation::Any);
    h.runtime->StartScreen("Plain");
    EXPECT_EQ(h.Headless().GetOrientation(), Orientation::Portrait);
    EXPECT_EQ(h.Headless().Presents(), 0);
}

TEST(Lifecycle, PauseAndResumeReachBehavioursOncePerChange)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    for (bool p : {true, true, false, false, true})
        h.runtime->QueuePause(p);
    h.Frames(1);
    EXPECT_EQ(log.With("[canvas] Pause"),
        (std::vector<std::string> {"[canvas] Pause true", "[canvas] Pause false", "[canvas] Pause true"}));
}

TEST(Lifecycle, AnUnchangedFrameIsNotRedrawn)
{
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    int redraws = h.Headless().Redraws();
    h.Frames(5);
    EXPECT_EQ(h.Headless().Redraws(), redraws);
    h.scene().FindPath("Canvas/Label")->GetComponent<Text>()->SetText("changed");
    h.Frames(1);
    EXPECT_EQ(h.Headless().Redraws(), redraws + 1);
}

TEST(Lifecycle, AFailingHandlerOrScreenLoadIsLoggedAndTheGameGoesOn)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    Element* canvas = h.scene().FindRoot("Canvas");
    Button* button = canvas->CreateChild("Boom")->AddComponent<Button>();
    Call call;
    call.target = Ref<Component>(canvas->GetComponent<Probe>());
    call.handler = canvas->GetComponent<Probe>()->Type()->FindHandler("Throw");
    call.componentName = "Probe";
    call.arg = std::string("boom");
    button->AddListener(call);
    ASSERT_EQ(h.Run("click Canvas/Boom"), "");
    EXPECT_EQ(log.With("error in").back(), "error in Probe.Throw: boom");

    h.scene().LoadScreen("NoSuchScreen");
    EXPECT_EQ(h.runtime->Frame(1.0 / 60), "");
    ASSERT_FALSE(log.With("cannot load screen NoSuchScreen: ").empty());
    EXPECT_EQ(h.scene().ScreenName(), "Lifecycle");
    int updates = canvas->GetComponent<Probe>()->updates;
    h.Frames(2);
    EXPECT_EQ(canvas->GetComponent<Probe>()->updates, updates + 2);
}

// The scene keeps its behaviour list as the tree changes: after every addition and removal it
// holds the live behaviours in tree order (an element's before its children's, first child first),
// the same as a walk of the tree finds them, and a list taken earlier stays as it was.
TEST(Lifecycle, TheBehaviourListFollowsTheTreeInTreeOrder)
{
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    h.Frames(1);
    auto walked = [&] {
        std::vector<Behaviour*> out;
        for (size_t i = 0; i < h.scene().RootCount(); ++i)
            h.scene().GetRoot(i)->ForEachDescendant([&](Element& e) {
                for (auto& c : e.Components())
                    if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->IsAlive())
                        out.push_back(b);
            });
        return out;
    };
    auto listed = [&] {
        std::vector<Behaviour*> out;
        for (const auto& ref : h.scene().Behaviours())
            if (Behaviour* b = ref.Get())
                out.push_back(b);
        return out;
    };
    Element* canvas = h.scene().FindRoot("Canvas");
    const auto before = h.scene().Behaviours();
    const size_t count = before.size();
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Change> changes {
        {"a row under the first child", [&] { Content::Instantiate("Prefabs/Row", canvas->GetChild(0)); }},
        {"a behaviour on an element with children", [&] { canvas->FindChild("Panel")->AddComponent<Probe>()->tag = "second"; }},
        {"a row at the end", [&] { Content::Instantiate("Prefabs/Row", canvas); }},
        {"a tree built apart, then adopted", [&] {
             auto loose = std::make_shared<Element>("Loose");
             loose->AddComponent<Probe>()->tag = "loose";
             listed();
             canvas->GetChild(1)->AdoptChild(loose);
         }},
        {"a new root", [&] { h.scene().AddRoot(std::make_shared<Element>("Extra"))->AddComponent<Probe>()->tag = "extra"; }},
        {"the first row destroyed", [&] { Element::Destroy(canvas->GetChild(0)->GetChild(0)); }},
        {"the panel destroyed", [&] { Element::Destroy(canvas->FindChild("Panel")); }},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_EQ(listed(), walked()) << c.what;
        h.Frames(1);
        EXPECT_EQ(listed(), walked()) << c.what << ", a frame later";
    }
    EXPECT_EQ(before.size(), count) << "a list taken before the changes stays as it was";
}

// The story player on the real screens: the eleven scenes of the introduction from a first start,
// with their templates and pictures, the end that loads "Main", and the input rule (a new press or
// a touch that has just begun reads on once a frame; a held touch does not; Space and Enter do).
#include "support/Harness.h"

#include "lifestyle/Dating.h"
#include "lifestyle/Talk.h"
#include "platform/scene/Content.h"
#include "platform/scene/Image.h"
#include "platform/scene/Input.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

// The story element on the screen (the last child of Canvas whose name starts with "Story").
Element* StoryElement(Harness& h)
{
    Element* canvas = h.runtime->GetScene().FindRoot("Canvas");
    Element* found = nullptr;
    for (size_t i = 0; canvas && i < canvas->ChildCount(); ++i)
        if (canvas->GetChild(i)->Name().rfind("Story", 0) == 0)
            found = canvas->GetChild(i);
    return found;
}

int StoryCount(Harness& h)
{
    Element* canvas = h.runtime->GetScene().FindRoot("Canvas");
    int n = 0;
    for (size_t i = 0; canvas && i < canvas->ChildCount(); ++i)
        n += canvas->GetChild(i)->Name().rfind("Story", 0) == 0 ? 1 : 0;
    return n;
}

// A picture of the story element: its sprite, or "" when the element is hidden.
std::string Picture(Element* story, const char* child)
{
    Element* e = story->FindChild(child);
    return e && e->ActiveInHierarchy() ? e->GetComponent<Image>()->Sprite() : std::string();
}

std::string Line(Element* story) { return story->Find("Box/mText")->GetComponent<Text>()->GetText(); }

// A first start: the start screen's start button shows its own hidden "Story0", which plays the
// introduction.
void StartIntroduction(Harness& h)
{
    h.Open("Launcher");
    ASSERT_EQ(h.Press("OnStart"), "");
    ASSERT_EQ(h.Get("version"), 1);
}

// Puts a story of the given lines (one scene) over the game screen, with an end action.
Talk* StartStory(Harness& h, std::vector<std::string> lines, int* ended)
{
    h.Open();
    Element* story = Content::Instantiate("Prefabs/Story0", h.runtime->GetScene().FindRoot("Canvas"));
    Talk* talk = story->GetComponent<Talk>();
    StoryItem scene;
    scene.background = "changjing1";
    scene.peaple = "lihui10";
    scene.textList = std::move(lines);
    talk->mStoryItemList = std::make_shared<std::vector<StoryItem>>(std::vector<StoryItem>{scene});
    talk->mEndCallback = [ended] { ++*ended; };
    h.Frames(1);
    return talk;
}

// Runs one frame with these events in its input phase, as a backend hands them over.
void FrameWith(Harness& h, std::initializer_list<PointerEvent> pointers, std::initializer_list<Key> keys = {})
{
    for (const PointerEvent& e : pointers)
        h.runtime->QueuePointer(e);
    for (Key k : keys)
        h.runtime->QueueKey(k);
    h.Frames(1);
}

PointerEvent Finger(int64_t id, PointerPhase phase, Vec2 p) { return {PointerSource::Touch, id, phase, p}; }
PointerEvent Mouse(PointerPhase phase, Vec2 p) { return {PointerSource::Mouse, 0, phase, p}; }

struct IntroScene {
    const char* templateName;
    const char* background; // "" for none
    const char* peaple;
};

TEST(Introduction, AFirstStartPlaysElevenScenesInTheirTemplatesThenMain)
{
    const IntroScene kScenes[] = {
        {"Story0", "", "Sprites/xiaoke2"},       {"Story0", "Sprites/bg", "Sprites/xiaoke1"},
        {"Story0", "Sprites/投资", ""},          {"Story0", "Sprites/持有", ""},
        {"Story0", "Sprites/仓库1", ""},         {"Story1", "Sprites/行情", ""},
        {"Story1", "Sprites/下一年", ""},        {"Story1", "Sprites/排行", ""},
        {"Story0", "Sprites/年龄", ""},          {"Story0", "Sprites/现金", ""},
        {"Story0", "", "Sprites/xiaoke2"},
    };
    Harness h {Harness::Game(7)};
    std::vector<std::string> screens;
    StartIntroduction(h);
    h.runtime->onScreen = [&screens](const std::string& name) { screens.push_back(name); };
    auto intro = Talk::Introduction();
    ASSERT_EQ(intro.size(), 11u);
    for (size_t k = 0; k < intro.size(); ++k) {
        Element* story = StoryElement(h);
        ASSERT_NE(story, nullptr) << "scene " << k + 1;
        EXPECT_EQ(StoryCount(h), 1) << "one scene element at a time";
        EXPECT_EQ(story->Name(), kScenes[k].templateName) << "scene " << k + 1;
        EXPECT_EQ(h.runtime->GetScene().ScreenName(), "Launcher") << "scene " << k + 1;
        EXPECT_EQ(Picture(story, "mBackground"), kScenes[k].background) << "scene " << k + 1;
        EXPECT_EQ(Picture(story, "mPeaple"), kScenes[k].peaple) << "scene " << k + 1;
        ASSERT_EQ(intro[k].textList.size(), 1u);
        EXPECT_EQ(Line(story), intro[k].textList[0]) << "scene " << k + 1;
        EXPECT_TRUE(screens.empty()) << "before tap " << k + 1;
        h.ClearRecords();
        ASSERT_EQ(h.Run("tap 540 960"), "");
        // (The last tap is followed by the new life's own start sound.)
        ASSERT_FALSE(h.sounds.empty());
        EXPECT_EQ(h.sounds.front(), "ClickAudio") << "tap " << k + 1;
        EXPECT_EQ(h.sounds.size(), k + 1 < intro.size() ? 1u : 2u) << "tap " << k + 1;
    }
    EXPECT_EQ(screens, std::vector<std::string>{"Main"}) << "the eleventh tap loads the game screen";
    EXPECT_EQ(StoryCount(h), 0);
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "20") << "a new life";
    EXPECT_TRUE(h.errors.empty());
}

// Every picture a story names is in the content: the introduction's and those of every date.
TEST(Introduction, EveryPictureOfTheStoriesIsDrawn)
{
    std::vector<StoryItem> scenes = Talk::Introduction();
    for (int nv = 0; nv < Dating::NV_COUNT; ++nv)
        for (int activity = 0; activity < Dating::ACTIVITY_COUNT; ++activity)
            for (bool success : {true, false})
                for (StoryItem& scene : Dating::DateStory(nv, activity, success))
                    scenes.push_back(scene);
    for (const StoryItem& scene : scenes)
        for (const std::string& name : {scene.background, scene.peaple})
            if (!name.empty()) {
                EXPECT_FALSE(Content::SpriteFile("Sprites/" + name).empty()) << "Sprites/" << name;
            }
}

TEST(Introduction, TheFirstScenesLines)
{
    auto intro = Talk::Introduction();
    EXPECT_EQ(intro.front().textList[0], "总裁你好，我是您的实习秘书小可，我将帮助您完成您的投资计划，请让我给您介绍一下：");
    EXPECT_EQ(intro[5].textList[0], "这里可以显示当年货物的行情情况，根据获取行情更容易买低卖高哦，记得随时查看！");
    EXPECT_EQ(intro.back().textList[0], "好了，总裁，我的介绍就到此结束了，我会按照您的指示完成所有投资，让我们一起加油吧！");
}

TEST(Story, LinesOfASceneTakeATapEachAndTheEndActionRunsOnce)
{
    Harness h {Harness::Game(7)};
    int ended = 0;
    StartStory(h, {"first", "second", "third"}, &ended);
    std::vector<std::string> screens;
    h.runtime->onScreen = [&screens](const std::string& name) { screens.push_back(name); };
    EXPECT_EQ(Line(StoryElement(h)), "first");
    ASSERT_EQ(h.Run("tap 540 960"), "");
    EXPECT_EQ(Line(StoryElement(h)), "second");
    ASSERT_EQ(h.Run("tap 100 200"), "");
    EXPECT_EQ(Line(StoryElement(h)), "third");
    EXPECT_EQ(ended, 0);
    ASSERT_EQ(h.Run("tap 540 1800"), "");
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(StoryCount(h), 0);
    EXPECT_TRUE(screens.empty()) << "an end action replaces loading Main";
    ASSERT_EQ(h.Run("tap 540 960"), "");
    EXPECT_EQ(ended, 1);
    // The tap that read the story on pressed nothing behind it.
    EXPECT_TRUE(h.Visible("StartInfo"));
}

// The input rule, frame by frame: what counts as a new press and what does not.
TEST(StoryInput, ANewPressReadsOnOnceAFrameAndAHeldTouchNever)
{
    Harness h {Harness::Game(7)};
    int ended = 0;
    Talk* talk = StartStory(h, {"0", "1", "2", "3", "4", "5", "6", "7"}, &ended);
    Ref<Talk> ref(talk);
    auto index = [&] { return ref ? ref->curTextIndex : -1; };
    Vec2 p {0, 0};

    // A touch that begins reads on; held on in the next frames, it does not.
    FrameWith(h, {Finger(1, PointerPhase::Down, p)});
    EXPECT_EQ(index(), 1);
    h.Frames(3);
    EXPECT_EQ(index(), 1) << "a held touch";
    FrameWith(h, {Finger(1, PointerPhase::Move, {50, 50})});
    EXPECT_EQ(index(), 1) << "a moving touch";
    FrameWith(h, {Finger(1, PointerPhase::Up, p)});
    EXPECT_EQ(index(), 1);

    // A mouse press and a touch in the same frame read on once.
    h.ClearRecords();
    FrameWith(h, {Mouse(PointerPhase::Down, p), Finger(2, PointerPhase::Down, p)});
    EXPECT_EQ(index(), 2);
    EXPECT_EQ(h.sounds.size(), 1u);
    FrameWith(h, {Mouse(PointerPhase::Up, p)});
    EXPECT_EQ(index(), 2) << "letting go is no press";
    FrameWith(h, {Finger(2, PointerPhase::Up, p)});

    // A second finger that begins while the first is held is not the first touch.
    FrameWith(h, {Finger(3, PointerPhase::Down, p)});
    EXPECT_EQ(index(), 3);
    FrameWith(h, {Finger(4, PointerPhase::Down, p)});
    EXPECT_EQ(index(), 3) << "only the first touch counts";
    FrameWith(h, {Finger(3, PointerPhase::Up, p), Finger(4, PointerPhase::Cancel, p)});

    // Space and Enter read on, once a frame, also together; other keys do not.
    ASSERT_EQ(h.Run("key Space"), "");
    EXPECT_EQ(index(), 4);
    ASSERT_EQ(h.Run("key Enter"), "");
    EXPECT_EQ(index(), 5);
    ASSERT_EQ(h.Run("key Escape\nkey A"), "");
    EXPECT_EQ(index(), 5);
    FrameWith(h, {}, {Key::Space, Key::Enter});
    EXPECT_EQ(index(), 6);
    h.Frames(2);
    EXPECT_EQ(index(), 6) << "nothing new, nothing read";
    EXPECT_EQ(ended, 0);
}

// A quick click delivers its press and release in one frame: on the start button it opens the
// introduction, and the same click does not also read the first line on.
TEST(StoryInput, TheClickThatOpensTheIntroductionDoesNotReadItOn)
{
    Harness h {Harness::Game(7)};
    h.Open("Launcher");
    const Vec2 startButton {0, -250};
    FrameWith(h, {Mouse(PointerPhase::Down, startButton), Mouse(PointerPhase::Up, startButton)});
    ASSERT_TRUE(h.Visible("Canvas/Story0"));
    EXPECT_EQ(h.Label("Canvas/Story0/Box/mText"), "总裁你好，我是您的实习秘书小可，我将帮助您完成您的投资计划，请让我给您介绍一下：");
    h.Frames(2);
    EXPECT_EQ(h.ComponentAt<Talk>("Canvas/Story0").curTextIndex, 0);
    ASSERT_EQ(h.Run("tap 540 960"), "");
    EXPECT_EQ(h.Label("Canvas/Story0/Box/mText"), "这里是您操作的主界面，是您进行创业投资的主战场，下面我详细给您介绍下各个功能：")
        << "the next tap reads on to the second scene";
}

TEST(StoryInput, AnElementWithoutATextLabelNeverReadsOn)
{
    Harness h {Harness::Game(7)};
    int ended = 0;
    Talk* talk = StartStory(h, {"only"}, &ended);
    talk->mText = nullptr;
    h.ClearRecords();
    ASSERT_EQ(h.Run("tap 540 960\ntap 540 960\nkey Enter"), "");
    EXPECT_TRUE(h.sounds.empty());
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(StoryCount(h), 1);
}

} // namespace

// The player's sound switch: the speaker button of the start and game screens, and the key M. With
// the sound off the game plays nothing aloud, while the transcript still lists every sound the game
// played; the choice is kept in the settings store for later screens and starts.
#include "support/Harness.h"

#include "model/SettingsKeys.h"
#include "platform/scene/Image.h"
#include "trading/SoundButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

std::string Speaker(Harness& h, const std::string& button)
{
    return h.Find(button + "/Icon")->GetComponent<Image>()->Sprite();
}

const std::vector<std::string> kClick = {"ClickAudio"};

TEST(SoundSwitch, TheSpeakerButtonSilencesTheGameAndTheChoiceHoldsOnLaterScreensAndStarts)
{
    Harness h {Harness::Game(7)};
    h.StartLife();
    EXPECT_TRUE(h.runtime->SoundOn());
    EXPECT_EQ(Speaker(h, "TopBar/SoundButton"), SoundButton::ON_SPRITE);

    h.ClearRecords();
    ASSERT_EQ(h.Press("toggleSound"), "");
    EXPECT_TRUE(h.sounds.empty()) << "switching off makes no sound";
    EXPECT_FALSE(h.runtime->SoundOn());
    EXPECT_EQ(h.Get(SettingsKeys::JINGYIN_FLAG), 1);
    EXPECT_EQ(Speaker(h, "TopBar/SoundButton"), SoundButton::OFF_SPRITE);

    // The menu's tab clicks: in the transcript, not in the speaker.
    const int plays = h.Headless().Plays();
    ASSERT_EQ(h.Press("xiaofeiOpen"), "");
    ASSERT_EQ(h.Press("biaoqianClick", 1), "");
    EXPECT_EQ(h.sounds, kClick);
    EXPECT_EQ(h.Headless().Plays(), plays);
    ASSERT_EQ(h.Press("MainMenu.xiaofeiClose"), "");

    // The start screen shows the choice and keeps it.
    h.Reload("Launcher");
    EXPECT_EQ(Speaker(h, "StartView/SoundButton"), SoundButton::OFF_SPRITE);
    EXPECT_FALSE(h.runtime->SoundOn());
    h.ClearRecords();
    ASSERT_EQ(h.Press("toggleSound"), "");
    EXPECT_EQ(h.sounds, kClick) << "the sound back on clicks";
    EXPECT_EQ(h.Headless().Plays(), plays + 1) << "and is heard";
    EXPECT_EQ(h.Get(SettingsKeys::JINGYIN_FLAG), 0);
    EXPECT_EQ(Speaker(h, "StartView/SoundButton"), SoundButton::ON_SPRITE);

    // A later start reads the stored choice before anything on its first screen plays.
    Harness later {Harness::Game(7)};
    later.Set(SettingsKeys::JINGYIN_FLAG, 1);
    later.Open("Main"); // its first year's start text clicks
    EXPECT_EQ(later.sounds, kClick);
    EXPECT_EQ(later.Headless().Plays(), 0);
    EXPECT_EQ(Speaker(later, "TopBar/SoundButton"), SoundButton::OFF_SPRITE);
}

TEST(SoundSwitch, TheKeyMPressesTheSpeakerButtonAsATapWouldAndNotBehindADialog)
{
    Harness::Options options = Harness::Game(7);
    options.keys = {{"Space", "nextYear"}, {"M", "toggleSound"}};
    Harness h {options};
    h.StartLife();
    ASSERT_EQ(h.Run("key M"), "");
    EXPECT_FALSE(h.runtime->SoundOn());
    ASSERT_EQ(h.Run("key m"), "");
    EXPECT_TRUE(h.runtime->SoundOn());

    // The consumption menu covers the top bar: M reaches nothing.
    ASSERT_EQ(h.Press("xiaofeiOpen"), "");
    ASSERT_EQ(h.Run("key M"), "");
    EXPECT_TRUE(h.runtime->SoundOn());
    EXPECT_EQ(h.Get(SettingsKeys::JINGYIN_FLAG), 0);
    ASSERT_EQ(h.Run("key Escape\nkey M"), "");
    EXPECT_FALSE(h.runtime->SoundOn()) << "once the menu is closed";
}

} // namespace

// The tips dialog and the interface sounds, on small fixture screens.
#include "support/Harness.h"

#include "platform/scene/Text.h"
#include "support/LogCapture.h"

#include "platform/scene/AudioSource.h"
#include "platform/scene/Scene.h"
#include "trading/DialogUtils.h"
#include "trading/Utils.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// Expects the box to have a child named Content that carries a Text.
Text* ContentOf(Element* dialog) { return dialog->FindChild("Content")->GetComponent<Text>(); }

} // namespace

// The fixture's Canvas has two boxes as its first children. Both messages must go to the second
// one; the first stays hidden and empty.
TEST(TipsDialog, SecondMessageReplacesTheFirstAndTheLastDialogInfoWins)
{
    Harness h;
    h.runtime->StartScreen("Dialogs");
    h.Frames(1);
    DialogUtils::showTipsDialog("first");
    DialogUtils::showTipsDialog("second\nline");
    Element* canvas = h.scene().FindRoot("Canvas");
    Element* firstBox = canvas->GetChild(0);
    Element* lastBox = canvas->GetChild(1);
    EXPECT_FALSE(firstBox->ActiveSelf());
    EXPECT_TRUE(lastBox->ActiveSelf());
    EXPECT_EQ(ContentOf(lastBox)->GetText(), "second\nline");
    EXPECT_EQ(ContentOf(firstBox)->GetText(), "");
}

TEST(TipsDialog, CacheGoesStaleWithItsScreenAndTheNextScreenIsSearchedAfresh)
{
    Harness h;
    h.runtime->StartScreen("Dialogs");
    DialogUtils::showTipsDialog("on the first screen");
    // Without a filled cache here, finding it empty after the screen change would prove nothing.
    ASSERT_TRUE(*DialogUtils::dialogInfo);

    // A screen without a dialog: nothing happens, nothing is reported, and the next call searches again.
    h.scene().LoadScreen("Plain");
    h.Frames(1);
    EXPECT_FALSE(*DialogUtils::dialogInfo) << "the old screen's box went away with it";
    DialogUtils::showTipsDialog("dropped");
    EXPECT_FALSE(*DialogUtils::dialogInfo);

    h.scene().LoadScreen("Dialogs");
    h.Frames(1);
    DialogUtils::showTipsDialog("on the new screen");
    Element* box = h.scene().FindRoot("Canvas")->GetChild(1);
    // Compares the element itself, so a handle to some other box fails even if the text is right.
    EXPECT_EQ(DialogUtils::dialogInfo->Get(), box);
    EXPECT_TRUE(box->ActiveSelf());
    EXPECT_EQ(ContentOf(box)->GetText(), "on the new screen");
}

TEST(InterfaceSounds, AReplayRestartsTheSoundInsteadOfOverlapping)
{
    LogCapture log;
    Harness h;
    h.runtime->StartScreen("Dialogs");
    h.Frames(1);
    Utils::PlayClickAudio();
    h.Frames(2);
    Utils::PlayClickAudio();
    auto voices = h.Headless().ActiveVoices();
    ASSERT_EQ(voices.size(), 1u) << "one voice per source";
    EXPECT_EQ(voices[0].source->GetElement()->Name(), "ClickAudio");
    // One frame, then two more, at 60 a second put the second click at 3/60 s. A voice left over
    // from the first click would say 1/60.
    EXPECT_NEAR(voices[0].startedAt, 3.0 / 60, 1e-9) << "the second play started it again";
    // Plays counts starts, not sounding voices: two here, though one voice is active.
    EXPECT_EQ(h.Headless().Plays(), 2);

    Utils::PlayCloseAudio();
    EXPECT_EQ(h.Headless().ActiveVoices().size(), 2u) << "the two sounds are separate sources";
    // Sixty frames are one second, longer than either clip.
    h.Frames(60);
    EXPECT_TRUE(h.Headless().ActiveVoices().empty()) << "a short clip ends by itself";
}

// With no sources on the screen, both calls must simply return without starting a play.
TEST(InterfaceSounds, AScreenWithoutSourcesStaysSilent)
{
    Harness h;
    h.runtime->StartScreen("Plain");
    Utils::PlayClickAudio();
    Utils::PlayCloseAudio();
    EXPECT_EQ(h.Headless().Plays(), 0);
}

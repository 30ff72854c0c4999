// The automation script: its commands, its transcript and its errors, in-process over fixtures.
#include "support/Harness.h"

#include "platform/scene/Content.h"
#include "support/Probe.h"

#include "platform/automation/ScriptRunner.h"
#include "platform/services/Clock.h"
#include "platform/services/Settings.h"
#include "platform/automation/Transcript.h"

#include <gtest/gtest.h>
#include <sstream>

using namespace velto;
using namespace velto::test;

namespace {

// The result of one script run. `code` is what RunText returned: 0 when the script ran to its end,
// 1 when a command failed. `out` and `err` are copies of the two streams as text, so a test can
// search them after the runtime that wrote them is gone.
struct ScriptRun {
    int code;
    std::string out, err;
};

// Builds a new Harness on every call, so each script meets a freshly started screen. The
// transcript and the runner share `out`, which puts what the game does and what the commands print
// into one text in order. The transcript is attached before StartScreen so that the start itself
// can be recorded; a test below looks for `screen Lifecycle`.
ScriptRun RunScript(const std::string& screen, const std::string& script)
{
    Harness h;
    std::ostringstream out, err;
    Transcript transcript(*h.runtime, out);
    h.runtime->StartScreen(screen);
    h.Frames(1);
    ScriptRunner runner(*h.runtime, out, err);
    // The second argument is only a name for messages: it becomes the prefix in `test.script:2:
    // ...`, which the failure tests match.
    int code = runner.RunText(script, "test.script");
    return {code, out.str(), err.str()};
}

} // namespace

// The two waits bracket the routine's delay: after 1 second the label still shows the click's
// text, and after 0.5 more it has changed, so the routine ends between 1 and 1.5 seconds of game
// time. `expect` takes the rest of its line as the text, which is why `clicked 1` needs no quotes,
// and `Label` finds the same element as `Canvas/Label`.
TEST(Script, PressWaitAndExpectDriveTheBoundHandlers)
{
    ScriptRun r = RunScript("Lifecycle",
        "# a comment\n"
        "press Click 1\n"
        "expect Canvas/Label clicked 1\n"
        "press StartWait\n"
        "wait 1\n"
        "expect Label clicked 1\n"
        "wait 0.5\n"
        "expect Label waited\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("screen Lifecycle\n"), std::string::npos);
    // Both lines are searched for as one string, so the sound must follow the handler's own line
    // directly, with nothing between them.
    EXPECT_NE(r.out.find("[canvas] Click 1\nsound ClickAudio\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[canvas] routine resumed\n"), std::string::npos);
}

TEST(Script, FailuresNameTheLineAndStopTheScript)
{
    // `what` only labels a failed case. `message` need not be the whole error: it is searched for
    // as a part of `err`, so many cases stop at the start of a usage text.
    struct Case {
        const char* what;
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        {"a text that differs", "frames 1\nexpect Label nope\n", "test.script:2: 'Canvas/Label' shows \"ready\", expected \"nope\""},
        {"no such handler", "press Nothing\n", "test.script:1: no visible button is bound to Nothing"},
        {"a handler on a hidden panel", "press SelfDestruct\n", "test.script:1: no visible button is bound to SelfDestruct"},
        {"no such element", "click Canvas/Nowhere\n", "test.script:1: no element 'Canvas/Nowhere'"},
        {"an element without a label", "expect Panel/Close x\n", "test.script:1: 'Canvas/Panel/Close' has no text label"},
        {"an unknown command", "jump 3\n", "test.script:1: unknown command 'jump'"},
        {"a word for a number", "frames many\n", "test.script:1: usage: frames N"},
        {"a value beyond int32", "\n\nsetting score 3000000000\n", "test.script:3: usage: setting KEY VALUE"},
        // No command may ask for more than a day of virtual time, or for numbers it cannot use.
        {"a wait of 1e300 seconds", "wait 1e300\n", "test.script:1: usage: wait S (seconds, from 0 to a day)"},
        {"a wait of inf", "wait inf\n", "test.script:1: usage: wait S"},
        {"a wait just over a day", "wait 86400.5\n", "test.script:1: usage: wait S"},
        {"frames for years", "frames 999999999\n", "test.script:1: usage: frames N"},
        {"negative frames", "frames -1\n", "test.script:1: usage: frames N"},
        {"the wall clock moved by years", "clock -1e12\n", "test.script:1: usage: clock S"},
        {"a slider beyond its end", "slide Slide 2\n", "test.script:1: usage: slide HANDLER VALUE (a number from 0 to 1)"},
        {"a tap far off the canvas", "tap 1e30 5\n", "test.script:1: usage: tap X Y"},
        // Words a command does not take are an error, not ignored.
        {"an extra word after frames", "frames 1 0.5 2\n", "test.script:1: usage: frames N"},
        {"frames of a length that is no number", "frames 1 long\n", "test.script:1: usage: frames N [S]"},
        {"frames longer than a day in all", "frames 10 9000\n", "test.script:1: usage: frames N [S]"},
        {"an extra word after press", "press Click 1 now\n", "test.script:1: usage: press HANDLER [ARG]"},
        {"a word after dump that is not rects", "dump all\n", "test.script:1: usage: dump [rects]"},
        {"two words after dump", "dump rects all\n", "test.script:1: usage: dump [rects]"},
        {"an extra word after pause", "pause now\n", "test.script:1: usage: pause"},
        {"a missing word", "tap 5\n", "test.script:1: usage: tap X Y"},
        // A recorded session's own commands.
        {"start once the game runs", "start Lifecycle 1\n", "test.script:1: start comes first"},
        {"an event of no kind", "event jump\n", "test.script:1: usage: event pointer PHASE X Y"},
        {"a pointer phase that is none", "event pointer press 5 5\n", "test.script:1: usage: event pointer PHASE X Y"},
        {"a finger that is no number", "event touch one down 5 5\n", "test.script:1: usage: event pointer PHASE X Y"},
        {"a key that is none", "event key Hyper\n", "test.script:1: no key is named 'Hyper'"},
        {"an answer that is not JSON", "answer nope\n", "test.script:1: usage: answer {"},
        {"an answer without its status", "answer {\"url\": \"https://x/\"}\n", "test.script:1: usage: answer {"},
        {"an answer's bytes that are not hexadecimal", "answer {\"url\": \"https://x/\", \"status\": 200, \"bodyHex\": \"zz\"}\n",
            "test.script:1: answer: bodyHex holds something"},
    };
    for (auto& c : cases) {
        // A new run for each case keeps one script's effects, such as frames already run, out of
        // the next.
        ScriptRun r = RunScript("Lifecycle", c.script);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << " gave: " << r.err;
    }
}

// The line ending in `ready\r\n` also covers files with carriage-return line ends: the trailing
// blank must not become part of the text that `expect` compares.
TEST(Script, EveryBlankCharacterSeparatesWords)
{
    // A line of blanks other than spaces and tabs is a blank line, and a vertical tab, form feed or
    // carriage return between words separates them for the command and for expect's text alike.
    ScriptRun r = RunScript("Lifecycle",
        "\v\n"
        "\f \r\r\n"
        "frames\f1\n"
        "expect\vCanvas/Label\vready\r\n"
        "press\rClick\r1\n"
        "expect Canvas/Label\fclicked 1\n");
    EXPECT_EQ(r.code, 0) << r.err;
}

// A day is the bound: exactly a day is accepted, a moment more is refused. (The clock command shows
// the acceptance without running the five million frames a day-long wait would.)
TEST(Script, ADayIsTheMostACommandMayAskFor)
{
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    std::ostringstream out, err;
    ScriptRunner runner(*h.runtime, out, err);
    const double before = Clock::WallNow();
    ASSERT_EQ(runner.RunText("clock 86400\n", "s"), 0) << err.str();
    // The tolerance of a microsecond means that nothing but the command may move this clock
    // between the two readings.
    EXPECT_NEAR(Clock::WallNow() - before, 86400.0, 1e-6);
    EXPECT_EQ(runner.RunText("wait 86400.01\n", "s"), 1);
    // A day at 60 frames a second is 86400 x 60 = 5184000 frames, so this count is one frame too
    // many.
    EXPECT_EQ(runner.RunText("frames 5184001\n", "s"), 1);
    EXPECT_EQ(runner.RunText("clock 86400.01\n", "s"), 1);
}

// On this screen `Click` is bound to Canvas/Behind with the argument 1 and to Canvas/Panel/Ok with
// 10. Without an argument both match, and the error lists their paths instead of picking one. The
// argument 10 leaves only Ok. A handler may be written alone or with its component, as in
// `Probe.Click`.
TEST(Script, PressNeedsExactlyOneButtonAndTheArgumentDisambiguates)
{
    ScriptRun ambiguous = RunScript("Veil", "press Click\n");
    EXPECT_EQ(ambiguous.code, 1);
    EXPECT_NE(ambiguous.err.find("more than one visible button is bound to Click: Canvas/Behind Canvas/Panel/Ok"),
        std::string::npos)
        << ambiguous.err;
    ScriptRun qualified = RunScript("Veil", "press Probe.Click 10\n");
    EXPECT_EQ(qualified.code, 0) << qualified.err;
    EXPECT_NE(qualified.out.find("[veil] Click 10"), std::string::npos);
}

// A press, a click and a slide are taps and drags at the control's centre: what a tap there would
// not reach they refuse, naming why, and nothing is pressed.
TEST(Script, PressesReachOnlyWhatATapWould)
{
    struct Case {
        const char* what;
        const char* script;
        const char* message;
    };
    // The arguments 1 and 3 each single out one button, so these presses get past the check for
    // ambiguity and fail on whether a tap could reach the control. `Return` is refused because the
    // script's own name for that key is `Enter`, and a two-word name fails earlier, on the number
    // of words.
    const Case cases[] = {
        {"a button under the veil", "press Probe.Click 1\n", "test.script:1: 'Canvas/Panel' covers 'Canvas/Behind': a tap there would not reach it"},
        {"a click under the veil", "click Behind\n", "test.script:1: 'Canvas/Panel' covers 'Canvas/Behind': a tap there would not reach it"},
        {"a button off the screen", "press Probe.Click 3\n", "test.script:1: 'Canvas/Away' lies outside the screen: a tap cannot reach it"},
        {"SDL's name of a key", "key Return\n", "test.script:1: no key is named 'Return' (the keys: Space, Enter, Escape, Back,"},
        {"a key of two words", "key Keypad Enter\n", "test.script:1: usage: key NAME"},
    };
    for (auto& c : cases) {
        ScriptRun r = RunScript("Veil", c.script);
        EXPECT_EQ(r.code, 1) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << " gave: " << r.err;
        // The error alone would not prove the refusal: a press that reported it and still called
        // the handler would leave this line in the transcript.
        EXPECT_EQ(r.out.find("[veil] Click"), std::string::npos) << c.what << ": nothing is pressed";
    }
}

TEST(Script, TapsGoToTheTopmostElementAndAVeilTakesTheInputBehindIt)
{
    // The centre lies on the veil, which covers the button behind it; the panel's own button works.
    ScriptRun r = RunScript("Veil", "tap 540 960\ntap 540 1360\n");
    // A tap that lands on the veil is no error, unlike a `press` or `click` aimed at the covered
    // button, which fails.
    EXPECT_EQ(r.code, 0) << r.err;
    // The newline in the search matters: without it `Click 1` would also match the `Click 10` that
    // the second tap produces.
    EXPECT_EQ(r.out.find("[veil] Click 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[veil] Click 10\n"), std::string::npos) << r.out;
}

TEST(Script, SlidersAndClicksAndSettings)
{
    Harness h;
    std::ostringstream out, err;
    h.runtime->StartScreen("Veil");
    h.Frames(1);
    ScriptRunner runner(*h.runtime, out, err);
    ASSERT_EQ(runner.RunText("slide Slide 0.25\nclick Panel/Ok\nsetting zhuanshiNum 55\n", "s"), 0) << err.str();
    auto* probe = h.scene().FindRoot("Canvas")->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(probe->slid, 0.25f);
    // One click gives 10, the argument bound to Panel/Ok, so this field does not count the clicks.
    EXPECT_EQ(probe->clicks, 10);
    EXPECT_EQ(Settings::GetInt("zhuanshiNum"), 55);
}

// Rects are left, top, width and height in canvas pixels, measured from the top left corner. The
// 400 x 160 Go button is centred on the 1080 x 1920 canvas, so it starts at 540 - 200 = 340 and
// 960 - 80 = 880.
TEST(Script, DumpListsTheVisibleTreeWithTextsAndSpritesAndWithRectsWhereEachElementLies)
{
    // The label's centre is 600 above the canvas centre: its top is 960 - 600 - 50 pixels down.
    ScriptRun r = RunScript("Lifecycle", "press Click 1\ndump\ndump rects\n");
    ASSERT_EQ(r.code, 0) << r.err;
    // The search string runs from the end of the plain dump into the start of the one with rects,
    // so it also fixes the order of the elements and that ClickAudio is the plain dump's last
    // line.
    EXPECT_NE(r.out.find("Canvas\n"
                         "Canvas/Label\ttext=clicked 1\n"
                         "Canvas/Go\tpress=Probe.Click 1\n"
                         "Canvas/Wait\tpress=Probe.StartWait\n"
                         "Canvas/Show\tpress=Probe.ShowPanel\n"
                         "Canvas/ClickAudio\n"
                         "Canvas\trect=0,0,1080,1920\n"
                         "Canvas/Label\ttext=clicked 1\trect=140,310,800,100\n"
                         "Canvas/Go\tpress=Probe.Click 1\trect=340,880,400,160\n"
                         "Canvas/Wait\tpress=Probe.StartWait\trect=340,1080,400,160\n"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Canvas/Panel"), std::string::npos) << "hidden elements are not listed";
}

TEST(Script, PathsPickSameNamedSiblingsByIndex)
{
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    Element* canvas = h.scene().FindRoot("Canvas");
    // All three instances keep the prefab's name `Row`, so only an index can tell them apart; the
    // text records the order in which they were made.
    for (int i = 0; i < 3; ++i)
        Content::Instantiate("Prefabs/Row", canvas)->Find("Name")->GetComponent<Text>()->SetText("row " + std::to_string(i));
    std::string error;
    // Indices count from 0, so `Row[1]` is the second row. The path may leave out the root, while
    // Path() below returns it in full, with the index only on the repeated name.
    Element* second = ScriptRunner::FindByPath(h.scene(), "Row[1]/Name", error);
    ASSERT_NE(second, nullptr) << error;
    EXPECT_EQ(second->GetComponent<Text>()->GetText(), "row 1");
    EXPECT_EQ(second->Path(), "Canvas/Row[1]/Name");
    // A repeated name without an index is refused with an error. Taking the first match would let
    // a script act on the wrong row unnoticed.
    EXPECT_EQ(ScriptRunner::FindByPath(h.scene(), "Row/Name", error), nullptr);
    EXPECT_NE(error.find("ambiguous"), std::string::npos);
}

TEST(Script, DumpTakesTimeInProportionToTheTreeHoweverManySiblings)
{
    // 50,000 siblings, most of them sharing one name: each line names its element as a path finds
    // it, and the dump is over in a moment. (Walking every sibling again for each line took 11 s;
    // the bound only catches that.)
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    Element* canvas = h.scene().FindRoot("Canvas");
    constexpr int ROWS = 50000;
    // Every thousandth child (999, 1999, up to 49999) gets a name of its own. That makes 50 others
    // and leaves 49950 rows, numbered 0 to 49949.
    for (int i = 0; i < ROWS; ++i)
        canvas->CreateChild(i % 1000 == 999 ? "Other" + std::to_string(i) : "Row");
    // Only the dump is timed, not the building of the tree, and the steady clock is not disturbed
    // by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    const std::string dump = ScriptRunner::Dump(h.scene());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("[ figures  ] a dump of %d siblings: %.3f s\n", ROWS, seconds);
    EXPECT_LT(seconds, 5);
    // The newlines on both sides make each search match a whole line. `Other999` is listed without
    // an index because no sibling shares its name.
    EXPECT_NE(dump.find("\nCanvas/Row[0]\n"), std::string::npos);
    EXPECT_NE(dump.find("\nCanvas/Other999\n"), std::string::npos);
    EXPECT_NE(dump.find("\nCanvas/Row[49949]\n"), std::string::npos) << "50,000 less the 50 others";
    EXPECT_EQ(dump.find("Canvas/Row[49950]"), std::string::npos);
}

// Dialogs as tall as what they hold: the content declares a card, its rows and what is pinned to
// it, and the layout gives back the room of what is hidden or short, within a minimum and a
// maximum, in the frame that changed it. (A stack the file gets wrong: ContentBindingTest.)
#include "support/Harness.h"
#include "support/CaseName.h"

#include "platform/scene/Stack.h"
#include "platform/scene/Text.h"
#include "platform/scene/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace velto::test {
namespace {

// The fixture dialog (tests/fixtures/content/scenes/Stack.json): a card 800 wide centred at y 100,
// rows Title (80), Message (a label that wraps, up to 600), Ok (122) beside Cancel (160), Extra
// (200); Close pinned 40 below the card's top; maxHeight 1100.
constexpr float kCentre = 100, kTitle = 80, kRow = 160, kExtra = 200, kMessageMost = 600, kMax = 1100;
constexpr float P = Stack::PADDING, G = Stack::GAP;
const float kLine = TextLayout::RoomyLineHeight(48);

Rect At(Harness& h, const char* name) { return h.Find(std::string("Dialog/") + name)->WorldRect(); }
float Top(Rect r) { return r.y + r.h / 2; }
float Bottom(Rect r) { return r.y - r.h / 2; }

// More lines than the message's box holds.
std::string Longest()
{
    std::string text(40, '\n');
    text.append("末");
    return text;
}

struct StackCase {
    const char* label;
    std::string message;
    std::vector<const char*> hidden;
    float messageHeight; // the room the message takes (0: none, no gap either)
    float rowHeight;     // of the Ok/Cancel row (0: none, no gap either)
    bool extra;
};

const StackCase kCases[] = {
    {"one line", "一行字", {}, kLine, kRow, true},
    {"three lines by line breaks", "一\n二\n三", {}, 3 * kLine, kRow, true},
    // Twenty characters are two lines at 700 wide in any face the game is drawn with.
    {"a line that wraps", "二十个字二十个字二十个字二十个字二十个字", {}, 2 * kLine, kRow, true},
    {"more lines than the label holds", Longest(), {}, kMessageMost, kRow, true},
    {"an empty label takes no room", "", {}, 0, kRow, true},
    {"a hidden block gives its room back", "一行字", {"Extra"}, kLine, kRow, false},
    {"a row is as tall as its tallest shown member", "一行字", {"Cancel"}, kLine, 122, true},
    {"a row with nothing shown takes no room", "一行字", {"Ok", "Cancel"}, kLine, 0, true},
};

void PrintTo(const StackCase& c, std::ostream* os) { *os << c.label; }

class StackLayout : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackLayout, TheCardIsAsTallAsItsRowsAndTheyFollowEachOther)
{
    const StackCase& c = GetParam();
    Harness h;
    h.Open("Stack");
    h.ComponentAt<Text>("Dialog/Message").SetText(c.message);
    for (const char* name : c.hidden)
        h.Find(std::string("Dialog/") + name)->SetActive(false);
    h.Frames(1);

    float content = kTitle + c.messageHeight + c.rowHeight + (c.extra ? kExtra : 0);
    int rows = 1 + (c.messageHeight > 0) + (c.rowHeight > 0) + c.extra;
    const float needed = content + G * static_cast<float>(rows - 1) + 2 * P;
    const Rect card = At(h, "Card");
    EXPECT_FLOAT_EQ(card.h, std::clamp(needed, Stack::MIN_HEIGHT, kMax)) << c.label;
    EXPECT_FLOAT_EQ(card.y, kCentre) << "the card keeps its centre";
    EXPECT_FLOAT_EQ(card.w, 800) << "and its width";

    // From the top down, each row a gap below the one before, each member at its own x.
    const Rect title = At(h, "Title");
    EXPECT_FLOAT_EQ(Top(title), Top(card) - P - std::max(0.0f, (card.h - needed) / 2)) << c.label;
    EXPECT_FLOAT_EQ(title.x, 0);
    float below = Bottom(title);
    if (c.messageHeight > 0) {
        const Rect message = At(h, "Message");
        EXPECT_FLOAT_EQ(message.h, c.messageHeight) << c.label << ": the label is given the room it takes";
        EXPECT_FLOAT_EQ(Top(message), below - G) << c.label;
        below = Bottom(message);
    }
    if (c.rowHeight > 0) {
        const float line = below - G - c.rowHeight / 2;
        for (const char* name : {"Ok", "Cancel"}) {
            if (h.Visible(std::string("Dialog/") + name)) {
                EXPECT_FLOAT_EQ(At(h, name).y, line) << c.label << ": " << name << " on the row's line";
            }
        }
        EXPECT_FLOAT_EQ(At(h, "Ok").x, -180);
        EXPECT_FLOAT_EQ(At(h, "Cancel").x, 180);
        below = line - c.rowHeight / 2;
    }
    if (c.extra) {
        EXPECT_FLOAT_EQ(Top(At(h, "Extra")), below - G) << c.label;
    }
    EXPECT_FLOAT_EQ(Top(At(h, "Close")), Top(card) - 40 + 110 / 2.0f) << c.label << ": pinned to the card's top edge";
}

INSTANTIATE_TEST_SUITE_P(Fixture, StackLayout, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<StackCase>& p) { return CaseName(p.param.label); });

TEST(StackLayout, AShortCardKeepsItsMinimumWithItsRowsCentredAndATallOneItsMaximum)
{
    Harness h;
    h.Open("Stack");
    for (const char* name : {"Ok", "Cancel", "Extra"})
        h.Find(std::string("Dialog/") + name)->SetActive(false);
    h.ComponentAt<Text>("Dialog/Message").SetText("");
    h.Frames(1);
    Rect card = At(h, "Card");
    EXPECT_FLOAT_EQ(card.h, Stack::MIN_HEIGHT);
    EXPECT_FLOAT_EQ(At(h, "Title").y, kCentre) << "the one row in the middle of the card";

    // Everything back, and the longest message: the card stops at its maximum, the rows keep
    // their order from its top.
    for (const char* name : {"Ok", "Cancel", "Extra"})
        h.Find(std::string("Dialog/") + name)->SetActive(true);
    h.ComponentAt<Text>("Dialog/Message").SetText(Longest());
    h.Frames(1);
    card = At(h, "Card");
    EXPECT_FLOAT_EQ(card.h, kMax);
    EXPECT_FLOAT_EQ(Top(At(h, "Title")), Top(card) - P);
}

TEST(StackLayout, ADialogIsLaidOutInTheFrameThatChangedItAndTapsFindItsButtonsThere)
{
    Harness h;
    h.Open("Stack");
    Element* dialog = h.Find("Dialog");
    dialog->SetActive(false);
    h.Frames(1);
    // Shown with a message of three lines in one frame: that frame lays it out, so a tap at where
    // Ok now is (canvas pixels from the top left) presses it in the next.
    h.ComponentAt<Text>("Dialog/Message").SetText("一\n二\n三");
    dialog->SetActive(true);
    h.Frames(1);
    const Rect ok = At(h, "Ok");
    const float expected = Top(At(h, "Card")) - P - kTitle - G - 3 * kLine - G - kRow / 2;
    EXPECT_FLOAT_EQ(ok.y, expected);
    h.ClearRecords();
    ASSERT_EQ(h.Run("tap " + std::to_string(static_cast<int>(std::lround(540 + ok.x))) + " " +
                  std::to_string(static_cast<int>(std::lround(960 - ok.y)))),
        "");
    EXPECT_EQ(h.LogWith("[stack] Click 1").size(), 1u);
}

} // namespace
} // namespace velto::test

// While a trading dialog is open only the dialog takes input: its veil covers the whole screen and
// takes the taps behind it, the key that cancels finds the dialog's Cancel, the key that confirms
// its OK, and the next-year key finds nothing to press.
#include "TradingSupport.h"

#include "model/Boss.h"
#include "platform/automation/ButtonLookup.h"
#include "platform/scene/Button.h"
#include "platform/scene/Geometry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

using namespace velto;
using namespace velto::test;

namespace {

struct Opener {
    const char* dialog;
    const char* path; // where the dialog opens
    const char* script;
};

std::ostream& operator<<(std::ostream& os, const Opener& o) { return os << o.dialog; }

const Opener kOpeners[] = {
    {"BuyDialog", "Canvas/BuyDialog", "click TouZiListItem[3]"},
    {"SellDialog", "Canvas/SellDialog", "press SwitchToTab 1\nclick StoreListItem[0]"},
    {"BuyStoreDialog", "Canvas/BuyStoreDialog", "press BuyStoreCapacity"},
    {"NumberPickDialog", "Canvas/Pages/mTabPage[2]/StockList/NumberPickDialog", "press SwitchToTab 2\nclick StockListItem[0]/BuyButton"},
};

std::string TapAt(GameHarness& h, std::string_view path)
{
    Rect r = h.Find(path)->WorldRect();
    Vec2 p = PixelsFromCanvas({r.x, r.y});
    return "tap " + std::to_string(p.x) + " " + std::to_string(p.y);
}

Element* KeyTarget(GameHarness& h, std::string_view handler)
{
    Button* b = ButtonLookup::TopmostBoundTo(*h.runtime, [&](std::string_view name) { return name == handler; });
    return b ? b->GetElement() : nullptr;
}

using DialogInput = TradingFixture<::testing::TestWithParam<Opener>>;

TEST_P(DialogInput, OnlyTheDialogTakesTapsAndKeys)
{
    const Opener& o = GetParam();
    OpenTradingScreen(h);
    Hold(5, 100, 4);
    Boss::Instance().mMoney = 1000000;
    ASSERT_EQ(h.Run(o.script), "");
    Element* dialog = h.Find(o.path);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->WorldRect(), (Rect {0, 0, CANVAS_WIDTH, CANVAS_HEIGHT})) << "the veil covers the screen";

    // Taps behind the veil reach nothing: not the next-year button, not a row, not a tab.
    for (const char* behind : {"NextYearButton", "Tabs/mTabBtn[0]", "ExpandButton"}) {
        ASSERT_EQ(h.Run(TapAt(h, behind)), "");
        EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "20") << behind;
        EXPECT_TRUE(dialog->IsAlive() && dialog->ActiveInHierarchy()) << behind;
    }
    EXPECT_EQ(KeyTarget(h, "nextYear"), nullptr) << "the next-year key presses nothing behind a dialog";
    EXPECT_EQ(KeyTarget(h, "OnOk"), dialog->Find("Card/Ok"));
    Button* cancel = ButtonLookup::TopmostCancel(*h.runtime);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->GetElement(), dialog->Find("Card/Cancel"));

    // The dialog's own controls take taps, and the cancel key closes it.
    const std::string count = std::string(o.dialog) + "/Card/Count/mText";
    const int before = std::stoi(h.Label(count));
    ASSERT_EQ(h.Run(TapAt(h, std::string(o.dialog) + "/Card/Count/Plus")), "");
    EXPECT_EQ(std::stoi(h.Label(count)), before + 1);
    h.runtime->PressButton(*cancel);
    h.Frames(1);
    EXPECT_EQ(OpenDialog(h, o.dialog), nullptr);
    EXPECT_NE(KeyTarget(h, "nextYear"), nullptr) << "once it is closed the screen takes keys again";
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogInput, ::testing::ValuesIn(kOpeners));

} // namespace

// While a trading dialog is open only the dialog takes input: its veil covers the whole screen and
// takes the taps behind it, Escape cancels it, Enter presses its OK, and Space does not advance the
// year behind it.
#include "support/TradingSupport.h"

#include "model/Boss.h"
#include "model/StoreManager.h"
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

std::string TapAt(Harness& h, std::string_view path)
{
    Rect r = h.Find(path)->WorldRect();
    Vec2 p = PixelsFromCanvas({r.x, r.y});
    return "tap " + std::to_string(p.x) + " " + std::to_string(p.y);
}

// What a trade leaves behind: the cash, the units held, the capacity.
std::string Economy()
{
    const StoreManager& store = StoreManager::Instance();
    return std::to_string(Boss::Instance().mMoney) + " cash, " + std::to_string(store.GetUsedStoreCapacity()) + " held, " +
           std::to_string(store.StoreCapacity) + " room";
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
    const std::string before = Economy();

    // Taps behind the veil reach nothing, and neither does Space.
    for (const char* behind : {"NextYearButton", "Tabs/mTabBtn[0]", "ExpandButton"}) {
        ASSERT_EQ(h.Run(TapAt(h, behind)), "");
        EXPECT_TRUE(dialog->IsAlive() && dialog->ActiveInHierarchy()) << behind;
    }
    ASSERT_EQ(h.Run("key Space"), "");
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "20") << "no year passes behind a dialog";
    EXPECT_TRUE(dialog->IsAlive());
    EXPECT_EQ(Economy(), before);

    // The dialog's own controls take taps; Escape cancels without a trade.
    const std::string count = std::string(o.dialog) + "/Card/Count/mText";
    const int start = std::stoi(h.Label(count));
    ASSERT_EQ(h.Run(TapAt(h, std::string(o.dialog) + "/Card/Count/Plus")), "");
    EXPECT_EQ(std::stoi(h.Label(count)), start + 1);
    h.ClearRecords();
    ASSERT_EQ(h.Run("key Escape"), "");
    EXPECT_EQ(OpenDialog(h, o.dialog), nullptr);
    EXPECT_EQ(h.sounds, std::vector<std::string> {"CloseAudio"});
    EXPECT_EQ(Economy(), before);

    // Opened again, Enter confirms the count it starts at.
    ASSERT_EQ(h.Run(o.script), "");
    ASSERT_NE(OpenDialog(h, o.dialog), nullptr);
    ASSERT_EQ(h.Run("key Enter"), "");
    EXPECT_EQ(OpenDialog(h, o.dialog), nullptr);
    EXPECT_NE(Economy(), before) << "OK traded";

    // With the dialog gone, Space advances the year again.
    ASSERT_EQ(h.Run("key Space"), "");
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "21");
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogInput, ::testing::ValuesIn(kOpeners));

} // namespace

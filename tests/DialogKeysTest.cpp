// On a desktop every panel and dialog of the game closes with Escape (or a phone's Back) and takes
// its confirm with Enter, by the roles its screen gives its buttons: the key presses what a tap on
// that button would, and only in the dialog in front.
#include "support/CaseName.h"
#include "support/Harness.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

struct KeyCase {
    const char* name;
    const char* screen;
    const char* opens; // script lines from the screen's first frame to the dialog
    const char* key;
    std::vector<std::string> hidden; // what the key closed
    std::vector<std::string> shown;  // what is in front afterwards
    const char* cash = nullptr;      // the cash label afterwards, where the key traded
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// A life begun: the start text and the headlines closed.
#define LIFE "press startInfoClose\npress hangqingClose\n"
// 自家后院 bought with the 10000 of a new life: the dating menu's fee of 10000 is then short.
#define BACKYARD LIFE "press xiaofeiOpen\npress itemClick 0\npress goumaiDialogOK\npress MainMenu.xiaofeiClose\n"

const KeyCase kCases[] = {
    {"the start text", "Main", "", "Escape", {"Canvas/StartInfo"}, {"Canvas/HangqingInfo"}},
    {"the headlines", "Main", "press startInfoClose\n", "Escape", {"Canvas/HangqingInfo"}, {}},
    {"the ranking", "Main", LIFE "press paihangOpen\n", "Back", {"Canvas/PaihangInfo"}, {}},
    {"the consumption menu", "Main", LIFE "press xiaofeiOpen\n", "Escape", {"Canvas/MenuXiaofei"}, {}},
    {"a purchase of the consumption menu, declined", "Main", LIFE "press xiaofeiOpen\npress itemClick 0\n", "Escape",
        {"Canvas/MenuXiaofei/DialogGoumai"}, {"Canvas/MenuXiaofei"}, "10,000"},
    {"a purchase of the consumption menu, confirmed", "Main", LIFE "press xiaofeiOpen\npress itemClick 0\n", "Enter",
        {"Canvas/MenuXiaofei/DialogGoumai"}, {"Canvas/MenuXiaofei"}, "0"},
    {"the dating menu", "Main", LIFE "press yuehuiOpen\n", "Escape", {"Canvas/MenuYueHui"}, {}},
    {"the dating menu's offer, declined", "Main", BACKYARD "press yuehuiOpen\npress hdSelect 0\n", "Escape",
        {"Canvas/MenuYueHui/DialogGoumai", "zhifuzhong"}, {"Canvas/MenuYueHui"}},
    // Its 确定 shows the payment panel that the close button does not.
    {"the dating menu's offer, confirmed", "Main", BACKYARD "press yuehuiOpen\npress hdSelect 0\n", "Enter",
        {"Canvas/MenuYueHui/DialogGoumai"}, {"Canvas/MenuYueHui", "zhifuzhong"}},
    {"a message over the dating menu", "Main", LIFE "press yuehuiOpen\npress hdSelect 1\n", "Escape",
        {"Canvas/DialogInfo"}, {"Canvas/MenuYueHui"}},
    {"the upgrades", "Launcher", "press goumai\n", "Escape", {"goumaiUI"}, {}},
    {"an upgrade's message", "Launcher", "press goumai\npress goumaiNum 1\n", "Escape", {"tishiInfo"}, {"goumaiUI"}},
    {"the recharge panel", "Launcher", "press chongzhi\n", "Back", {"chongzhiUI"}, {}},
};

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeys, EscapeClosesAndEnterConfirms)
{
    const KeyCase& c = GetParam();
    Harness h(Harness::Game(7));
    h.Open(c.screen);
    ASSERT_EQ(h.Run(c.opens), "");
    for (auto& panel : c.hidden)
        if (panel != "zhifuzhong") {
            ASSERT_TRUE(h.Visible(panel)) << panel << " is open before the key";
        }
    ASSERT_EQ(h.Run(std::string("key ") + c.key), "");
    for (auto& panel : c.hidden)
        EXPECT_FALSE(h.Visible(panel)) << panel;
    for (auto& panel : c.shown)
        EXPECT_TRUE(h.Visible(panel)) << panel;
    if (c.cash) {
        EXPECT_EQ(h.Label("mCashText"), c.cash);
    }
}

INSTANTIATE_TEST_SUITE_P(Game, DialogKeys, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<KeyCase>& p) { return CaseName(p.param.name); });

} // namespace

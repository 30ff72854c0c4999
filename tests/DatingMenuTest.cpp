// The dating menu "MenuYueHui" played on the real game screen: who can be chosen and why not, the
// dates with their fee, dice and favour caps, the one talent attempt of a life, the bonus buttons
// and the rate-us unlock on the virtual wall clock.
#include "support/Harness.h"
#include "launch/AdManager.h"
#include "launch/AdManager1.h"
#include "launch/AdManager2.h"

#include "lifestyle/Dating.h"
#include "lifestyle/yuehuiMenu.h"
#include "model/Boss.h"
#include "model/SettingsKeys.h"
#include "platform/scene/Image.h"
#include "platform/services/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

// This and kCharmLine are the two endings of the charm refusal "魅力值不足，魅力值需 >= N". A life begun
// with haopingFlag 0 gets this one, with flag 1 the charm line, so tests append the ending that
// fits the flag they set.
const std::string kUnlockLine = "\n5星好评可免费解锁";
const std::string kCharmLine = "\n是否6元增加10000魅力";
const std::string kCashOffer = "现金不足，需支付场地费：10000\n是否6元增加100万现金";
const std::string kThanks = "感谢您的好评，本局秘书已全部解锁！";
const std::string kDialog = "MenuYueHui/DialogGoumai/Text";

// The fixture's TearDown, SecretaryChoice and RateUsUnlock compare this list with empty, so an
// error the harness recorded fails a test even when its own expectations held.
std::vector<std::string> Errors(const Harness& h) { return h.errors; }

// Opens a life and the dating menu over it, with the year's panels closed.
void OpenMenu(Harness& h)
{
    // ASSERT_* expands to a bare return, so this helper has to stay void, and a failed check
    // leaves only the helper, not the test that called it.
    h.StartLife();
    ASSERT_EQ(h.Press("yuehuiOpen"), "");
    ASSERT_TRUE(h.Visible("Canvas/MenuYueHui"));
}

// Both lookups are dereferenced unchecked, so call this only after OpenMenu. Tests use it to write
// hanganValue directly and to read pageID, which the screen does not show as a number.
yuehuiMenu& Menu(Harness& h) { return *h.Find("Canvas/MenuYueHui")->GetComponent<yuehuiMenu>(); }

// A missing element, one without an Image and an inactive one all give "<hidden>", so a comparison
// fails with readable text instead of a null access.
std::string Sprite(Harness& h, const std::string& path)
{
    Element* e = h.Find(path);
    Image* image = e ? e->GetComponent<Image>() : nullptr;
    return image && e->ActiveInHierarchy() ? image->Sprite() : std::string("<hidden>");
}

// Looks for the story's node in the scene rather than its visibility, so a story counts as ended
// once the node can no longer be found under Canvas.
bool StoryShown(Harness& h) { return h.runtime->GetScene().FindPath("Canvas/Story0") != nullptr; }

// What one date showed: its two scenes and whether it succeeded.
struct Shown {
    // Stays false when no story appeared, so a default Shown reads as a failed date with empty
    // texts.
    bool success = false;
    std::string background, character, words, outcome;
};

// Presses activity, reads the story's two scenes tap by tap and returns what they showed.
Shown DateAndRead(Harness& h, int activity)
{
    Shown s;
    // EXPECT is used throughout because the function returns a value, and ASSERT_* compiles only
    // in functions returning void.
    EXPECT_EQ(h.Press("hdSelect", activity), "");
    // Without a story there are no scenes to read, and back() on an empty sprite name would be
    // undefined, so the function leaves before both.
    if (!StoryShown(h)) {
        ADD_FAILURE() << "no date story after hdSelect " << activity;
        return s;
    }
    // The first scene has to be read before the tap, because the outcome then appears in the same
    // mText label.
    s.background = Sprite(h, "Story0/mBackground");
    s.character = Sprite(h, "Story0/mPeaple");
    s.words = h.Label("Story0/Box/mText");
    // The outcome is taken from the last character of the portrait's name: "Sprites/lihui10" is a
    // success, "Sprites/lihui11" a failure. A hidden portrait gives "<hidden>", which ends in '>'
    // and counts as a failure.
    s.success = s.character.back() == '0';
    EXPECT_EQ(h.Run("tap 540 960"), "");
    s.outcome = h.Label("Story0/Box/mText");
    EXPECT_EQ(h.Run("tap 540 960"), "");
    EXPECT_FALSE(StoryShown(h)) << "a date story is two taps long";
    return s;
}

// Dates the current secretary from favour until a date comes out as wanted; returns its scenes.
Shown DateUntil(Harness& h, int activity, int32_t favour, bool wantSuccess)
{
    // The dice decide each date, so the loop repeats until the wanted side comes up. If seven in
    // ten succeed, 60 dates without a single failure have a chance of 0.7^60, about 5 in 10^10, so
    // running out points to a broken rule rather than bad luck.
    for (int attempt = 0; attempt < 60; ++attempt) {
        // Favour and cash are set again before each attempt. Otherwise earlier unwanted dates
        // would have moved the favour, and the returned date would not have started from the value
        // the caller names.
        Menu(h).hanganValue[static_cast<size_t>(Menu(h).pageID)] = favour;
        Boss::Instance().mMoney = 1000000;
        // An unwanted attempt can leave a message open, which must go before the next press. The
        // message of the wanted date is left open on purpose, so callers can check it.
        if (h.Visible("DialogInfo")) {
            EXPECT_EQ(h.Press("dialogInfoClose"), "");
        }
        Shown s = DateAndRead(h, activity);
        if (s.success == wantSuccess)
            return s;
    }
    ADD_FAILURE() << "60 dates and never the wanted outcome";
    return {};
}

// ---- Choosing a secretary ---------------------------------------------------------------------

struct ChoiceCase {
    const char* name;
    // 0 makes a charm refusal offer the rating, 1 makes it offer charm for payment.
    int32_t haopingFlag;
    int32_t charm;
    std::array<int32_t, 4> owned; // travel, cars, housing, luxury (the consumption pages)
    // Counts from 0, like Dating::NAME and pageID, while the screen's nodes run from nv1 to nv6.
    int num;
    // If this and tips are both null the case expects the secretary to be chosen. No case sets
    // both, since a press is refused for one reason at a time.
    const char* dialog; // the purchase dialog's text, or nullptr
    const char* tips;   // the tips text, or nullptr
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name on
// failure instead of the struct's raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class SecretaryChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The checks in order: the first secretary is free; charm before the owned count; a refusal
// changes nothing of the selection.
TEST_P(SecretaryChoice, ChecksCharmThenTheOwnedCount)
{
    const ChoiceCase& c = GetParam();
    Harness h {Harness::Game(7)};
    // Set before the life starts, because a life reads the flag at its beginning.
    h.Set(SettingsKeys::HAOPING_FLAG, c.haopingFlag);
    OpenMenu(h);
    Boss& boss = Boss::Instance();
    boss.SetMeili(c.charm);
    for (int32_t page = 0; page < 4; ++page)
        boss.SetYongyou(page, c.owned[static_cast<size_t>(page)]);
    // Drops the sounds made while opening, so the list checked below holds just the click of this
    // press.
    h.ClearRecords();
    ASSERT_EQ(h.Press("nvSelect", c.num), "");
    EXPECT_EQ(h.sounds, std::vector<std::string>{"ClickAudio"});
    bool chosen = !c.dialog && !c.tips;
    EXPECT_EQ(h.Visible("Canvas/MenuYueHui/DialogGoumai"), c.dialog != nullptr);
    if (c.dialog) {
        EXPECT_EQ(h.Label(kDialog), c.dialog);
    }
    EXPECT_EQ(h.Visible("DialogInfo"), c.tips != nullptr);
    if (c.tips) {
        EXPECT_EQ(h.Label("DialogInfo/Content"), c.tips);
    }
    // A refusal must leave the selection the menu opened with, secretary 0, and the label, the
    // highlight and pageID all have to agree on it.
    int selected = chosen ? c.num : 0;
    EXPECT_EQ(h.Label("jiaose/Text"), "当前秘书\n" + std::string(Dating::NAME[static_cast<size_t>(selected)]));
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(h.Visible("nv" + std::to_string(k + 1) + "/Image"), k == selected) << "highlight of nv" << k + 1;
    EXPECT_EQ(Menu(h).pageID, selected);
    EXPECT_TRUE(Errors(h).empty());
}

// The values sit on the edges: charm 999 against 1000, or 19 owned against 20. Pairs isolate which
// count matters. For secretary 3, {20, 0, 20, 20} is refused and {0, 20, 0, 0} accepted, so the
// cars alone decide. Secretary 5 is accepted with nothing owned, so charm is the whole condition
// there.
INSTANTIATE_TEST_SUITE_P(Roster, SecretaryChoice, ::testing::Values(
    ChoiceCase {"XiaokeAlways", 0, 0, {0, 0, 0, 0}, 0, nullptr, nullptr},
    ChoiceCase {"CharmShortOffersTheRating", 0, 999, {20, 20, 20, 20}, 1, "魅力值不足，魅力值需 >= 1000\n5星好评可免费解锁", nullptr},
    ChoiceCase {"CharmShortAfterARatingOffersCharm", 1, 999, {20, 20, 20, 20}, 1, "魅力值不足，魅力值需 >= 1000\n是否6元增加10000魅力", nullptr},
    ChoiceCase {"CharmIsCheckedBeforeTheCount", 0, 0, {0, 0, 0, 0}, 2, "魅力值不足，魅力值需 >= 5000\n5星好评可免费解锁", nullptr},
    ChoiceCase {"TravelOneShort", 0, 1000, {19, 0, 0, 0}, 1, nullptr, "旅游次数需 >= 20"},
    ChoiceCase {"TravelEnough", 0, 1000, {20, 0, 0, 0}, 1, nullptr, nullptr},
    ChoiceCase {"LuxuryCountsForRuina", 0, 5000, {20, 20, 20, 19}, 2, nullptr, "奢侈品数量需 >= 20"},
    ChoiceCase {"RuinaWithLuxury", 0, 5000, {0, 0, 0, 20}, 2, nullptr, nullptr},
    ChoiceCase {"CarsCountForTingting", 0, 10000, {20, 0, 20, 20}, 3, nullptr, "豪车数量需 >= 20"},
    ChoiceCase {"TingtingWithCars", 0, 10000, {0, 20, 0, 0}, 3, nullptr, nullptr},
    ChoiceCase {"XiaoyingCharmShort", 1, 49999, {0, 0, 20, 0}, 4, "魅力值不足，魅力值需 >= 50000\n是否6元增加10000魅力", nullptr},
    ChoiceCase {"HousingCountsForXiaoying", 0, 50000, {20, 20, 19, 20}, 4, nullptr, "豪宅数量需 >= 20"},
    ChoiceCase {"MeierNeedsOnlyCharm", 0, 100000, {0, 0, 0, 0}, 5, nullptr, nullptr},
    ChoiceCase {"MeierCharmShort", 0, 99999, {20, 20, 20, 20}, 5, "魅力值不足，魅力值需 >= 100000\n5星好评可免费解锁", nullptr}),
    [](const ::testing::TestParamInfo<ChoiceCase>& p) { return std::string(p.param.name); });

class DatingMenuTest : public ::testing::Test {
protected:
    Harness h {Harness::Game(7)};
    // Runs after each TEST_F of this fixture. The parameterised suites build their own Harness and
    // are not covered by it.
    void TearDown() override { EXPECT_TRUE(Errors(h).empty()); }
};

TEST_F(DatingMenuTest, OpeningSelectsXiaokeAndKeepsFavourForTheLife)
{
    OpenMenu(h);
    EXPECT_EQ(h.Label("jiaose/Text"), "当前秘书\n小可");
    EXPECT_EQ(h.Label("haogandu"), "好感度：0");
    Boss::Instance().SetMeili(100000);
    ASSERT_EQ(h.Press("nvSelect", 5), "");
    // Writing the value does not touch the label, so the secretary is selected again to have the
    // favour drawn.
    Menu(h).hanganValue[5] = 42;
    ASSERT_EQ(h.Press("nvSelect", 5), "");
    EXPECT_EQ(h.Label("haogandu"), "好感度：42");
    ASSERT_EQ(h.Press("MainMenu.yuehuiClose"), "");
    ASSERT_EQ(h.Press("yuehuiOpen"), "");
    EXPECT_EQ(h.Label("jiaose/Text"), "当前秘书\n小可");
    // Reopening goes back to secretary 0, whose own favour is still 0. The 42 belongs to index 5
    // and shows again only once that secretary is selected.
    EXPECT_EQ(h.Label("haogandu"), "好感度：0");
    EXPECT_TRUE(h.Visible("nv1/Image"));
    EXPECT_FALSE(h.Visible("nv6/Image"));
    ASSERT_EQ(h.Press("nvSelect", 5), "");
    EXPECT_EQ(h.Label("haogandu"), "好感度：42");
}

// ---- Dates ------------------------------------------------------------------------------------

TEST_F(DatingMenuTest, RefusedDatesTakeNothing)
{
    OpenMenu(h);
    // One short of the 10 this activity needs, with cash well above the fee, so favour is the only
    // possible ground for refusal.
    Menu(h).hanganValue[0] = 9;
    Boss::Instance().mMoney = 50000;
    ASSERT_EQ(h.Press("hdSelect", 1), "");
    EXPECT_EQ(h.Label("DialogInfo/Content"), "好感不足，进行此动作需好感度 >= 10");
    EXPECT_EQ(Boss::Instance().GetMoney(), 50000);
    EXPECT_FALSE(StoryShown(h));
    ASSERT_EQ(h.Press("dialogInfoClose"), "");

    // One below the fee. Activity 0 can be taken at favour 0, so this time only the cash can
    // refuse the date.
    Boss::Instance().mMoney = 9999;
    ASSERT_EQ(h.Press("hdSelect", 0), "");
    EXPECT_TRUE(h.Visible("Canvas/MenuYueHui/DialogGoumai"));
    EXPECT_EQ(h.Label(kDialog), kCashOffer);
    EXPECT_EQ(Boss::Instance().GetMoney(), 9999);
    EXPECT_EQ(Menu(h).hanganValue[0], 9);
    EXPECT_FALSE(StoryShown(h));
    // Its OK takes no payment: only the payment panel shows, and the date is not taken.
    EXPECT_FALSE(h.Visible("zhifuzhong"));
    ASSERT_EQ(h.Press("goumaiValue"), "");
    EXPECT_FALSE(h.Visible("Canvas/MenuYueHui/DialogGoumai"));
    EXPECT_TRUE(h.Visible("zhifuzhong"));
    EXPECT_EQ(Boss::Instance().GetMoney(), 9999);
    EXPECT_FALSE(StoryShown(h));
    ASSERT_EQ(h.Press("MainMenu.yuehuiClose"), "");
    ASSERT_EQ(h.Press("yuehuiOpen"), "");
    EXPECT_TRUE(h.Visible("zhifuzhong")) << "nothing hides the payment panel again";
}

TEST_F(DatingMenuTest, TheFeeIsPaidFromExactlyTenThousand)
{
    OpenMenu(h);
    Boss::Instance().mMoney = 10000;
    // The outcome is ignored because the fee is due on success and failure alike. With 9999
    // refused above, this fixes the limit at "at least 10000".
    DateAndRead(h, 0);
    EXPECT_EQ(Boss::Instance().GetMoney(), 0);
}

// One date from a known favour. The step is activity + 1, so activity 4 moves favour by 5 and
// activity 0 by 1, up on success and down on failure.
struct FavourCase {
    const char* name;
    int activity;
    int32_t from;
    bool success;
    int32_t to;
    const char* outcome;
};

void PrintTo(const FavourCase& c, std::ostream* os) { *os << c.name; }

class FavourStep : public ::testing::TestWithParam<FavourCase> {};

// Favour moves by the activity's step and stays within 0 to 100; the story names the nominal step.
TEST_P(FavourStep, MovesByTheStepWithinTheCaps)
{
    const FavourCase& c = GetParam();
    Harness h {Harness::Game(11)};
    h.Set(SettingsKeys::Tianfu(0), 10); // the talent message, if any, is not this test's concern
    OpenMenu(h);
    Shown s = DateUntil(h, c.activity, c.from, c.success);
    // No other secretary is selected in this test, so the date counts for index 0.
    EXPECT_EQ(Menu(h).hanganValue[0], c.to);
    EXPECT_EQ(h.Label("haogandu"), "好感度：" + std::to_string(c.to));
    EXPECT_EQ(s.outcome, c.outcome);
    // Scene pictures are numbered from 1: activity 4 shows "Sprites/changjing5".
    EXPECT_EQ(s.background, "Sprites/changjing" + std::to_string(c.activity + 1));
    EXPECT_EQ(s.character, std::string("Sprites/lihui1") + (c.success ? "0" : "1"));
    // Which line of the activity's row is spoken is not fixed, so any member of the row passes,
    // but one from another activity or from the opposite outcome does not.
    const auto& lines = c.success ? Dating::chenggong : Dating::shibai;
    const auto& row = lines[static_cast<size_t>(c.activity)];
    EXPECT_NE(std::find(row.begin(), row.end(), s.words), row.end()) << s.words;
}

// 98 + 5 = 103 is cut to 100 and 0 - 1 is held at 0, yet both outcome texts still name the full
// step. The other cases stay inside the range: 72 - 5 = 67, 10 + 2 = 12 and 40 - 4 = 36.
INSTANTIATE_TEST_SUITE_P(Caps, FavourStep, ::testing::Values(
    FavourCase {"HomeVisitCappedAtHundred", 4, 98, true, 100, "约会成功，好感度+5"},
    FavourCase {"HomeVisitFails", 4, 72, false, 67, "约会失败，好感度-5"},
    FavourCase {"CinemaSucceeds", 1, 10, true, 12, "约会成功，好感度+2"},
    FavourCase {"MealFailsAtZero", 0, 0, false, 0, "约会失败，好感度-1"},
    FavourCase {"HandsFailBelowTheirNeed", 3, 40, false, 36, "约会失败，好感度-4"}),
    [](const ::testing::TestParamInfo<FavourCase>& p) { return std::string(p.param.name); });

TEST_F(DatingMenuTest, SevenDatesInTenSucceed)
{
    OpenMenu(h);
    int successes = 0;
    const int dates = 300;
    for (int i = 0; i < dates; ++i) {
        // Starting from 50 each time keeps the dates alike and away from 100, where the talent
        // message would come in, and the cash is refilled so that no date is refused for its fee.
        Menu(h).hanganValue[0] = 50;
        Boss::Instance().mMoney = 1000000;
        successes += DateAndRead(h, 0).success ? 1 : 0;
        if (h.Visible("DialogInfo")) {
            ASSERT_EQ(h.Press("dialogInfoClose"), "");
        }
    }
    // 70 % of 300 is 210; four standard deviations either side.
    EXPECT_GT(successes, 178);
    // The standard deviation is sqrt(300 × 0.7 × 0.3), about 7.9, so four of them are about 31.7
    // and the counts 179 to 241 pass.
    EXPECT_LT(successes, 242);
}

// ---- Talents ----------------------------------------------------------------------------------

TEST_F(DatingMenuTest, TheFirstHundredOfALifeGainsATalentAndNoLaterOne)
{
    OpenMenu(h);
    // 99 + 1 reaches exactly 100, the point at which the talent is granted. A failed attempt drops
    // to 98 and is set back to 99 by DateUntil.
    Shown s = DateUntil(h, 0, 99, true);
    EXPECT_EQ(s.outcome, "约会成功，好感度+1");
    EXPECT_TRUE(h.Visible("DialogInfo")) << "the message waits under the story";
    EXPECT_EQ(h.Label("DialogInfo/Content"), "恭喜增加天赋，当前\n初始金币增加1%(/10)\n(每局仅可增加一项天赋)");
    EXPECT_EQ(h.Get("tianfu0"), 1);
    ASSERT_EQ(h.Press("dialogInfoClose"), "");

    // Succeeding again at 100, or a second secretary reaching 100, gains nothing and says nothing.
    DateUntil(h, 0, 100, true);
    EXPECT_FALSE(h.Visible("DialogInfo"));
    Boss::Instance().SetMeili(100000);
    ASSERT_EQ(h.Press("nvSelect", 5), "");
    // 99 + 5 is capped at 100, so the second secretary does reach the mark. The unchanged tianfu0
    // and tianfu5 below then show that the limit holds for the life, not for each secretary.
    DateUntil(h, 4, 99, true);
    EXPECT_EQ(Menu(h).hanganValue[5], 100);
    EXPECT_FALSE(h.Visible("DialogInfo"));
    EXPECT_EQ(h.Get("tianfu0"), 1);
    EXPECT_EQ(h.Get("tianfu5"), 0);
}

TEST_F(DatingMenuTest, AFullTalentStillSpendsTheLifesAttempt)
{
    // 10 is the full value of a talent, so reaching 100 brings the "already full" message and no
    // increase.
    h.Set(SettingsKeys::Tianfu(0), 10);
    OpenMenu(h);
    DateUntil(h, 2, 99, true);
    EXPECT_EQ(h.Label("DialogInfo/Content"), "您的天赋值已满，当前\n初始金币增加10%(/10)\n(每局仅可增加一项天赋)");
    EXPECT_EQ(h.Get("tianfu0"), 10);
    ASSERT_EQ(h.Press("dialogInfoClose"), "");
    Boss::Instance().SetMeili(100000);
    ASSERT_EQ(h.Press("nvSelect", 5), "");
    // Talent 5 still has room, so silence here can only mean that the attempt was used up by the
    // full talent above.
    DateUntil(h, 0, 99, true);
    EXPECT_FALSE(h.Visible("DialogInfo"));
    EXPECT_EQ(h.Get("tianfu5"), 0);
}

TEST_F(DatingMenuTest, AMessageShownBeforeTheStoryLiesUnderIt)
{
    OpenMenu(h);
    Menu(h).hanganValue[0] = 99;
    // DateUntil cannot serve here because it taps the story away. This loop stops while message
    // and story are both still open, so their order can be compared.
    for (int attempt = 0; attempt < 60 && !h.Visible("DialogInfo"); ++attempt) {
        Menu(h).hanganValue[0] = 99;
        Boss::Instance().mMoney = 1000000;
        ASSERT_EQ(h.Press("hdSelect", 0), "");
        if (!h.Visible("DialogInfo")) {
            // No message means the date failed, and its story takes two taps to finish before the
            // next press.
            ASSERT_EQ(h.Run("tap 540 960\ntap 540 960"), "");
        }
    }
    ASSERT_TRUE(h.Visible("DialogInfo"));
    ASSERT_TRUE(StoryShown(h));
    Element* canvas = h.runtime->GetScene().FindRoot("Canvas");
    // Children are drawn in order, so the higher index lies on top. If Story0 were not found, its
    // index would stay 0 and the comparison would fail.
    size_t dialog = 0, story = 0;
    for (size_t i = 0; i < canvas->ChildCount(); ++i) {
        if (canvas->GetChild(i)->Name() == "DialogInfo")
            dialog = i;
        if (canvas->GetChild(i)->Name() == "Story0")
            story = i;
    }
    EXPECT_GT(story, dialog) << "the story is drawn over the message";
}

// ---- Bonus buttons ----------------------------------------------------------------------------

TEST_F(DatingMenuTest, EachBonusButtonWorksOncePerLife)
{
    OpenMenu(h);
    // An odd starting sum makes the total checkable: buttons 1, 4 and 5 pay 10000 each, giving 5 +
    // 30000 = 30005, and the two ad buttons add nothing.
    Boss::Instance().mMoney = 5;
    // Which ad manager a button asks for an ad (-1: none); no ads are prepared here, so each
    // request stays pending on its own manager.
    auto pending = [] {
        // The order matches the ad index in presses: 0 is AdManager, 1 AdManager1 and 2
        // AdManager2.
        return std::vector<bool> {AdManager::Instance().isNeedShow, AdManager1::Instance().isNeedShow,
            AdManager2::Instance().isNeedShow};
    };
    // Button 6 is left out because using the last one hides the whole panel, which is checked
    // separately below.
    const std::vector<std::pair<int, int>> presses = {{1, -1}, {2, 1}, {3, 2}, {4, -1}, {5, -1}};
    for (auto [num, ad] : presses) {
        h.ClearRecords();
        const std::vector<bool> before = pending();
        const std::string btn = "video/btn" + std::to_string(num);
        EXPECT_FALSE(h.Visible(btn + "/Done")) << "the button covers no word of its own: " << num;
        ASSERT_EQ(h.Press("videoClick", num), "");
        EXPECT_EQ(h.sounds, std::vector<std::string>{"ClickAudio"});
        // Requests pile up, so the expectation starts from the state before the press. After
        // button 2 it is {false, true, false}, after button 3 {false, true, true}; a button
        // without an ad must leave it as it was.
        std::vector<bool> expected = before;
        if (ad >= 0)
            expected[static_cast<size_t>(ad)] = true;
        EXPECT_EQ(pending(), expected) << num;
        if (ad >= 0) {
            EXPECT_FALSE(h.Visible("DialogInfo")) << "no reward follows an ad";
        } else {
            EXPECT_EQ(h.Label("DialogInfo/Content"), "恭喜获得金币：10000");
            ASSERT_EQ(h.Press("dialogInfoClose"), "");
        }
        EXPECT_FALSE(h.Visible(btn + "/Button")) << num;
        EXPECT_TRUE(h.Visible(btn + "/Done")) << "its place says it is used: " << num;
        EXPECT_EQ(h.Label(btn + "/Done"), ad >= 0 ? "已观看" : "已领取") << num;
        // Press returns an empty string on success, so any text here means the button could no
        // longer be pressed.
        EXPECT_NE(h.Press("videoClick", num), "") << "a used button is gone";
    }
    EXPECT_EQ(Boss::Instance().GetMoney(), 30005);
    EXPECT_TRUE(h.Visible("Canvas/MenuYueHui/video")) << "one button is left";
    EXPECT_TRUE(h.Visible("video/btn6/Button"));

    // None of the first five buttons may have asked this manager, or the check after the press
    // would prove nothing about button 6.
    ASSERT_FALSE(AdManager::Instance().isNeedShow);
    ASSERT_EQ(h.Press("videoClick", 6), "");
    EXPECT_TRUE(AdManager::Instance().isNeedShow) << "the sixth button asks the first ad manager";
    EXPECT_FALSE(h.Visible("Canvas/MenuYueHui/video"));
    ASSERT_EQ(h.Press("MainMenu.yuehuiClose"), "");
    ASSERT_EQ(h.Press("yuehuiOpen"), "");
    EXPECT_FALSE(h.Visible("Canvas/MenuYueHui/video")) << "not again in this life";

    // A new life shows all six again.
    h.StartLife(true);
    ASSERT_EQ(h.Press("yuehuiOpen"), "");
    for (int num = 1; num <= 6; ++num) {
        EXPECT_TRUE(h.Visible("video/btn" + std::to_string(num) + "/Button")) << num;
        EXPECT_FALSE(h.Visible("video/btn" + std::to_string(num) + "/Done")) << num;
    }
}

// ---- The rate-us unlock -----------------------------------------------------------------------

// Moves the virtual wall clock forward to the next moment that lies secondOfMinute into a minute,
// so the whole seconds the rules compare are known.
void AlignWallClock(double secondOfMinute)
{
    // Example for 10.1: at 130 the minute begins at 120 and the target is 130.1, so the clock
    // moves 0.1. At 135 that moment has passed, so the target becomes 190.1 and the clock moves
    // 55.1. The step is therefore always positive.
    double now = Clock::WallNow();
    double minute = std::floor(now / 60) * 60;
    double target = minute + secondOfMinute;
    if (target <= now)
        target += 60;
    Clock::AdvanceWall(target - now);
}

struct AwayCase {
    const char* name;
    bool pressOk;     // OK of the unlock offer before leaving
    double leaveAt;   // how far into a minute the player leaves (the pause frame adds 1/60)
    double away;      // seconds on the wall clock before coming back (the pause frame adds 1/60)
    bool unlocked;
};

void PrintTo(const AwayCase& c, std::ostream* os) { *os << c.name; }

class RateUsUnlock : public ::testing::TestWithParam<AwayCase> {};

// More than four whole seconds away after the offer's OK unlock every secretary for the life.
TEST_P(RateUsUnlock, CountsTheWholeSecondsAway)
{
    const AwayCase& c = GetParam();
    Harness h {Harness::Game(7)};
    OpenMenu(h);
    // Charm is 0 in a new life, so this press is refused and brings up the unlock offer.
    ASSERT_EQ(h.Press("nvSelect", 5), "");
    ASSERT_EQ(h.Label(kDialog), "魅力值不足，魅力值需 >= 100000" + kUnlockLine);
    if (c.pressOk) {
        ASSERT_EQ(h.Press("goumaiValue"), "");
        EXPECT_FALSE(h.Visible("Canvas/MenuYueHui/DialogGoumai"));
        EXPECT_FALSE(h.Visible("zhifuzhong")) << "the unlock offer is no payment";
    } else {
        // Closing the offer instead of confirming it must not start the wait, however long the
        // player then stays away.
        ASSERT_EQ(h.Press("dialogOBClose"), "");
    }
    // Aligned last, directly before the pause, so that the presses above cannot shift the second
    // at which the player leaves.
    AlignWallClock(c.leaveAt);
    // The second the menu should log on leaving, with the pause frame's 1/60 included: 10.1 gives
    // 10 and 58.5 gives 58.
    int32_t second = static_cast<int32_t>(std::floor(Clock::WallNow() + 1.0 / 60)) % 60;
    h.ClearRecords();
    ASSERT_EQ(h.Run("pause"), "");
    ASSERT_EQ(h.Run("clock " + std::to_string(c.away)), "");
    ASSERT_EQ(h.Run("resume"), "");
    int32_t back = static_cast<int32_t>(std::floor(Clock::WallNow())) % 60;
    std::vector<std::string> lines = {"[LogUtils]OnApplicationPause:True", "[LogUtils]second:" + std::to_string(second),
                                      "[LogUtils]OnApplicationPause:False", "[LogUtils]second:" + std::to_string(back)};
    // The game screen under the menu writes its own two lines each way ("OnApplicationPause paused …").
    std::vector<std::string> menuLines;
    // Drops the game screen's lines by their prefixes, which differ from the menu's
    // "OnApplicationPause:" in what follows the word.
    for (auto& line : h.LogWith("[LogUtils]"))
        if (line.rfind("[LogUtils]OnApplicationPause paused ", 0) != 0 && line.rfind("[LogUtils]OnApplicationPause second ", 0) != 0)
            menuLines.push_back(line);
    EXPECT_EQ(menuLines, lines);
    EXPECT_EQ(h.Visible("DialogInfo"), c.unlocked);
    EXPECT_EQ(h.Get("haopingFlag"), c.unlocked ? 1 : 0);
    if (c.unlocked) {
        EXPECT_EQ(h.Label("DialogInfo/Content"), kThanks);
        ASSERT_EQ(h.Press("dialogInfoClose"), "");
    }

    // A second absence without a new OK grants nothing.
    ASSERT_EQ(h.Run("pause\nclock 30\nresume"), "");
    EXPECT_EQ(h.Get("haopingFlag"), c.unlocked ? 1 : 0);
    EXPECT_FALSE(h.Visible("DialogInfo"));

    // Unlocked, 媚儿 is chosen with charm 0; otherwise the offer comes again.
    ASSERT_EQ(Boss::Instance().GetMeili(), 0);
    ASSERT_EQ(h.Press("nvSelect", 5), "");
    EXPECT_EQ(h.Label("jiaose/Text"), c.unlocked ? "当前秘书\n媚儿" : "当前秘书\n小可");
    EXPECT_EQ(h.Visible("Canvas/MenuYueHui/DialogGoumai"), !c.unlocked);
    EXPECT_TRUE(Errors(h).empty());
}

// Whole seconds are compared, not the time between. Leaving at 10.1 and staying 4.5 comes back in
// second 14, and 14 - 10 = 4 is not enough, while 5 comes back in second 15 and unlocks. Leaving
// in second 58 and returning in second 5 has to count as 5 + 60 - 58 = 7, not as a negative
// number.
INSTANTIATE_TEST_SUITE_P(WallClock, RateUsUnlock, ::testing::Values(
    AwayCase {"TenSecondsAway", true, 10.1, 10, true},
    AwayCase {"FourWholeSecondsAreNotEnough", true, 10.1, 4, false},
    AwayCase {"FourAndAHalfAreFourWholeSeconds", true, 10.1, 4.5, false},
    AwayCase {"FiveWholeSecondsAreEnough", true, 10.1, 5, true},
    AwayCase {"AcrossAMinuteFrom58To05", true, 58.5, 6.5, true},
    AwayCase {"LeavingWithoutTheOkGrantsNothing", false, 10.1, 10, false}),
    [](const ::testing::TestParamInfo<AwayCase>& p) { return std::string(p.param.name); });

TEST_F(DatingMenuTest, UnlockLastsTheLifeAndTurnsTheOfferIntoCharmInTheNext)
{
    OpenMenu(h);
    ASSERT_EQ(h.Press("nvSelect", 3), "");
    ASSERT_EQ(h.Press("goumaiValue"), "");
    ASSERT_EQ(h.Run("pause\nclock 10\nresume"), "");
    // Also proves the unlock took place, since the press succeeds only if the thanks message is
    // open.
    ASSERT_EQ(h.Press("dialogInfoClose"), "");
    ASSERT_EQ(h.Press("MainMenu.yuehuiClose"), "");
    ASSERT_EQ(h.Press("yuehuiOpen"), "");
    // Starts at 1 because secretary 0 is free anyway. Charm and owned counts were never raised, so
    // each of these choices rests on the unlock.
    for (int num = 1; num < 6; ++num) {
        ASSERT_EQ(h.Press("nvSelect", num), "");
        EXPECT_EQ(h.Label("jiaose/Text"), "当前秘书\n" + std::string(Dating::NAME[static_cast<size_t>(num)]));
    }
    // The next life reads the flag: the charm offer instead of the unlock, and no unlock.
    h.StartLife(true);
    ASSERT_EQ(h.Press("yuehuiOpen"), "");
    ASSERT_EQ(h.Press("nvSelect", 1), "");
    EXPECT_EQ(h.Label(kDialog), "魅力值不足，魅力值需 >= 1000" + kCharmLine);
    // The same OK button that started the wait in the first life now opens the payment panel,
    // because the offer has changed with the flag.
    ASSERT_EQ(h.Press("goumaiValue"), "");
    EXPECT_TRUE(h.Visible("zhifuzhong"));
    EXPECT_EQ(Boss::Instance().GetMeili(), 0) << "no charm is credited";
}

TEST_F(DatingMenuTest, ClosingTheWaitCancelsIt)
{
    OpenMenu(h);
    ASSERT_EQ(h.Press("nvSelect", 1), "");
    ASSERT_EQ(h.Press("goumaiValue"), "");
    // Called on the component directly, not through a button. It has to withdraw the wait that
    // goumaiValue has just started.
    Menu(h).haopingInfoClose();
    // Ten seconds away would unlock if the wait were still running, as the TenSecondsAway case
    // shows.
    ASSERT_EQ(h.Run("pause\nclock 10\nresume"), "");
    EXPECT_EQ(h.Get("haopingFlag"), 0);
    EXPECT_FALSE(h.Visible("DialogInfo"));
}

} // namespace

// The game screen played through the headless runtime over the real content: the start of a life,
// the yearly step and its panels, the ten-year reports, the end-of-life sequence and the summary.
#include "support/Harness.h"

#include "game/MainMenu.h"
#include "model/Boss.h"
#include "model/SettingsKeys.h"
#include "model/StockManager.h"
#include "model/StoreManager.h"
#include "platform/scene/AudioSource.h"
#include "platform/scene/Element.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

const std::string kStartText = "20岁时，家里人给了你10000创业资金，你开启了你的创业生涯！";
const std::string kReport = "十年过去了，你当前的资产：";
// The endings compare the total with the starting money: kBig above ten times, kSmall above the
// start and up to ten times, kMild from a tenth up to the start itself, and kSerious below a
// tenth.
const std::string kBig = "，已有大幅增长，在业内已经名声显赫！";
const std::string kSmall = "，已有小幅增长，在业内小有名气！";
const std::string kSerious = "，已亏损严重，距离破产仅一步之遥！";
const std::string kMild = "，已有所亏损，依旧是默默无闻的小虾米！";

// Reads the age from the label, so the tests check what the player sees. std::stoi throws if the
// label does not begin with a number.
int32_t Age(Harness& h) { return std::stoi(h.Label("AgeInfo/Image/CurrentAge")); }

// Closes the start text or report and the headlines with their own buttons, as a player does.
void CloseYearPanels(Harness& h)
{
    // The start panel has to be handled first: closing it opens the headlines, which the second
    // check then finds and closes. The other way round, the headlines would stay open.
    if (h.Visible("StartInfo")) {
        ASSERT_EQ(h.Press("startInfoClose"), "");
    }
    if (h.Visible("HangqingInfo")) {
        ASSERT_EQ(h.Press("hangqingClose"), "");
    }
}

std::string Step(Harness& h) { return h.Step(); }

// A failed ASSERT inside this void helper marks the test as failed but returns only from the
// helper, so the test body goes on.
void PlayTo(Harness& h, int32_t age) { ASSERT_EQ(h.PlayTo(age), ""); }

// Nothing is bought in these lives, so total assets are the cash.
void SetCash(int32_t cash) { Boss::Instance().mMoney = cash; }

// Shown reports in this order, so an expected list with several panels has to follow it too.
const std::vector<std::string> kPanels = {"HangqingInfo", "StartInfo", "JieshuInfo", "GuanggaoInfo",
                                          "HaopingInfo",  "PaihangInfo", "DialogInfo"};

// The panels shown right now, in the order above.
std::vector<std::string> Shown(Harness& h)
{
    std::vector<std::string> out;
    for (auto& p : kPanels)
        if (h.Visible("Canvas/" + p))
            out.push_back(p);
    return out;
}

// GoogleTest builds a new fixture for each test, so each one has its own harness. The screen is
// not opened here, which lets a test store settings first and then call Open.
class MainMenuTest : public ::testing::Test {
protected:
    Harness h {Harness::Game(7)};
};

} // namespace

// ---- Start of a life --------------------------------------------------------------------------

TEST_F(MainMenuTest, FreshProfileStartsAtTwentyWithTheStartText)
{
    h.Open();
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "20");
    EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/70");
    EXPECT_EQ(h.Label("StartInfo/Content"), kStartText);
    EXPECT_EQ(Shown(h), std::vector<std::string>{"StartInfo"}) << "the start text, not yet the headlines";
    EXPECT_EQ(h.sounds, std::vector<std::string>{"ClickAudio"});
    EXPECT_EQ(h.LogWith("huowu:").size(), 5u) << "the first market is drawn before the first frame";
    EXPECT_EQ(StoreManager::Instance().MarketItemList.size(), 5u);
    EXPECT_EQ(h.Label("mCashText"), "10,000");
    // Nothing is held yet, so total assets equal the cash.
    EXPECT_EQ(h.Label("mStoreText"), "10,000");
    EXPECT_TRUE(h.Visible("mTabPage[0]"));
    EXPECT_FALSE(h.Visible("mTabPage[1]"));
    EXPECT_FALSE(h.Visible("mTabPage[2]"));
}

TEST_F(MainMenuTest, ClosingTheStartTextShowsTheYearsHeadlines)
{
    h.Open();
    // The headlines are already written while their panel is still hidden. Keeping the text here
    // shows that closing the start text reveals the same headlines and does not write others.
    std::string headlines = h.Label("HangqingInfo/Content");
    EXPECT_FALSE(headlines.empty());
    ASSERT_EQ(h.Press("startInfoClose"), "");
    EXPECT_EQ(Shown(h), std::vector<std::string>{"HangqingInfo"});
    EXPECT_EQ(h.Label("HangqingInfo/Content"), headlines);
    ASSERT_EQ(h.Press("hangqingClose"), "");
    EXPECT_TRUE(Shown(h).empty());
}

TEST_F(MainMenuTest, BoughtStartingMoneyIsQuotedWithoutTheTalentBonus)
{
    // The bought 20000 joins the basic 10000, and the start text quotes 30000. The talent level of
    // 10 then adds ten percent, 3000, which appears in the cash but not in the text.
    h.Set(SettingsKeys::CHUSHI_COIN, 20000);
    h.Set(SettingsKeys::Tianfu(0), 10);
    h.Open();
    EXPECT_EQ(h.Label("StartInfo/Content"), "20岁时，家里人给了你30000创业资金，你开启了你的创业生涯！");
    EXPECT_EQ(h.Label("mCashText"), "33,000");
}

// ---- The years between the reports ----------------------------------------------------------

TEST_F(MainMenuTest, EachYearShowsHeadlinesAndEveryTenthTheReportWithoutSound)
{
    h.Open();
    // Drops the five market lines and the sound from opening, so the log count in the loop starts
    // at zero: 5 lines at age 21, 250 at age 70.
    h.ClearRecords();
    for (int32_t age = 21; age <= 70; ++age) {
        CloseYearPanels(h);
        ASSERT_TRUE(Shown(h).empty());
        ASSERT_EQ(Step(h), "");
        ASSERT_EQ(Age(h), age);
        // At 30, 40, 50, 60 and 70 the report stands alone; the headlines of that year appear
        // after it is closed.
        std::vector<std::string> want {age % 10 == 0 ? "StartInfo" : "HangqingInfo"};
        EXPECT_EQ(Shown(h), want) << "at " << age;
        EXPECT_EQ(h.LogWith("huowu:").size(), 5u * static_cast<size_t>(age - 20));
    }
    EXPECT_TRUE(h.sounds.empty()) << "neither the headlines nor the reports play a sound";
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "70");
}

TEST_F(MainMenuTest, AgeIsShownWithAtLeastTwoDigits)
{
    // Forty extra years move the last age from 70 to 110, which makes a three-digit age reachable.
    h.Set(SettingsKeys::TUIXIU_AGE, 40);
    h.Open();
    PlayTo(h, 100);
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "100");
    EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/110");
}

// ---- Ten-year reports -------------------------------------------------------------------------

struct ReportCase {
    const char* name;
    // Money bought on top of the basic 10000, so 20000 here means a life that starts with 30000.
    int32_t chushiCoin;
    // Set as cash just before the step to 30. Nothing is bought in these lives, so it is the total
    // the report judges.
    int32_t total;
    std::string ending;
    const char* zichan; // the debug line of a serious loss, or nullptr
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in its
// messages instead of the bytes of the struct.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

class TenYearReport : public ::testing::TestWithParam<ReportCase> {};

TEST_P(TenYearReport, JudgesTheTotalAgainstTheStartingMoney)
{
    const ReportCase& c = GetParam();
    Harness h(Harness::Game(3));
    h.Set(SettingsKeys::CHUSHI_COIN, c.chushiCoin);
    h.Open();
    // Stops one year short, so the cash can be set right before the step that writes the report at
    // 30.
    PlayTo(h, 29);
    CloseYearPanels(h);
    SetCash(c.total);
    h.ClearRecords();
    ASSERT_EQ(Step(h), "");
    EXPECT_EQ(h.Label("StartInfo/Content"), kReport + std::to_string(c.total) + c.ending);
    EXPECT_EQ(Shown(h), std::vector<std::string>{"StartInfo"}) << "the headlines wait until the report is closed";
    auto lines = h.LogWith("zichan:");
    // A null pointer means that no such line may be logged. It must not reach the std::string in
    // the first branch, which cannot be built from null.
    if (c.zichan) {
        EXPECT_EQ(lines, std::vector<std::string>{c.zichan});
    } else {
        EXPECT_TRUE(lines.empty());
    }
}

// The cases sit on both sides of each limit. From 10000, a total of 100001 is big growth and
// 100000 still small, 10000 is a mild loss, 1000 is too, and 999 is serious. The logged number
// fits the total divided by the starting money and cut toward zero: 999 / 10000 gives 0 and -25000
// / 10000 gives -2. The bought start repeats the outer limits at 300000 and 3000.
INSTANTIATE_TEST_SUITE_P(Endings, TenYearReport, ::testing::Values(
    ReportCase {"AboveTenTimes", 0, 100001, kBig, nullptr},
    ReportCase {"ExactlyTenTimes", 0, 100000, kSmall, nullptr},
    ReportCase {"JustAboveStart", 0, 10001, kSmall, nullptr},
    ReportCase {"ExactlyTheStart", 0, 10000, kMild, nullptr},
    ReportCase {"JustAboveATenth", 0, 1001, kMild, nullptr},
    ReportCase {"ExactlyATenth", 0, 1000, kMild, nullptr},
    ReportCase {"JustBelowATenth", 0, 999, kSerious, "zichan:0"},
    ReportCase {"Nothing", 0, 0, kSerious, "zichan:0"},
    ReportCase {"InDebt", 0, -25000, kSerious, "zichan:-2"},
    ReportCase {"LargestFortune", 0, kMax, kBig, nullptr},
    ReportCase {"BoughtStartExactlyTenTimes", 20000, 300000, kSmall, nullptr},
    ReportCase {"BoughtStartAboveTenTimes", 20000, 300001, kBig, nullptr},
    ReportCase {"BoughtStartExactlyATenth", 20000, 3000, kMild, nullptr},
    ReportCase {"BoughtStartBelowATenth", 20000, 2999, kSerious, "zichan:0"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainMenuTest, ReportsAtThirtyToSeventyValueTheAssetsOfThatYear)
{
    h.Open();
    struct Decade {
        int32_t age, cash;
        std::string ending;
    };
    // Each total is judged against the 10000 of the start and not against the last report: 20000
    // at forty counts as growth although 250000 was reported at thirty. Only the 10 at sixty lies
    // below a tenth, hence the single zichan line expected at the end.
    const std::vector<Decade> decades = {
        {30, 250000, kBig}, {40, 20000, kSmall}, {50, 5000, kMild}, {60, 10, kSerious}, {70, 10000, kMild}};
    for (auto& d : decades) {
        PlayTo(h, d.age - 1);
        CloseYearPanels(h);
        SetCash(d.cash);
        ASSERT_EQ(Step(h), "");
        EXPECT_EQ(h.Label("StartInfo/Content"), kReport + std::to_string(d.cash) + d.ending) << d.age;
        // Closing the report shows that year's headlines.
        ASSERT_EQ(h.Press("startInfoClose"), "");
        EXPECT_EQ(Shown(h), std::vector<std::string>{"HangqingInfo"});
    }
    EXPECT_EQ(h.LogWith("zichan:"), std::vector<std::string>{"zichan:0"});
}

TEST_F(MainMenuTest, ReportValuesHeldStocksAtLastYearsPrices)
{
    h.Open();
    PlayTo(h, 29);
    auto& line = *StockManager::Instance().StockItemList[2];
    StockManager::Instance().Buy(2, 3);
    // Comes after the purchase on purpose: it replaces whatever cash the purchase left, so the
    // expected total is simply 1000 plus three shares.
    SetCash(1000);
    // The price is read before the step, because line refers to the live stock item and the step
    // may change it.
    int32_t atLastYearsPrice = 1000 + 3 * line.curPrice;
    ASSERT_EQ(Step(h), "");
    // rfind with position 0 tests for a prefix. The comma after the number keeps a longer number
    // from matching, and the ending is left open because it depends on the price.
    EXPECT_EQ(h.Label("StartInfo/Content").rfind(kReport + std::to_string(atLastYearsPrice) + "，", 0), 0u)
        << h.Label("StartInfo/Content");
}

// ---- The end of a life ------------------------------------------------------------------------

TEST_F(MainMenuTest, AtTheLastAgeTheOfferTheRatePromptAndTheSummaryFollow)
{
    h.Open();
    PlayTo(h, 70);
    SetCash(54321);
    // Sounds are counted from here: one after the offer, two after the rate prompt, and still two
    // after the summary.
    h.ClearRecords();

    ASSERT_EQ(Step(h), "");
    EXPECT_TRUE(h.Visible("GuanggaoInfo"));
    EXPECT_EQ(h.sounds, std::vector<std::string>{"ClickAudio"});
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "70") << "the age stays at the last age";
    EXPECT_TRUE(h.LogWith("huowu:").empty()) << "no market at the last age";

    ASSERT_EQ(Step(h), "");
    EXPECT_TRUE(h.Visible("HaopingInfo"));
    EXPECT_EQ(h.sounds.size(), 2u);

    ASSERT_EQ(Step(h), "");
    EXPECT_TRUE(h.Visible("JieshuInfo"));
    // No best result was stored before this life, so the summary leaves out the line about the
    // earlier best and ends with the congratulation.
    EXPECT_EQ(h.Label("JieshuInfo/Content"), "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>54321</color>\n\n恭喜你又创造了新的人生辉煌，成就了商业传奇！");
    EXPECT_EQ(h.sounds.size(), 2u) << "the summary opens without a sound";
    EXPECT_EQ(h.Get(SettingsKeys::SCORE), 54321);

    // No control reaches the step while the summary covers the screen; run again, it shows the
    // summary again, and the best is now this life's.
    h.ComponentAt<MainMenu>("Canvas").nextYear();
    // The first summary stored 54321, so the same total now equals the best. The best line
    // appears, and since a tie is no improvement, the text ends with the encouragement.
    EXPECT_EQ(h.Label("JieshuInfo/Content"), "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>54321</color>\n厉界人生最高资产达：<color=red>54321</color>\n\n在创业的道路上并非一帆风顺，你依旧越挫越勇，在下一个人生继续加油！");
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "70");
}

TEST_F(MainMenuTest, ABestResultTheDiskRefusesIsToldToThePlayerAndTheGameGoesOn)
{
    h.Open();
    PlayTo(h, 70);
    SetCash(54321);
    // The offer and the prompt are passed while the disk still works, so the summary's step is the
    // one that meets the failing write.
    ASSERT_EQ(Step(h), "");
    ASSERT_EQ(Step(h), "");
    // The disk goes away under the game: with its folder gone no commit can create its journal.
    std::filesystem::remove_all(h.dataDir);
    h.ClearRecords();

    ASSERT_EQ(Step(h), "");
    EXPECT_TRUE(h.Visible("JieshuInfo")) << "the summary is shown all the same";
    EXPECT_TRUE(h.Visible("DialogInfo"));
    EXPECT_EQ(h.Label("DialogInfo/Content"), "存档失败：本次进度未能保存，请检查存储空间后重试。");
    // The refused write must leave one line in the log, besides the message box the player sees.
    const auto refused = h.LogWith("Cannot write setting score");
    EXPECT_EQ(refused.size(), 1u);
    ASSERT_EQ(h.Press("dialogInfoClose"), "");
    EXPECT_FALSE(h.Visible("DialogInfo"));
}

TEST_F(MainMenuTest, RateRewardTakenLengthensTheLifeAndSkipsThePrompt)
{
    // The reward adds two years, 70 + 2 = 72, and takes the prompt out of the sequence. The
    // summary therefore comes on the second press after the last age instead of the third.
    h.Set(SettingsKeys::HAOPING_FLAG, 1);
    h.Open();
    EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/72");
    PlayTo(h, 72);
    ASSERT_EQ(Step(h), "");
    EXPECT_TRUE(h.Visible("GuanggaoInfo"));
    ASSERT_EQ(Step(h), "");
    EXPECT_FALSE(h.Visible("HaopingInfo"));
    EXPECT_TRUE(h.Visible("JieshuInfo"));
    EXPECT_EQ(h.Label("JieshuInfo/Content"), "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n72岁退休时资产为：<color=red>10000</color>\n\n恭喜你又创造了新的人生辉煌，成就了商业传奇！");
}

TEST_F(MainMenuTest, ExtraYearsShowInTheTotalAgeAndTheTalentPaysOnceAtSeventy)
{
    // Three extra years put the last age at 73, so the life passes through seventy once and does
    // not stay there.
    h.Set(SettingsKeys::TUIXIU_AGE, 3);
    h.Set(SettingsKeys::Tianfu(5), 100);
    h.Open();
    EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), "/73");
    PlayTo(h, 70);
    SetCash(1000);
    std::vector<int32_t> cash;
    for (int press = 0; press < 6; ++press) { // to 71, 72, 73, the offer, the prompt, the summary
        ASSERT_EQ(Step(h), "");
        cash.push_back(Boss::Instance().mMoney);
    }
    // The first press runs the step at seventy and doubles 1000 to 2000. The later presses run at
    // 71, 72 and then 73, where the talent pays nothing.
    EXPECT_EQ(cash, (std::vector<int32_t>{2000, 2000, 2000, 2000, 2000, 2000}));
    EXPECT_EQ(h.Label("JieshuInfo/Content"), "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n73岁退休时资产为：<color=red>2000</color>\n\n恭喜你又创造了新的人生辉煌，成就了商业传奇！");
}

struct TalentCase {
    const char* name;
    // The talent as a percentage of the cash: 100 doubles it, 50 adds half.
    int32_t tianfu5;
    int32_t cashAtSeventy;
    std::vector<int32_t> afterEachPress; // the offer, the prompt, the summary
    const char* summary;
};

void PrintTo(const TalentCase& c, std::ostream* os) { *os << c.name; }

class AgeSeventyTalent : public ::testing::TestWithParam<TalentCase> {};

// With the last age at 70 every stage of the end-of-life sequence runs the step at 70.
TEST_P(AgeSeventyTalent, PaysOnEveryStepAtSeventy)
{
    const TalentCase& c = GetParam();
    Harness h(Harness::Game(11));
    h.Set(SettingsKeys::Tianfu(5), c.tianfu5);
    h.Open();
    PlayTo(h, 70);
    // Set after the age has reached seventy, so the first payment is worked out from this amount.
    SetCash(c.cashAtSeventy);
    std::vector<int32_t> cash;
    for (int press = 0; press < 3; ++press) {
        ASSERT_EQ(Step(h), "");
        cash.push_back(Boss::Instance().mMoney);
    }
    EXPECT_EQ(cash, c.afterEachPress);
    EXPECT_TRUE(h.Visible("JieshuInfo"));
    EXPECT_EQ(h.Label("JieshuInfo/Content"), c.summary);
}

// Halves are cut at each payment and not carried on: 1001 becomes 1501, then 2251, then 3376. A
// debt of -10 doubles to -20, -40 and -80, and its summary ends with the encouragement. kMax / 2 +
// 1 is 1073741824; doubled it would be one more than kMax, so the cash stops at kMax and stays
// there.
INSTANTIATE_TEST_SUITE_P(Levels, AgeSeventyTalent, ::testing::Values(
    TalentCase {"None", 0, 1000, {1000, 1000, 1000},
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>1000</color>\n\n恭喜你又创造了新的人生辉煌，成就了商业传奇！"},
    TalentCase {"DoublesThreeTimes", 100, 1000, {2000, 4000, 8000},
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>8000</color>\n\n恭喜你又创造了新的人生辉煌，成就了商业传奇！"},
    TalentCase {"HalfTruncates", 50, 1001, {1501, 2251, 3376},
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>3376</color>\n\n恭喜你又创造了新的人生辉煌，成就了商业传奇！"},
    TalentCase {"DebtGrowsToo", 100, -10, {-20, -40, -80},
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>-80</color>\n\n在创业的道路上并非一帆风顺，你依旧越挫越勇，在下一个人生继续加油！"},
    TalentCase {"SaturatesInsteadOfWrapping", 100, kMax / 2 + 1, {kMax, kMax, kMax},
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>2147483647</color>\n\n恭喜你又创造了新的人生辉煌，成就了商业传奇！"}),
    [](const auto& p) { return std::string(p.param.name); });

// ---- The summary and the best result --------------------------------------------------------

struct SummaryCase {
    const char* name;
    // Zero stands for no earlier best, in which case the setting is not written at all.
    int32_t storedBest;
    int32_t total;
    // What SCORE must hold after the summary: the larger of the stored best and the total, so a
    // debt in a first life leaves it at 0.
    int32_t bestAfter;
    const char* summary;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class LifeSummary : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(LifeSummary, ShowsTheEarlierBestAndKeepsTheLarger)
{
    const SummaryCase& c = GetParam();
    Harness h(Harness::Game(5));
    // Skipping the write lets the first-life cases run on a profile without a score, as a new
    // player has.
    if (c.storedBest != 0)
        h.Set(SettingsKeys::SCORE, c.storedBest);
    h.Open();
    PlayTo(h, 70);
    ASSERT_EQ(Step(h), ""); // the offer
    ASSERT_EQ(Step(h), ""); // the prompt
    // Set after the offer and the prompt, right before the step that builds the summary, so the
    // summary judges exactly this total.
    SetCash(c.total);
    ASSERT_EQ(Step(h), "");
    EXPECT_EQ(h.Label("JieshuInfo/Content"), c.summary);
    EXPECT_EQ(h.Get(SettingsKeys::SCORE), c.bestAfter);
}

// The summary shows the best from before this life, and the setting is updated beyond it: with
// 30000 stored and a total of 50000 the text says 30000, while SCORE becomes 50000. The
// congratulation needs a total strictly above the stored best, so 50000 against 50000 gets the
// encouragement, as does 0 against no best.
INSTANTIATE_TEST_SUITE_P(Cases, LifeSummary, ::testing::Values(
    SummaryCase {"FirstLifeWithGains", 0, 50000, 50000,
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>50000</color>\n\n恭喜你又创造了新的人生辉煌，成就了商业传奇！"},
    SummaryCase {"FirstLifeWithNothing", 0, 0, 0,
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>0</color>\n\n在创业的道路上并非一帆风顺，你依旧越挫越勇，在下一个人生继续加油！"},
    SummaryCase {"FirstLifeInDebt", 0, -500, 0,
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>-500</color>\n\n在创业的道路上并非一帆风顺，你依旧越挫越勇，在下一个人生继续加油！"},
    SummaryCase {"BelowTheBest", 80000, 50000, 80000,
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>50000</color>\n厉界人生最高资产达：<color=red>80000</color>\n\n在创业的道路上并非一帆风顺，你依旧越挫越勇，在下一个人生继续加油！"},
    SummaryCase {"EqualToTheBest", 50000, 50000, 50000,
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>50000</color>\n厉界人生最高资产达：<color=red>50000</color>\n\n在创业的道路上并非一帆风顺，你依旧越挫越勇，在下一个人生继续加油！"},
    SummaryCase {"AboveTheBest", 30000, 50000, 50000,
        "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>50000</color>\n厉界人生最高资产达：<color=red>30000</color>\n\n恭喜你又创造了新的人生辉煌，成就了商业传奇！"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MainMenuTest, SecondLifeStartsAfreshAndShowsTheFirstLifesBest)
{
    h.Open();
    PlayTo(h, 70);
    SetCash(77777);
    // The three presses bring the offer, the rate prompt and the summary, which stores the score.
    for (int press = 0; press < 3; ++press)
        ASSERT_EQ(Step(h), "");
    ASSERT_EQ(h.Label("JieshuInfo/Content"), "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>77777</color>\n\n恭喜你又创造了新的人生辉煌，成就了商业传奇！");

    // The reload starts a new life on the same settings: cash and age go back to their start,
    // while the stored 77777 stays and turns up in the second summary.
    h.Reload();
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "20");
    EXPECT_EQ(h.Label("StartInfo/Content"), kStartText);
    EXPECT_EQ(Boss::Instance().mMoney, 10000);
    PlayTo(h, 70);
    for (int press = 0; press < 3; ++press)
        ASSERT_EQ(Step(h), "");
    EXPECT_EQ(h.Label("JieshuInfo/Content"), "你在Pellora的帮助下\n20岁时白手起家，揣着<color=red>10000</color>元踏上了创业的道路\n70岁退休时资产为：<color=red>10000</color>\n厉界人生最高资产达：<color=red>77777</color>\n\n在创业的道路上并非一帆风顺，你依旧越挫越勇，在下一个人生继续加油！");
    EXPECT_EQ(h.Get(SettingsKeys::SCORE), 77777);
}

// ---- Labels, tabs and panels ------------------------------------------------------------------

TEST_F(MainMenuTest, MoneyLabelsFollowCashAndTotalAssetsEveryFrame)
{
    h.Open();
    SetCash(12345);
    // The cash was changed behind the screen's back, so the labels catch up when a frame runs.
    h.Frames(1);
    EXPECT_EQ(h.Label("mCashText"), "12,345");
    EXPECT_EQ(h.Label("mStoreText"), "12,345");

    StockManager::Instance().Buy(0, 2);
    int32_t cash = Boss::Instance().mMoney;
    // Taken after the purchase, so cash is already reduced by what the shares cost. The sum is
    // done in 64 bits to keep it from overflowing int32_t.
    int64_t total = int64_t(cash) + 2 * int64_t(StockManager::Instance().StockItemList[0]->curPrice);
    h.Frames(1);
    // Puts a comma before a digit when the number of digits from there to the end is a multiple of
    // three: in 12345 that is at index 2, with three digits left, giving 12,345. The test i > 0
    // prevents a leading comma in 100, and the sign is added last so it is not counted as a digit.
    auto grouped = [](int64_t v) {
        std::string digits = std::to_string(v < 0 ? -v : v), out;
        for (size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                out += ',';
            out += digits[i];
        }
        return (v < 0 ? "-" : "") + out;
    };
    EXPECT_EQ(h.Label("mCashText"), grouped(cash));
    EXPECT_EQ(h.Label("mStoreText"), grouped(total));

    // The figure is kept from one frame to the next, the label's truth is not: a label something
    // else wrote meanwhile shows the cash again in the next frame.
    h.ComponentAt<Text>("mCashText").SetText("?");
    h.Frames(1);
    EXPECT_EQ(h.Label("mCashText"), grouped(cash));
}

TEST_F(MainMenuTest, TabButtonsShowOnePageAndOutOfRangeChangesNothing)
{
    h.Open();
    CloseYearPanels(h);
    // Reads the three pages anew on each call, so the same lambda serves after every switch.
    auto pages = [&] {
        return std::vector<bool> {h.Visible("mTabPage[0]"), h.Visible("mTabPage[1]"), h.Visible("mTabPage[2]")};
    };
    ASSERT_EQ(h.Press("SwitchToTab", 2), "");
    EXPECT_EQ(pages(), (std::vector<bool> {false, false, true}));
    ASSERT_EQ(h.Press("SwitchToTab", 1), "");
    EXPECT_EQ(pages(), (std::vector<bool> {false, true, false}));
    // Calls the method directly to pass indexes just past the last page, below zero and far
    // outside. Page 1 was open and must stay open.
    for (int outside : {3, -1, 100}) {
        h.ComponentAt<MainMenu>("Canvas").SwitchToTab(outside);
        EXPECT_EQ(pages(), (std::vector<bool> {false, true, false})) << outside;
    }
    ASSERT_EQ(h.Press("SwitchToTab", 0), "");
    EXPECT_EQ(pages(), (std::vector<bool> {true, false, false}));
}

TEST_F(MainMenuTest, BottomBarOpensHeadlinesAndRankingAndTheirCloseButtonsHideThem)
{
    h.Open();
    // Closing the start text opens the headlines, so it takes two presses to clear the screen
    // before the bottom bar is tried.
    ASSERT_EQ(h.Press("startInfoClose"), "");
    ASSERT_EQ(h.Press("hangqingClose"), "");
    ASSERT_EQ(h.Press("hangqingOpen"), "");
    EXPECT_EQ(Shown(h), std::vector<std::string>{"HangqingInfo"});
    ASSERT_EQ(h.Press("hangqingClose"), "");
    ASSERT_EQ(h.Press("paihangOpen"), "");
    EXPECT_EQ(Shown(h), std::vector<std::string>{"PaihangInfo"});
    ASSERT_EQ(h.Press("paihangClose"), "");
    EXPECT_TRUE(Shown(h).empty());
}

TEST_F(MainMenuTest, APanelsVeilTakesThePressesBehindIt)
{
    h.Open();
    ASSERT_EQ(h.Press("startInfoClose"), "");
    ASSERT_EQ(h.Press("hangqingClose"), "");
    // The 排行 button's centre, in screenshot pixels.
    Rect r = h.Find("BottomBar/PaihangButton")->WorldRect();
    // The tap needs a position and not a handler's name, because the test is about which element
    // receives a press at that point.
    Vec2 p = PixelsFromCanvas({r.x, r.y});
    std::string tap = "tap " + std::to_string(p.x) + " " + std::to_string(p.y);
    ASSERT_EQ(h.Run(tap), "");
    // Shows first that this point really hits the button. Without it, a tap that missed would also
    // leave the headlines alone on the screen and the last check would prove nothing.
    ASSERT_TRUE(h.Visible("PaihangInfo")) << "the button is reachable without a panel";
    ASSERT_EQ(h.Press("paihangClose"), "");

    ASSERT_EQ(h.Press("hangqingOpen"), "");
    ASSERT_EQ(h.Run(tap), "");
    EXPECT_EQ(Shown(h), std::vector<std::string>{"HangqingInfo"}) << "the veil took the tap";
}

TEST_F(MainMenuTest, MessageBoxOpensWithTheNoAssetsNoteAndItsButtonClosesIt)
{
    h.Open();
    h.ComponentAt<MainMenu>("Canvas").dialogInfoOpen();
    EXPECT_TRUE(h.Visible("Canvas/DialogInfo"));
    // The full path from Canvas is used as in Shown, and the note is the box's text when it is
    // opened without a message.
    EXPECT_EQ(h.Label("Canvas/DialogInfo/Content"), "你尚未购买家族资产！");
    ASSERT_EQ(h.Press("dialogInfoClose"), "");
    EXPECT_FALSE(h.Visible("Canvas/DialogInfo"));
}

TEST_F(MainMenuTest, SoundSourcesAreTheClickAndTheClose)
{
    h.Open();
    EXPECT_EQ(h.Find("Canvas/ClickAudio")->GetComponent<AudioSource>()->Clip(), "Sounds/click");
    EXPECT_EQ(h.Find("Canvas/CloseAudio")->GetComponent<AudioSource>()->Clip(), "Sounds/close");
    EXPECT_EQ(h.Headless().GetOrientation(), Orientation::Portrait);
}

// ---- The warehouse listener -------------------------------------------------------------------

TEST_F(MainMenuTest, ScreenThatWentAwayLeavesNoListenerBehind)
{
    h.Open();
    // Confirms that the screen did register a listener; otherwise the empty one after Clear would
    // prove nothing.
    ASSERT_TRUE(StoreManager::Instance().OnStoreValueChangedListener);
    h.runtime->GetScene().Clear();
    // Checked straight after Clear, with no frame run in between, so the listener has to be gone
    // by the time Clear returns.
    EXPECT_FALSE(StoreManager::Instance().OnStoreValueChangedListener);
    // A change after the screen has gone is harmless.
    auto item = std::make_shared<StoreItem>();
    item->type = 1;
    item->price = 100;
    item->number = 2;
    StoreManager::Instance().AddStore(item);
    EXPECT_EQ(StoreManager::Instance().GetStoreTypeCount(), 1);
}

TEST_F(MainMenuTest, ScreenThatWentAwayKeepsSomeoneElsesListener)
{
    h.Open();
    int calls = 0;
    // Replaces the screen's own listener, so that clearing the scene can be seen to leave a
    // foreign one in place.
    StoreManager::Instance().OnStoreValueChangedListener = [&calls] { ++calls; };
    h.runtime->GetScene().Clear();
    StoreManager::Instance().UpdateStoreCount(9, 0); // not held: no call
    StoreManager::Instance().Reset();
    // The one call comes from Reset: removing the screen and updating a type that is not held must
    // not notify.
    EXPECT_EQ(calls, 1);
    // The lambda refers to the local calls, while StoreManager is reached through Instance and
    // outlives this function, so the listener is taken out before calls goes away.
    StoreManager::Instance().OnStoreValueChangedListener = nullptr;
}

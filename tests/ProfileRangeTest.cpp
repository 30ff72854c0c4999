// Settings values that no play can produce (a hand-edited or damaged store) are read as the
// nearest value play can produce, said once in the log, so a life can neither run backwards nor
// start in debt; every valid value is kept exactly.
#include "support/Harness.h"

#include "model/SettingsKeys.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace velto;
using namespace velto::test;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

struct RangeCase {
    const char* name;
    std::string_view key;
    int32_t stored;
    const char* totalAge;  // the age display's "/last age"
    const char* startText; // the starting money quoted at 20
    const char* cash;
    bool reported;
};

class ProfileRange : public testing::TestWithParam<RangeCase> {};

TEST_P(ProfileRange, TheLifeStartsFromTheNearestValuePlayCanProduce)
{
    const RangeCase& c = GetParam();
    Harness h(Harness::Game());
    h.Set(c.key, c.stored);
    h.Open("Main");
    EXPECT_EQ(h.Label("AgeInfo/Image/CurrentAge"), "20");
    EXPECT_EQ(h.Label("AgeInfo/Image/TotalAge"), c.totalAge);
    EXPECT_EQ(h.Label("StartInfo/Content"), std::string("20岁时，家里人给了你") + c.startText + "创业资金，你开启了你的创业生涯！");
    EXPECT_EQ(h.Label("mCashText"), c.cash);
    // Said once however often the key is read, and the stored value itself is left alone.
    EXPECT_EQ(h.LogWith("Setting " + std::string(c.key) + " holds").size(), c.reported ? 1u : 0u);
    EXPECT_EQ(h.runtime->GetSettings()->GetInt(c.key), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Profile, ProfileRange,
    testing::Values(
        RangeCase{"ExtraYearsNegative", SettingsKeys::TUIXIU_AGE, -100, "/70", "10000", "10,000", true},
        RangeCase{"ExtraYearsJustBelowAnEndOfLifeAt19", SettingsKeys::TUIXIU_AGE, -51, "/70", "10000", "10,000", true},
        RangeCase{"ExtraYearsValid", SettingsKeys::TUIXIU_AGE, 3, "/73", "10000", "10,000", false},
        RangeCase{"ExtraYearsBeyondWhatDiamondsBuy", SettingsKeys::TUIXIU_AGE, 2000000000, "/42949742", "10000", "10,000", true},
        RangeCase{"StartingMoneyNegative", SettingsKeys::CHUSHI_COIN, -20000, "/70", "10000", "10,000", true},
        RangeCase{"StartingMoneyHuge", SettingsKeys::CHUSHI_COIN, kMax, "/70", "2147483647", "2,147,483,647", false},
        RangeCase{"MoneyTalentNegative", SettingsKeys::TIANFU_NAMES[0], -90, "/70", "10000", "10,000", true},
        RangeCase{"MoneyTalentAboveItsLimit", SettingsKeys::TIANFU_NAMES[0], 500, "/70", "10000", "11,000", true},
        RangeCase{"RateUsFlagOtherThanOne", SettingsKeys::HAOPING_FLAG, 7, "/72", "10000", "10,000", true}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace

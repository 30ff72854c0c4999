/*
 * Holds TextFormat to exact texts, from composite items such as {0:N0} through to calendar dates.
 * Most cases are rows of data that one parameterised body formats and compares; plain tests cover
 * the helpers G, N0, N1 and D, the shortest form of a double, and Utc. The rows share nothing, so
 * their order doesn't matter. Together they fix the rounding rule: halves go away from zero (2.5
 * gives 3, -0.25 gives -0.3), and a negative that rounds to zero loses its sign.
 */
#include "platform/services/TextFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using velto::FormatArg;
using velto::TextFormat;

// The argument's C++ type is part of the case: int64_t{5} under {0:D2} gives 05, while the double
// 2.5 leaves the item as written. That is why the integers below are spelled int64_t{...}.
struct FormatCase {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. Without it a failing case is printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << '"' << c.format << "\" -> \"" << c.expected << '"';
}

// Each suite instantiated on this fixture needs its own prefix, which becomes the first part of
// the test's name.
class TextFormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(TextFormatTest, FormatsAsTheGameShowsIt)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(TextFormat::Format(c.format, c.args), c.expected) << "format: " << c.format;
}

// The game's own texts and the numbers it puts into them.
INSTANTIATE_TEST_SUITE_P(GameTexts, TextFormatTest, testing::Values(
    FormatCase{"{0:N0}", {int64_t{12345}}, "12,345"},
    FormatCase{"{0:N0}", {int64_t{999}}, "999"},
    FormatCase{"{0:N0}", {int64_t{1000}}, "1,000"},
    FormatCase{"{0:N0}", {int64_t{2147483647}}, "2,147,483,647"},
    FormatCase{"{0:N0}", {int64_t{-1234}}, "-1,234"},
    FormatCase{"{0:N0}", {int64_t{-123}}, "-123"},
    FormatCase{"{0:N0}", {int64_t{0}}, "0"},
    FormatCase{"{0:N0}", {std::numeric_limits<int64_t>::min()}, "-9,223,372,036,854,775,808"},
    FormatCase{"{0:N0}", {12345.5}, "12,346"},
    FormatCase{"{0:N0}", {-12345.5}, "-12,346"},
    FormatCase{"{0:N0}", {0.5}, "1"},
    FormatCase{"{0:N0}", {2.5}, "3"},
    FormatCase{"{0:N0}", {999.7}, "1,000"},
    FormatCase{"{0:N0}", {-0.4}, "0"},
    FormatCase{"{0:N1}", {12345.6}, "12,345.6"},
    FormatCase{"{0:N1}", {0.25}, "0.3"},
    FormatCase{"{0:N1}", {-0.25}, "-0.3"},
    FormatCase{"{0:N1}", {9999.96}, "10,000.0"},
    FormatCase{"{0:N1}", {1.0}, "1.0"},
    FormatCase{"{0:N1}", {int64_t{1234}}, "1,234.0"},
    FormatCase{"{0:D2}", {int64_t{7}}, "07"},
    FormatCase{"{0:D2}", {int64_t{5}}, "05"},
    FormatCase{"{0:D2}", {int64_t{-5}}, "-05"},
    FormatCase{"{0:D2}", {int64_t{123}}, "123"},
    FormatCase{"{0:D2}", {int64_t{0}}, "00"},
    FormatCase{"{0:D}", {int64_t{42}}, "42"},
    FormatCase{"{0:D2}", {std::numeric_limits<int64_t>::min()}, "-9223372036854775808"},
    FormatCase{"{0:G}", {int64_t{70}}, "70"},
    FormatCase{"{0:G}", {70.0}, "70"},
    FormatCase{"{0:G}", {int64_t{-70}}, "-70"},
    FormatCase{"{0:G}", {2.5}, "2.5"},
    FormatCase{"{0:G}", {0.1}, "0.1"},
    FormatCase{"{0:G}", {static_cast<double>(0.1f)}, "0.1"},
    FormatCase{"{0:G}", {static_cast<double>(1.3f)}, "1.3"},
    FormatCase{"{0:G}", {123456789012.0}, "123456789012"},
    FormatCase{"{0:G}", {0.0001}, "0.0001"},
    FormatCase{"{0:G}", {1e15}, "1E+15"},
    FormatCase{"{0:G}", {-0.0}, "0"},
    FormatCase{"{1:G}", {int64_t{1}, 0.75}, "0.75"},
    FormatCase{"{0}", {int64_t{2147483647}}, "2147483647"},
    FormatCase{"{0}", {3.5}, "3.5"},
    FormatCase{"[{0}]{1}", {std::string("LogUtils"), std::string("Stock not enough money")},
        "[LogUtils]Stock not enough money"},
    FormatCase{"{0}岁", {int64_t{25}}, "25岁"},
    FormatCase{"现金：{0:N0} 魅力：{1}", {int64_t{1500000}, int64_t{30}}, "现金：1,500,000 魅力：30"},
    FormatCase{"{0}?bundleid={1}&build={2}", {std::string("https://a/velto.php"), std::string("com.x"), int64_t{3}},
        "https://a/velto.php?bundleid=com.x&build=3"},
    FormatCase{"{0}{0}", {std::string("ab")}, "abab"}));

// Whatever is wrong with an item stays visible in the text.
INSTANTIATE_TEST_SUITE_P(BadItems, TextFormatTest, testing::Values(
    FormatCase{"a {2} b", {int64_t{1}, int64_t{2}}, "a {2} b"},
    FormatCase{"{0}", {}, "{0}"},
    FormatCase{"{0:X4}", {int64_t{255}}, "{0:X4}"},
    FormatCase{"{0:D2}", {2.5}, "{0:D2}"},
    FormatCase{"{0:N0}", {std::string("abc")}, "{0:N0}"},
    FormatCase{"{0:D999}", {int64_t{1}}, "{0:D999}"},
    FormatCase{"{x}", {int64_t{1}}, "{x}"},
    FormatCase{"{-1}", {int64_t{1}}, "{-1}"},
    FormatCase{"{}", {int64_t{1}}, "{}"},
    FormatCase{"open {0", {int64_t{1}}, "open {0"},
    FormatCase{"lone } brace", {}, "lone } brace"},
    FormatCase{"{99999999999}", {int64_t{1}}, "{99999999999}"}));

// A doubled brace is one literal brace, read from the left. In {{{0}}} the first pair gives {,
// then {0} gives 5, then the last pair gives }. In {{0}} no item is left, so the 5 goes unused.
INSTANTIATE_TEST_SUITE_P(Braces, TextFormatTest, testing::Values(
    FormatCase{"{{0}}", {int64_t{5}}, "{0}"},
    FormatCase{"{{{0}}}", {int64_t{5}}, "{5}"},
    FormatCase{"}}{{", {}, "}{"},
    FormatCase{"<color=red>{0:N0}</color>", {int64_t{-5000}}, "<color=red>-5,000</color>"}));

struct DirectCase {
    std::string actual;
    const char* expected;
};

TEST(TextFormatDirect, HelpersMatchTheirItems)
{
    // Rounding works on the stored binary value: 0.05 is held slightly above itself and gives 0.1.
    // The smallest int64_t has no positive counterpart, so a helper that simply negated it would
    // overflow.
    const DirectCase cases[] = {
        {TextFormat::G(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
        {TextFormat::N0(int64_t{1234567}), "1,234,567"},
        {TextFormat::N0(int64_t{100000}), "100,000"},
        {TextFormat::N0(1e18), "1,000,000,000,000,000,000"},
        {TextFormat::N0(std::nan("")), "NaN"},
        {TextFormat::N1(0.05), "0.1"},
        {TextFormat::N1(0.15), "0.1"}, // stored as 0.1499…, so it rounds down
        {TextFormat::N1(-1234.56), "-1,234.6"},
        {TextFormat::N1(-0.04), "0.0"},
        {TextFormat::D(3, 4), "0003"},
        {TextFormat::D(-3, 0), "-3"},
    };
    for (const DirectCase& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

// Compares exactly, not within a tolerance: the text must hold enough digits to read back as the
// same double. This can't be asked of a widened float, since 0.1f is expected above as 0.1, which
// reads back as a different double.
TEST(TextFormatDirect, ShortestFormRoundTrips)
{
    const double values[] = {0.1, 1.0 / 3.0, 123.456, 2.0 / 3.0 * 1000, 5e-5, 98765.4321};
    for (double v : values) {
        const std::string text = TextFormat::Format("{0:G}", {v});
        EXPECT_EQ(std::stod(text), v) << text;
    }
}

// The moment a recorded session names in its first line, in the calendar: the epoch, a second
// before it, leap days (2000 is a leap year, 2100 is not), the last second of a year 9999.
TEST(TextFormatUtc, WritesTheDateAndTimeOfTheSecondsSince1970)
{
    // Fractions go down to the earlier second, not towards zero: -0.5 belongs to 23:59:59 of the
    // day before, where truncation would give the epoch. 951782400 is exactly 11016 days of 86400
    // seconds, hence midnight.
    const std::pair<double, const char*> cases[] = {
        {0, "1970-01-01 00:00:00 UTC"},
        {-1, "1969-12-31 23:59:59 UTC"},
        {-0.5, "1969-12-31 23:59:59 UTC"},
        {951782400, "2000-02-29 00:00:00 UTC"},
        {951868799.5, "2000-02-29 23:59:59 UTC"},
        {1798277127.9, "2026-12-26 09:25:27 UTC"},
        {4107542400, "2100-03-01 00:00:00 UTC"},
        {4107542399, "2100-02-28 23:59:59 UTC"},
        {253402300799, "9999-12-31 23:59:59 UTC"},
        {-62135596800, "0001-01-01 00:00:00 UTC"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(velto::TextFormat::Utc(seconds), text) << seconds;
    // Past what a day count holds, the moment is held at the end of the range, not wrapped; no
    // moment at all is the epoch.
    EXPECT_EQ(velto::TextFormat::Utc(1e300), velto::TextFormat::Utc(1e15));
    EXPECT_EQ(velto::TextFormat::Utc(-std::numeric_limits<double>::infinity()), velto::TextFormat::Utc(-1e15));
    // NaN fails every ordered comparison, so limiting the range with < and > alone would let it
    // through.
    EXPECT_EQ(velto::TextFormat::Utc(std::numeric_limits<double>::quiet_NaN()), "1970-01-01 00:00:00 UTC");
}

} // namespace

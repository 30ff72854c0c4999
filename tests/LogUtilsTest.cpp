/*
 * Runs a table of tag, format and argument cases through LogUtils::D and compares the single line
 * LogCapture collects with the expected text.
 */
#include "support/Harness.h"
#include "support/LogCapture.h"

#include "launch/LogUtils.h"

#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

TEST(LogUtils, TagInBracketsFollowedDirectlyByTheText)
{
    struct Case {
        std::string tag, format;
        std::vector<FormatArg> args;
        std::string line;
    };
    const Case cases[] = {
        {"", "Stock not enough money", {}, "[LogUtils]Stock not enough money"},
        {"", "", {}, "[LogUtils]"},
        {"", "OnApplicationPause True", {}, "[LogUtils]OnApplicationPause True"},
        {"Net", "retry {0} of {1}", {int64_t(2), int64_t(5)}, "[Net]retry 2 of 5"},
        {"", "{kept as written}", {}, "[LogUtils]{kept as written}"},
    };
    for (auto& c : cases) {
        LogCapture log;
        // An empty tag picks the overload that takes no tag, whose lines must start with
        // [LogUtils].
        if (c.tag.empty())
            LogUtils::D(c.format, c.args);
        else
            LogUtils::D(c.tag, c.format, c.args);
        // Stops the test here on an empty capture, before lines[0] is read.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0], c.line);
    }
}

/*
 * Checks the process-wide log: which listeners get a line, in what order, and when a line's text
 * is built at all. Sinks, the log file and the stderr switch are static state of Log, so they
 * outlast a test, and the fixture mutes stderr before each test and undoes all three afterwards.
 * Tests mostly write lines and compare what sinks gathered in vectors, what a file in the
 * temporary folder holds, or what gtest captured from stderr.
 */
#include "platform/services/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using velto::Log;

// Keeps the test output clean and puts stderr back as the rest of the suite expects it.
class LogTest : public testing::Test {
protected:
    void SetUp() override { Log::SetStderr(false); }
    void TearDown() override
    {
        // Tokens that a test has already removed are still listed here; this relies on a second
        // removal being harmless.
        for (int token : mTokens)
            Log::RemoveSink(token);
        Log::CloseFile();
        Log::SetStderr(true);
    }
    // The sink holds a reference to lines, so the vector must live until the last line is written.
    // The tag is captured by copy because the default argument is a temporary.
    int Collect(std::vector<std::string>& lines, const std::string& tag = "")
    {
        const int token = Log::AddSink([&lines, tag](std::string_view line) { lines.push_back(tag + std::string(line)); });
        mTokens.push_back(token);
        return token;
    }
    // A file in the test's private folder.
    std::filesystem::path TempFile(const char* name) const { return mTemp / name; }
    std::vector<int> mTokens;
    velto::test::TempDir mTemp {"velto-log"};
};


TEST_F(LogTest, SinksReceiveEveryLineInOrderAndInTheOrderTheyWereAdded)
{
    // Both sinks write to one vector, as separate vectors could not show which sink was called
    // first.
    std::vector<std::string> events;
    Collect(events, "a:");
    Collect(events, "b:");
    Log::Write("first");
    Log::Write("[LogUtils]second");
    Log::Write("");
    const std::vector<std::string> expected = {"a:first", "b:first", "a:[LogUtils]second", "b:[LogUtils]second", "a:", "b:"};
    EXPECT_EQ(events, expected);
}

TEST_F(LogTest, RemovedSinkGetsNothingMoreAndOthersKeepReceiving)
{
    std::vector<std::string> kept;
    std::vector<std::string> removed;
    Collect(kept);
    const int token = Collect(removed);
    Log::Write("before");
    Log::RemoveSink(token);
    Log::RemoveSink(token); // twice is harmless
    Log::RemoveSink(-12345); // unknown is harmless
    Log::Write("after");
    EXPECT_EQ(removed, std::vector<std::string>{"before"});
    EXPECT_EQ(kept, (std::vector<std::string>{"before", "after"}));
}

TEST_F(LogTest, SinkMayLogAndRemoveItselfWhileHandlingALine)
{
    std::vector<std::string> lines;
    Collect(lines);
    int self = 0;
    // self is captured by reference because the token exists only once AddSink has returned; the
    // sink reads it later, when a line arrives.
    self = Log::AddSink([&self](std::string_view line) {
        if (line == "trigger") {
            Log::RemoveSink(self);
            Log::Write("from inside");
        }
    });
    Log::Write("trigger");
    Log::Write("trigger");
    // The collecting sink was added first, so it records the first "trigger" before the other sink
    // removes itself and logs "from inside". The second "trigger" finds only the collector.
    EXPECT_EQ(lines, (std::vector<std::string>{"trigger", "from inside", "trigger"}));
}

TEST_F(LogTest, FileSinkAppendsToWhatIsThereAndStopsWhenClosed)
{
    const auto path = TempFile("append.log");
    // The temporary stream closes at the end of this statement, so its text is on disk before the
    // log opens the same file.
    std::ofstream(path) << "older run\n";
    ASSERT_TRUE(Log::OpenFile(path.string()));
    Log::Write("one");
    // Each line is on disk as soon as it is written.
    EXPECT_EQ(velto::test::ReadFile(path), "older run\none\n");
    Log::Write("two");
    Log::CloseFile();
    Log::Write("not in the file");
    ASSERT_TRUE(Log::OpenFile(path.string()));
    Log::Write("three");
    Log::CloseFile();
    EXPECT_EQ(velto::test::ReadFile(path), "older run\none\ntwo\nthree\n");
}

TEST_F(LogTest, OpeningASecondFileReplacesTheFirst)
{
    const auto first = TempFile("first.log");
    const auto second = TempFile("second.log");
    ASSERT_TRUE(Log::OpenFile(first.string()));
    Log::Write("a");
    // No CloseFile comes before this: opening the second file must itself end writing to the
    // first.
    ASSERT_TRUE(Log::OpenFile(second.string()));
    Log::Write("b");
    Log::CloseFile();
    EXPECT_EQ(velto::test::ReadFile(first), "a\n");
    EXPECT_EQ(velto::test::ReadFile(second), "b\n");
}

TEST_F(LogTest, FileThatCannotBeOpenedIsReportedAndOtherSinksCarryOn)
{
    std::vector<std::string> lines;
    Collect(lines);
    testing::internal::CaptureStderr();
    const bool opened = Log::OpenFile("/nonexistent-velto-dir/sub/x.log");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened);
    EXPECT_NE(err.find("/nonexistent-velto-dir/sub/x.log"), std::string::npos) << err;
    Log::Write("still here");
    // The report of the failed open goes to stderr, even with log lines muted there, and does not
    // reach the sinks.
    EXPECT_EQ(lines, std::vector<std::string>{"still here"});
}

TEST_F(LogTest, StderrCarriesLinesOnlyWhileEnabled)
{
    testing::internal::CaptureStderr();
    Log::Write("hidden");
    Log::SetStderr(true);
    Log::Write("shown");
    Log::SetStderr(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "shown\n");
}

TEST_F(LogTest, ALazyLineIsBuiltOnlyWhenASinkKeepsDebugLines)
{
    // Who is listening, whether the line is built, and what each sink then holds.
    struct Case {
        const char* name;
        bool toStderr, everySink, errorSink;
        // True when stderr or a sink of every line listens; a sink of errors alone never causes a
        // build.
        bool built;
    };
    const Case cases[] = {
        {"nobody", false, false, false, false},
        {"only a sink of errors", false, false, true, false},
        {"stderr", true, false, false, true},
        {"a sink of every line", false, true, false, true},
        {"both kinds of sink", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log::SetStderr(c.toStderr);
        std::vector<std::string> every, errors;
        std::vector<int> tokens;
        if (c.everySink)
            tokens.push_back(Log::AddSink([&every](std::string_view line) { every.emplace_back(line); }));
        if (c.errorSink)
            tokens.push_back(Log::AddSink([&errors](velto::LogLevel, std::string_view line) { errors.emplace_back(line); }, velto::LogLines::ErrorsOnly));
        EXPECT_EQ(Log::Wanted(), c.built);
        int builds = 0;
        testing::internal::CaptureStderr();
        Log::Write([&builds] {
            ++builds;
            return std::string("huowu:3 512");
        });
        Log::Write("plain");
        Log::Error("broken");
        const std::string err = testing::internal::GetCapturedStderr();
        // These sinks bypass Collect and refer to vectors of this iteration, so they must go
        // before the next case starts.
        for (int token : tokens)
            Log::RemoveSink(token);

        EXPECT_EQ(builds, c.built ? 1 : 0);
        // What the lazy form gives is byte for byte what the plain form would have.
        using Lines = std::vector<std::string>;
        // The error line obeys the stderr switch too: with it off, even "broken" is absent.
        EXPECT_EQ(err, c.toStderr ? "huowu:3 512\nplain\nbroken\n" : "");
        EXPECT_EQ(every, (c.everySink ? Lines {"huowu:3 512", "plain", "broken"} : Lines {}));
        EXPECT_EQ(errors, c.errorSink ? Lines {"broken"} : Lines {}) << "a sink of errors is given no debug line";
    }
    Log::SetStderr(false);
    // A sink of every line left over from a case would keep this true.
    EXPECT_FALSE(Log::Wanted());
}

} // namespace

// Each runtime is a game of its own: its clocks, random draws, settings, input, ad service and the
// game's single instances belong to it, so a second runtime in the same process (as tests make)
// cannot disturb the first, and nothing of a runtime stays behind once it is gone.
#include "support/Harness.h"

#include "model/Boss.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/automation/Transcript.h"
#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"
#include "platform/services/Clock.h"
#include "platform/services/Context.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/services/TextFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::test;

namespace {

std::vector<std::string> ScriptLines(const std::filesystem::path& file)
{
    std::istringstream in(TextFile::Read(file, TextFile::SCRIPT_BYTES, file.string()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            lines.push_back(line);
    return lines;
}

} // namespace

// Two lives played at once, a line of the whole-life script in one, then the same line in the
// other with another seed: the first prints its golden transcript as if it were alone.
TEST(Context, ASecondRuntimeCannotDisturbTheFirst)
{
    const std::filesystem::path scripts = std::filesystem::path(VELTO_TESTS_DIR) / "scripts";
    const auto lines = ScriptLines(scripts / "whole-life.txt");
    ASSERT_GT(lines.size(), 100u);

    Harness first(Harness::Game(7));
    Harness second(Harness::Game(3));
    std::ostringstream firstOut, secondOut, err;
    Transcript firstTranscript(*first.runtime, firstOut), secondTranscript(*second.runtime, secondOut);
    ScriptRunner firstRunner(*first.runtime, firstOut, err), secondRunner(*second.runtime, secondOut, err);
    first.runtime->StartScreen("Main");
    second.runtime->StartScreen("Main");
    // The script starts after the first screen's first frame.
    ASSERT_EQ(firstRunner.RunText("frames 1", "first"), 0) << err.str();
    ASSERT_EQ(secondRunner.RunText("frames 1", "second"), 0) << err.str();
    second.Set("zhuanshiNum", 99);
    for (const std::string& line : lines) {
        ASSERT_EQ(firstRunner.RunText(line, "first"), 0) << err.str();
        ASSERT_EQ(secondRunner.RunText(line, "second"), 0) << err.str();
    }
    std::string golden = TextFile::Read(scripts / "whole-life.transcript", TextFile::SCRIPT_BYTES, "golden");
    EXPECT_TRUE(firstOut.str() == golden) << "the first life's transcript differs from whole-life.transcript";
    EXPECT_NE(secondOut.str(), firstOut.str()) << "the second life drew its own markets";
    EXPECT_EQ(first.Get("zhuanshiNum"), 0) << "each has its own settings store";
    EXPECT_EQ(second.Get("zhuanshiNum"), 99);
}

// A runtime that ends takes what it held with it: its tree is freed, and the process's default
// context (what runs without a runtime) has its random sequence, clock, settings and game state as
// they were before.
TEST(Context, NothingOfARuntimeIsLeftOnceItEnds)
{
    Random::Seed(99);
    const uint32_t next = Random::NextU32();
    Random::Seed(99);
    const double gameTime = Clock::GameTime();
    Boss::Instance().mMoney = 123;
    SettingsBackend* store = Settings::Installed();

    std::weak_ptr<Object> canvas, dialog;
    {
        Harness h(Harness::Game(7));
        h.StartLife();
        ASSERT_EQ(h.Press("BuyStoreCapacity"), "");
        canvas = h.scene().FindRoot("Canvas")->weak_from_this();
        dialog = h.Find("Canvas/BuyStoreDialog")->weak_from_this();
        ASSERT_EQ(h.Run("key Escape\nframes 30"), "");
        EXPECT_TRUE(dialog.expired()) << "a destroyed dialog is freed at the end of its frame";
        EXPECT_EQ(Runtime::CurrentOrNull(), h.runtime.get());
        EXPECT_NE(Boss::Instance().mMoney, 123) << "the game's own Boss";
    }
    EXPECT_TRUE(canvas.expired()) << "the screen's tree is freed with its runtime";
    EXPECT_EQ(Runtime::CurrentOrNull(), nullptr);
    EXPECT_EQ(Scene::CurrentOrNull(), nullptr);
    EXPECT_EQ(Settings::Installed(), store);
    EXPECT_EQ(Clock::GameTime(), gameTime);
    EXPECT_EQ(Boss::Instance().mMoney, 123);
    EXPECT_EQ(Random::NextU32(), next) << "the runtime's seed and draws were its own";
}

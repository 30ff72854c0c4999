// The velto executable as people and scripts use it: the settings command and the headless runner.
#include "support/Harness.h"
#include "support/Probe.h"
#include "support/TempDir.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <vector>

using namespace velto::test;

namespace {


} // namespace

// Each command runs as its own process and they share only the data folder, so a value read back
// must have come through the stored file. A negative number must survive the trip too.
TEST(SettingsCommand, AValueSetInOneProcessIsReadByTheNext)
{
    TempDir dir("velto-proc");
    auto set = RunVelto("settings set score 5 " + dir.DataDirArg());
    // Stops here on failure, since the reads below mean nothing unless this write succeeded.
    ASSERT_EQ(set.code, 0) << set.err;
    auto get = RunVelto("settings get score " + dir.DataDirArg());
    EXPECT_EQ(get.code, 0) << get.err;
    EXPECT_EQ(get.out, "5\n");
    RunVelto("settings set zhuanshiNum -3 " + dir.DataDirArg());
    EXPECT_EQ(RunVelto("settings list " + dir.DataDirArg()).out, "score=5\nzhuanshiNum=-3\n");
}

// Exit code 1 means a well-formed request found no value; 2 means the command itself was refused.
TEST(SettingsCommand, RejectsBadInputWithClearMessages)
{
    TempDir dir("velto-proc");
    struct Case {
        const char* args;
        int code;
        const char* message;
    };
    // 3000000000 is above the 32-bit maximum of 2147483647, and 5x has a letter after its digits.
    // In the last row the doubled backslash leaves \001 for the shell's printf, which puts a byte
    // of value 1 inside the key. The get row needs score to be unset, so no row may store it.
    const Case cases[] = {
        {"settings get score", 1, "no setting 'score'"},
        {"settings set score 3000000000", 2, "not a 32-bit whole number"},
        {"settings set score 5x", 2, "not a 32-bit whole number"},
        {"settings frob", 2, "usage: velto settings"},
        // A typo is refused, naming the keys the game knows, instead of being stored silently.
        {"settings set zhuanshinum 5", 2, "unknown setting 'zhuanshinum'; the known settings are: cangkuNum, chushiCoin"},
        {"settings set \"$(printf 'sc\\001ore')\" 5", 2, "control characters"},
    };
    for (auto& c : cases) {
        auto r = RunVelto(std::string(c.args) + " " + dir.DataDirArg());
        EXPECT_EQ(r.code, c.code) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

// Damage is reported on stderr but is not a failure: the listing still exits with 0, and the same
// folder takes new values afterwards.
TEST(SettingsCommand, ADamagedFileIsMovedAsideNeverOverwritten)
{
    TempDir dir("velto-proc");
    const std::string garbage(3000, 'x');
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before velto opens it.
    std::ofstream(dir.Path() / "settings.db", std::ios::binary) << garbage;
    auto r = RunVelto("settings list " + dir.DataDirArg());
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.err.find("settings.db"), std::string::npos) << r.err;
    // Said once, not once by the log and again by the command.
    EXPECT_EQ(r.err.find("could not be used"), r.err.rfind("could not be used")) << r.err;
    int moved = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        // rfind with position 0 can match only at the very start, so this asks whether the name
        // begins with the prefix; whatever follows the prefix is left open.
        if (entry.path().filename().string().rfind("settings.db.damaged-", 0) == 0) {
            ++moved;
            // The whole content is compared, so the file set aside must hold the original bytes,
            // not a repaired or shortened copy.
            EXPECT_EQ(ReadFile(entry.path()), garbage);
        }
    }
    EXPECT_EQ(moved, 1);
    // With the damaged file out of the way, a write and a read in new processes must work in the
    // same folder.
    EXPECT_EQ(RunVelto("settings set score 9 " + dir.DataDirArg()).code, 0);
    EXPECT_EQ(RunVelto("settings get score " + dir.DataDirArg()).out, "9\n");
}

// A headless game reports the damage in its transcript on stdout, while the settings command above
// reports it on stderr.
TEST(Headless, AGameOverADamagedStoreSaysSoOnceAndStartsFromDefaults)
{
    TempDir dir("velto-proc");
    std::ofstream(dir.Path() / "settings.db", std::ios::binary) << std::string(3000, 'x');
    const auto script = dir.Path() / "start.txt";
    // 10000 is the starting money with no stored chushiCoin; a stored 5000 would make it 15000, as
    // in the sharing test below.
    std::ofstream(script) << "expect StartInfo/Content 20岁时，家里人给了你10000创业资金，你开启了你的创业生涯！\n";
    auto r = RunVelto("--headless --start-screen Main --seed 1 " + dir.DataDirArg() + " --script '" + script.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    const auto at = r.out.find("could not be used");
    // The text must be found before the two positions are compared: if it were absent, find and
    // rfind would both return npos and count as equal.
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_EQ(at, r.out.rfind("could not be used")) << r.out;
}

TEST(Headless, AFixtureScriptPressesAButtonWaitsOnARoutineAndPrintsItsTranscript)
{
    TempDir dir("velto-proc");
    auto script = dir.Path() / "run.txt";
    // The wait gives the routine time to resume, and the expect then reads the label it leaves.
    // Neither line adds anything to the transcript.
    std::ofstream(script) << "press Click 1\npress StartWait\nwait 1.5\nexpect Label waited\n";
    auto r = RunFixtureVelto("--headless --start-screen Lifecycle --seed 3 " + dir.DataDirArg() + " --script '" + script.string() + "'");
    EXPECT_EQ(r.code, 0) << r.err;
    // The whole of stdout is compared, so an extra line or a changed order fails, including Awake,
    // OnEnable and Start coming before the first press.
    EXPECT_EQ(r.out,
        "screen Lifecycle\n"
        "[canvas] Awake\n"
        "[canvas] OnEnable value=0\n"
        "[canvas] Start value=0\n"
        "[canvas] Click 1\n"
        "sound ClickAudio\n"
        "[canvas] routine begins\n"
        "[canvas] routine resumed\n");
}

TEST(Headless, AFailedExpectationExitsWithOneAndBothTexts)
{
    TempDir dir("velto-proc");
    auto script = dir.Path() / "run.txt";
    // Everything after the element's path is the expected text, spaces included. The script has
    // one line, hence run.txt:1 in the message.
    std::ofstream(script) << "expect Canvas/Label something else\n";
    auto r = RunFixtureVelto("--headless --start-screen Lifecycle " + dir.DataDirArg() + " --script '" + script.string() + "'");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("run.txt:1: 'Canvas/Label' shows \"ready\", expected \"something else\""), std::string::npos) << r.err;
}

// A scripted press reaches only what a tap at the button's centre would: with a panel or a
// dialog over 下一年, pressing or clicking it fails, naming what covers it, and no year passes.
TEST(Headless, APressThroughAVeilFailsNamingWhatCoversTheButton)
{
    struct Case {
        const char* what;
        const char* opens; // script lines that open the cover
        const char* cover;
    };
    // Closing the start info leaves the headlines on top. The second case closes those as well and
    // then clicks a market row to open the buy dialog.
    const Case cases[] = {
        {"the year's headlines", "press startInfoClose\n", "Canvas/HangqingInfo"},
        {"the buy dialog", "press startInfoClose\npress hangqingClose\nclick TouZiListItem[2]\n", "Canvas/BuyDialog"},
    };
    for (const Case& c : cases) {
        // The same button is reached by its handler's name and by its element's name; both must
        // meet the same refusal.
        for (const char* press : {"press nextYear", "click NextYearButton"}) {
            TempDir dir("velto-proc");
            auto script = dir.Path() / "veil.txt";
            std::string opening = c.opens;
            // The refused line follows the opening ones, so its number is their newlines plus one:
            // 2 for the headlines, 4 for the buy dialog.
            int line = static_cast<int>(std::count(opening.begin(), opening.end(), '\n')) + 1;
            // If the press did get through, the age would be 21, the script would succeed and the
            // exit code check would catch it.
            std::ofstream(script) << opening << press << "\nexpect CurrentAge 21\n";
            auto r = RunVelto("--headless --start-screen Main --seed 7 " + dir.DataDirArg() + " --script '" + script.string() + "'");
            EXPECT_EQ(r.code, 1) << c.what << ", " << press;
            EXPECT_EQ(r.err, script.string() + ":" + std::to_string(line) + ": '" + c.cover +
                    "' covers 'Canvas/BottomBar/NextYearButton': a tap there would not reach it\n")
                << c.what << ", " << press;
            size_t markets = 0;
            // Counts every occurrence of the marker, searching again from one character past the
            // last match.
            for (size_t at = r.out.find("huowu:"); at != std::string::npos; at = r.out.find("huowu:", at + 1))
                ++markets;
            EXPECT_EQ(markets, 5u) << "only the first year's market: no year passed";
        }
    }
}

// A scripted run fails on every error the game logs (a handler that throws, a screen or picture
// that cannot load), says them again at the end, and passes over them only after allow-errors.
TEST(Headless, ErrorsTheGameLogsFailTheRunUnlessAllowed)
{
    struct Case {
        const char* what;
        const char* screen;
        const char* script;
        int code;
        std::vector<std::string> repeated; // the errors said again at the end, in order
    };
    // allow-errors works from its own line onwards: an error logged before it still fails the run,
    // one logged after it does not. The rows with an empty list are those that exit with 0.
    const Case cases[] = {
        {"a handler that throws", "Faults", "press Throw boom\n", 1, {"error in Probe.Throw: boom"}},
        {"a screen that cannot load", "Faults", "press Load NoSuchScreen\n", 1,
            {"cannot load screen NoSuchScreen: content/scenes/NoSuchScreen.json: cannot be read (no such file?)"}},
        {"a picture and a sound that do not exist", "MissingArt", "frames 1\n", 1,
            {"content/scenes/MissingArt.json: Canvas/Icon: image: no sprite 'Sprites/nothing-here' in " + FixtureContent().string(),
                "content/scenes/MissingArt.json: Canvas/Beep: sound: no clip 'Sounds/nothing-here' in " + FixtureContent().string()}},
        {"an error before allow-errors", "Faults", "press Throw boom\nallow-errors\n", 1, {"error in Probe.Throw: boom"}},
        {"errors after allow-errors", "Faults", "allow-errors\npress Throw boom\npress Load NoSuchScreen\n", 0, {}},
        {"debug lines only", "Faults", "press Click 1\n", 0, {}},
    };
    for (const Case& c : cases) {
        TempDir dir("velto-proc");
        auto script = dir.Path() / "run.txt";
        std::ofstream(script) << c.script;
        auto r = RunFixtureVelto("--headless --start-screen " + std::string(c.screen) + " " + dir.DataDirArg() + " --script '" + script.string() + "'");
        EXPECT_EQ(r.code, c.code) << c.what << ": " << r.err;
        std::string expected;
        // Without counted errors stderr must be completely empty, so allowed errors are not
        // repeated there either. Otherwise a heading with the count comes first, then each error
        // indented by two spaces, in the order listed.
        if (!c.repeated.empty()) {
            expected = script.string() + ": the game logged " + std::to_string(c.repeated.size()) +
                (c.repeated.size() == 1 ? " error" : " errors") + " (a script that expects them says allow-errors first):\n";
            for (auto& line : c.repeated)
                expected += "  " + line + "\n";
        }
        EXPECT_EQ(r.err, expected) << c.what;
        for (auto& line : c.repeated)
            EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << c.what << ": the transcript has it where it happened";
    }
}

TEST(Headless, CommandLineErrorsAreExplained)
{
    EXPECT_EQ(RunVelto("--headless").code, 2);
    auto r = RunVelto("--bogus");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("unknown option '--bogus'"), std::string::npos);
    // The script x is never created here; the complaint about the seed must appear regardless.
    auto seed = RunVelto("--headless --script x --seed abc");
    EXPECT_NE(seed.err.find("--seed needs a whole number"), std::string::npos);
    TempDir dir("velto-proc");
    // An empty script cannot fail by itself, so the exit code of 1 comes from the start screen.
    // The command line is well formed, hence 1 and not 2.
    std::ofstream(dir / "empty.txt") << "";
    auto missing = RunVelto("--headless --start-screen NoSuchScreen " + dir.DataDirArg() + " --script '" + (dir / "empty.txt").string() + "'",
        "VELTO_CONTENT='" + FixtureContent().string() + "'");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("scenes/NoSuchScreen.json"), std::string::npos) << missing.err;
    // A key map entry that names no key of velto's is said, and the game goes on without it.
    auto script = dir.Path() / "keys.txt";
    std::ofstream(script) << "key Space\nexpect Canvas/Label ready\n";
    // The extra arguments set environment variables and choose the fixture binary. Of the two key
    // map entries, only Return is no known key name.
    auto keys = RunVelto("--headless --start-screen Lifecycle " + dir.DataDirArg() + " --script '" + script.string() + "'",
        "VELTO_CONTENT='" + FixtureContent().string() + "' VELTO_KEYS='Return=Click,Enter=Click'", VELTO_FIXTURE_BINARY);
    EXPECT_EQ(keys.code, 0) << keys.err;
    EXPECT_NE(keys.err.find("velto: $VELTO_KEYS: no key is named 'Return' (the keys: Space, Enter,"), std::string::npos) << keys.err;
    // The quotes matter: the message lists Enter, unquoted, among the valid keys, so only a
    // complaint about the entry itself would contain it in quotes.
    EXPECT_EQ(keys.err.find("'Enter'"), std::string::npos) << keys.err;
}

// Several velto processes on one data folder at once: the game and the settings command, or two
// games. Every acknowledged write must survive, and nothing may be taken for damage.
TEST(SettingsSharing, WritersAndGamesAtOnceLoseNothing)
{
    TempDir dir("velto-proc");
    const std::string velto = VELTO_BINARY;
    const std::string data = "--data-dir '" + dir.Path().string() + "'";
    ASSERT_EQ(RunVelto("settings set chushiCoin 5000 " + data).code, 0);
    const auto script = dir.Path() / "start.txt";
    // The 5000 stored above is added to the default 10000, giving 15000. Each game writes the same
    // 7, so the result does not depend on which finishes last.
    std::ofstream(script) << "expect StartInfo/Content 20岁时，家里人给了你15000创业资金，你开启了你的创业生涯！\n"
                             "setting zhuanshiNum 7\n";

    // Each writer has a key of its own and counts from 1 to 30, so a final value below 30 means
    // its last write was lost.
    constexpr int WRITERS = 4;
    constexpr int WRITES = 30;
    constexpr int GAMES = 6;
    std::ostringstream shell;
    // Writers and games run as background subshells, and wait holds the script until all have
    // ended. A writer's output is passed on even when it succeeds, so a mere warning fails the
    // test; a game's stderr goes to its own file and is shown only if it fails. $w and $g stay
    // outside the single quotes so that the shell expands them.
    shell << "for w in $(seq 1 " << WRITERS << "); do (for i in $(seq 1 " << WRITES << "); do '" << velto
          << "' settings set tianfu$w $i " << data << " 2>&1 || echo \"writer $w failed at $i\"; done) & done\n"
          << "for g in $(seq 1 " << GAMES << "); do ('" << velto << "' --headless --start-screen Main --seed $g " << data
          << " --script '" << script.string() << "' >/dev/null 2>" << "'" << dir.Path().string()
          << "'/game$g.err || { echo \"game $g failed:\"; cat '" << dir.Path().string() << "'/game$g.err; }) & done\n"
          << "wait\n";
    const auto shellFile = dir.Path() / "run.sh";
    std::ofstream(shellFile) << shell.str();
    FILE* pipe = popen(("bash '" + shellFile.string() + "' 2>&1").c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string failures;
    char buffer[4096];
    size_t n;
    // Reads until end of file before closing, so no process is left blocked on a full pipe.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        failures.append(buffer, n);
    // The exit status is not used: a bare wait returns 0 whatever its jobs did, so the collected
    // text decides.
    pclose(pipe);
    EXPECT_EQ(failures, "");

    auto list = RunVelto("settings list " + data);
    EXPECT_EQ(list.err, "");
    std::ostringstream expected;
    // The listing is expected in key order, whichever process wrote first.
    expected << "chushiCoin=5000\n";
    for (int w = 1; w <= WRITERS; ++w)
        expected << "tianfu" << w << "=" << WRITES << "\n";
    expected << "zhuanshiNum=7\n";
    EXPECT_EQ(list.out, expected.str());
    // A file set aside as damaged would carry that word in its name, as in the damaged file test
    // above.
    for (auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
}

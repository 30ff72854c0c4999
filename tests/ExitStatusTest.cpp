// What velto's exit status says, in every mode: 2 when the command line cannot be used (an unknown
// option, a bad value, a file it names that cannot be read), 1 when the run failed — a command
// whose output could not all be written (a full disk) among them — and 0 when all went well.
#include "support/RunVelto.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <string>

using namespace velto::test;

namespace {

struct StatusCase {
    const char* id;
    std::function<std::string(const TempDir&)> args; // a redirection of stdout may end them
    int code;
    std::string said;
};

void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.id; }

class ExitStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatus, SaysWhatWentWrong)
{
    const StatusCase& c = GetParam();
    TempDir dir("velto-status");
    std::ofstream(dir / "life.txt") << "frames 2\n";
    std::ofstream(dir / "bad.json") << "{\"noSuchKey\": 1}";
    std::ofstream(dir / "build.json") << "{\"buildNumber\": 2}";
    ASSERT_EQ(RunVelto("settings set score 5 " + dir.DataDirArg()).code, 0) << "a store with something to list";
    const ProcessResult r = RunVelto(c.args(dir), "timeout 60");
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
}

std::string Script(const TempDir& dir) { return " --start-screen Main " + dir.DataDirArg() + " --script '" + (dir / "life.txt").string() + "'"; }

INSTANTIATE_TEST_SUITE_P(Modes, ExitStatus, ::testing::Values(
    // Output that cannot be written fails the command.
    StatusCase {"SettingsListToAFullDisk", [](const TempDir& d) { return "settings list " + d.DataDirArg() + " >/dev/full"; }, 1,
        "velto: the output could not all be written"},
    StatusCase {"BotToAFullDisk", [](const TempDir&) { return std::string("bot --lives 3 --seed 1 >/dev/full"); }, 1,
        "velto: the output could not all be written"},
    StatusCase {"TranscriptToAFullDisk", [](const TempDir& d) { return "--headless" + Script(d) + " >/dev/full"; }, 1,
        "velto: the output could not all be written"},
    StatusCase {"LogToAFullDisk", [](const TempDir& d) { return "--headless --log /dev/full" + Script(d); }, 1,
        "Cannot write the log file /dev/full: No space left on device"},
    StatusCase {"BotLogToAFullDisk", [](const TempDir&) { return std::string("bot --lives 3 --seed 1 --log /dev/full"); }, 1,
        "Cannot write the log file /dev/full: No space left on device"},
    // A command line that cannot be used is 2 in every mode.
    StatusCase {"UnknownOptionInTheWindow", [](const TempDir&) { return std::string("--frobnicate"); }, 2, "unknown option '--frobnicate'"},
    StatusCase {"UnknownOptionScripted", [](const TempDir& d) { return "--headless --frobnicate" + Script(d); }, 2, "unknown option"},
    StatusCase {"UnknownOptionOfTheBot", [](const TempDir&) { return std::string("bot --lives 3 --frobnicate 1"); }, 2, "unknown option"},
    StatusCase {"UnknownOptionOfTheSettings", [](const TempDir& d) { return "settings list --frobnicate " + d.DataDirArg(); }, 2,
        "unknown option"},
    StatusCase {"BadSeedScripted", [](const TempDir& d) { return "--headless --seed many" + Script(d); }, 2, "--seed needs a whole number"},
    StatusCase {"BadConfigScripted", [](const TempDir& d) { return "--headless --config '" + (d / "bad.json").string() + "'" + Script(d); },
        2, "unknown key 'noSuchKey'"},
    StatusCase {"BadConfigInTheWindow", [](const TempDir& d) { return "--config '" + (d / "bad.json").string() + "' " + d.DataDirArg(); }, 2,
        "unknown key 'noSuchKey'"},
    StatusCase {"BadConfigForAScreenshot",
        [](const TempDir& d) { return "--screenshot '" + (d / "out.png").string() + "' --config '" + (d / "bad.json").string() + "'"; }, 2,
        "unknown key 'noSuchKey'"},
    // The switch is always asked for build 1: there is no key that would seem to change it.
    StatusCase {"BuildNumberIsNoKey",
        [](const TempDir& d) { return "--headless --config '" + (d / "build.json").string() + "'" + Script(d); }, 2,
        "unknown key 'buildNumber'"},
    StatusCase {"MissingScript", [](const TempDir& d) { return "--headless --script '" + (d / "none.txt").string() + "' " + d.DataDirArg(); },
        2, "none.txt: cannot be read (no such file?)"},
    StatusCase {"ScriptThatIsAFolder", [](const TempDir& d) { return "--headless --script '" + d.Path().string() + "' " + d.DataDirArg(); }, 2,
        "is a folder, not a file"},
    StatusCase {"LogThatCannotBeOpened", [](const TempDir& d) { return "--headless --log /nonexistent/velto.log" + Script(d); }, 2,
        "Cannot open the log file /nonexistent/velto.log"},
    StatusCase {"BadWordsOfTheSettings", [](const TempDir& d) { return "settings set score many " + d.DataDirArg(); }, 2,
        "'many' is not a 32-bit whole number"},
    // And a run that goes well is 0.
    StatusCase {"AScriptedRun", [](const TempDir& d) { return "--headless" + Script(d) + " >/dev/null"; }, 0, ""}),
    [](const ::testing::TestParamInfo<StatusCase>& p) { return std::string(p.param.id); });

} // namespace

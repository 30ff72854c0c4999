// What velto reads from files it is given (a configuration, a script, a screen): only a regular
// file, never waited on (a FIFO) or read without end (a device), and each file read as a whole —
// a JSON file ends where the file ends, not at a NUL byte.
#include "support/RunVelto.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>

using namespace velto::test;

namespace {

namespace fs = std::filesystem;

// A copy of the fixture content with the files a case adds.
struct Files {
    TempDir dir {"velto-input"};
    fs::path content = dir / "content";
    Files()
    {
        fs::copy(FixtureContent(), content, fs::copy_options::recursive);
        std::ofstream(dir / "script.txt") << "frames 1\n";
        fs::create_directory(dir / "folder");
        mkfifo((dir / "fifo").c_str(), 0600);
        mkfifo((content / "scenes" / "Pipe.json").c_str(), 0600);
        const std::string nul(1, '\0');
        std::ofstream(dir / "tail.json", std::ios::binary) << R"({"adFillRate": 0.5})" << nul << " not json {{{";
        std::ifstream plain(content / "scenes" / "Plain.json", std::ios::binary);
        std::ofstream(content / "scenes" / "Tail.json", std::ios::binary) << plain.rdbuf() << nul << "garbage";
    }
    std::string Path(const std::string& name) const { return "'" + (name[0] == '/' ? name : (dir / name).string()) + "'"; }
};

struct InputCase {
    const char* id;
    std::function<std::string(const Files&)> args;
    int code;
    std::string said;
};

void PrintTo(const InputCase& c, std::ostream* os) { *os << c.id; }

class InputFile : public ::testing::TestWithParam<InputCase> {};

TEST_P(InputFile, IsReadWholeAndOnlyWhenItIsARegularFile)
{
    const InputCase& c = GetParam();
    Files files;
    // A velto that waits on what it reads is stopped after a while (and fails the case).
    const ProcessResult r = RunVelto("--headless " + files.dir.DataDirArg() + " " + c.args(files),
        "VELTO_CONTENT='" + files.content.string() + "' timeout 20", VELTO_FIXTURE_BINARY);
    EXPECT_EQ(r.code, c.code) << r.err;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
}

const std::string kScript = " --start-screen Plain --script ";

INSTANTIATE_TEST_SUITE_P(Kinds, InputFile, ::testing::Values(
    InputCase {"ConfigFifo", [](const Files& f) { return "--config " + f.Path("fifo") + kScript + f.Path("script.txt"); }, 2,
        "fifo: is not a regular file (a FIFO or a device is not read)"},
    InputCase {"ConfigDevice", [](const Files& f) { return "--config /dev/zero" + kScript + f.Path("script.txt"); }, 2,
        "/dev/zero: is not a regular file"},
    InputCase {"ConfigFolder", [](const Files& f) { return "--config " + f.Path("folder") + kScript + f.Path("script.txt"); }, 2,
        "folder: is a folder, not a file"},
    InputCase {"ConfigWithANulInside", [](const Files& f) { return "--config " + f.Path("tail.json") + kScript + f.Path("script.txt"); }, 2,
        "tail.json:1: a NUL byte, which JSON text cannot hold"},
    InputCase {"ScriptFifo", [](const Files& f) { return kScript + f.Path("fifo"); }, 2,
        "fifo: is not a regular file (a FIFO or a device is not read)"},
    InputCase {"ScriptDevice", [](const Files&) { return kScript + "/dev/zero"; }, 2, "/dev/zero: is not a regular file"},
    InputCase {"ScriptFolder", [](const Files& f) { return kScript + f.Path("folder"); }, 2, "folder: is a folder, not a file"},
    InputCase {"ScreenFifo", [](const Files& f) { return "--start-screen Pipe --script " + f.Path("script.txt"); }, 1,
        "scenes/Pipe.json: is not a regular file"},
    InputCase {"ScreenWithANulInside", [](const Files& f) { return "--start-screen Tail --script " + f.Path("script.txt"); }, 1,
        "a NUL byte, which JSON text cannot hold"}),
    [](const ::testing::TestParamInfo<InputCase>& p) { return std::string(p.param.id); });

} // namespace

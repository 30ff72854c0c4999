/*
 * Exercises the loading of a defaults file with an override file laid over it. Each case writes
 * both files into a temporary directory of its own, calls Load with the two paths, then either
 * reads values back or expects a std::runtime_error. Load and the getters are called without an
 * object, so what a test reads is state shared by the whole process and must follow its own Load.
 */
#include "support/Harness.h"
#include "support/TempDir.h"

#include "platform/services/AppConfig.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace velto;
using namespace velto::test;

namespace {

// Members are built in the order declared: dir has to come first because both paths are made from
// it. The override file does not exist until Override is called.
struct ConfigFiles {
    TempDir dir {"velto-config"};
    std::filesystem::path defaults = dir / "velto.json";
    std::filesystem::path overrides = dir / "mine.json";
    ConfigFiles()
    {
        std::ofstream(defaults) << R"({"bundleId": "com.velto.game", "attempts": 1, "adFillRate": 1.0, "switchTimeoutSeconds": 10,)"
                                   R"( "switchUrl1": "https://127.0.0.1:7000/velto.php"})";
    }
    // The unnamed stream is closed at the end of the statement, so the text is on disk before Load
    // opens the file.
    void Override(const std::string& text) { std::ofstream(overrides) << text; }
};

} // namespace

TEST(AppConfig, AnOverrideFileReplacesKnownKeys)
{
    ConfigFiles f;
    f.Override(R"({"bundleId": "org.example.velto", "adFillRate": 0.5})");
    AppConfig::Load(f.defaults, f.overrides);
    EXPECT_EQ(AppConfig::GetString("bundleId"), "org.example.velto");
    // The override does not mention this key, so the value from the defaults file must survive.
    EXPECT_EQ(AppConfig::GetInt("attempts"), 1);
    EXPECT_DOUBLE_EQ(AppConfig::GetDouble("adFillRate"), 0.5);
    EXPECT_EQ(AppConfig::GetString("missing", "fallback"), "fallback");
}

TEST(AppConfig, BadOverridesNameTheFileAndTheKey)
{
    struct Case {
        std::string text;
        const char* message;
    };
    // The NUL is appended as a counted string, since a plain literal would be cut there on
    // conversion. The part before it is a complete valid object, so a reader stopping at the NUL
    // would accept the file.
    const std::string nulTail = R"({"bundleId": "x"})" + std::string(1, '\0') + " not json {{{";
    // The defaults are the same good file each time, so only the override can cause the failure.
    // The attempts value 4294967298 is 2^32 + 2: cut to 32 bits it would pass as a harmless 2.
    const Case cases[] = {
        {R"({"bundleID": "x"})", "unknown key 'bundleID'"},
        // The whole file is the configuration: a NUL byte does not end it early.
        {nulTail, "mine.json:1: a NUL byte, which JSON text cannot hold"},
        {R"({"bundleId": "x"})" "\n" + std::string(1, '\0'), "mine.json:2: a NUL byte"},
        // The start-up switch is asked over TLS only.
        {R"({"switchUrl1": "http://127.0.0.1:7000/velto.php"})",
            "key 'switchUrl1' must be an https:// address (the game asks it over TLS only), not \"http://127.0.0.1:7000/velto.php\""},
        {R"({"switchUrl1": "ftp://127.0.0.1/velto.php"})", "key 'switchUrl1' must be an https:// address"},
        {R"({"attempts": "two"})", "key 'attempts' must be a whole number, not a string"},
        {R"({"attempts": 1.5})", "key 'attempts' must be a whole number, not a number with a fraction"},
        {R"({"adFillRate": "half"})", "key 'adFillRate' must be a number, not a string"}, // a whole number would do
        {R"({"attempts": 4294967298})", "key 'attempts' is too large: 4294967298"},
        {R"({"bundleId": ["x"]})", "key 'bundleId' must be a string, not an array"},
        {"{\n\"bundleId\": \"x\",\n}", "mine.json:3"},
        {"{\n\"adFillRate\": 1e999}", "mine.json:2: [json.exception.out_of_range.406] number overflow parsing '1e999'"},
        {R"(["bundleId"])", "must be a JSON object"},
        // The game's declared ranges: a switch time-out of 0 or below would never time out.
        {R"({"switchTimeoutSeconds": -1})", "key 'switchTimeoutSeconds' must be more than 0 and at most 600, not -1"},
        {R"({"switchTimeoutSeconds": 0})", "key 'switchTimeoutSeconds' must be more than 0 and at most 600, not 0"},
        {R"({"adFillRate": 1.5})", "key 'adFillRate' must be from 0 to 1, not 1.5"},
    };
    for (auto& c : cases) {
        ConfigFiles f;
        f.Override(c.text);
        try {
            AppConfig::Load(f.defaults, f.overrides);
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const std::runtime_error& e) {
            std::string m = e.what();
            // Checked apart from the message because many of the expected fragments do not contain
            // the file name.
            EXPECT_NE(m.find("mine.json"), std::string::npos) << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << m;
        }
    }
}

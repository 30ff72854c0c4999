#pragma once

// Shared set-up of the scene-layer tests: a headless runtime over the fixture content, and Probe,
// a behaviour that writes every hook it receives to the log ("[tag] Awake" …).
#include "support/Probe.h"
#include "platform/scene/Content.h"
#include "platform/scene/Element.h"
#include "platform/services/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Text.h"
#include "platform/headless/HeadlessBackend.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace velto::test {

// Collects the log lines of a test.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines;
    // Lines that start with prefix, in order.
    std::vector<std::string> With(const std::string& prefix) const;
    void Clear() { lines.clear(); }

private:
    int mToken;
};

// A headless runtime on the fixture content with a private data folder.
class Harness {
public:
    explicit Harness(std::optional<uint64_t> seed = 1);
    ~Harness();
    HeadlessBackend backend;
    std::filesystem::path dataDir;
    std::unique_ptr<Runtime> runtime;
    void Frames(int n);
    Scene& scene() { return runtime->GetScene(); }

private:
    std::filesystem::path mOldContent;
};

std::filesystem::path MakeTempDir(const std::string& stem);

struct ProcessResult {
    int code = -1;
    std::string out;
    std::string err;
};
// Runs the velto executable with arguments (shell words; quote paths yourself) and an optional
// environment prefix ("VELTO_CONTENT=… "), capturing both streams.
ProcessResult RunVelto(const std::string& arguments, const std::string& environment = "", const char* binary = VELTO_BINARY);
// The same with velto-fixtures (the game executable that also knows the fixture components) on the
// fixture content.
inline ProcessResult RunFixtureVelto(const std::string& arguments)
{
    return RunVelto(arguments, "VELTO_CONTENT='" + (std::filesystem::path(VELTO_TEST_FIXTURES) / "content").string() + "'",
        VELTO_FIXTURE_BINARY);
}
// The fixture content folder.
inline std::filesystem::path FixtureContent() { return std::filesystem::path(VELTO_TEST_FIXTURES) / "content"; }

} // namespace velto::test

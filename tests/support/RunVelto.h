#pragma once

#include <filesystem>
#include <string>

namespace velto::test {

// The fixture content folder, and the game's own.
inline std::filesystem::path FixtureContent() { return std::filesystem::path(VELTO_TEST_FIXTURES) / "content"; }
inline std::filesystem::path GameContent() { return VELTO_CONTENT_DIR; }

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
ProcessResult RunFixtureVelto(const std::string& arguments);

} // namespace velto::test

#pragma once

#include <filesystem>
#include <string>

namespace velto::test {

// A fresh private folder under the system's temporary directory, removed with everything in it
// when the object goes. The one way the tests make a folder of their own.
class TempDir {
public:
    explicit TempDir(const std::string& stem = "velto-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return mPath / name; }
    // "--data-dir 'PATH'", for a velto command line.
    std::string DataDirArg() const { return "--data-dir '" + mPath.string() + "'"; }

private:
    std::filesystem::path mPath;
};

// The whole of a file ("" when it cannot be read).
std::string ReadFile(const std::filesystem::path& file);

} // namespace velto::test

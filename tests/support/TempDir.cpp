/*
 * Makes uniquely named temporary folders that delete themselves, and reads whole files as bytes.
 */
#include "support/TempDir.h"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <stdlib.h>
#include <system_error>

namespace velto::test {

TempDir::TempDir(const std::string& stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    // mkdtemp creates the folder and replaces the X's in place, so the string must be writable and
    // holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder " + pattern);
    mPath = pattern;
}

TempDir::~TempDir()
{
    std::error_code ignored;
    // The error_code overload does not throw on a failed removal, which would end the program if
    // it escaped a destructor.
    std::filesystem::remove_all(mPath, ignored);
}

std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace velto::test

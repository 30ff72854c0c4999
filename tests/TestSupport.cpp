/*
 * Gives tests three isolated surroundings: captured log lines, an in-process runtime, and a child
 * process with both output streams collected. The latter two get their own folder from MakeTempDir
 * and remove it afterwards. The content folder is process-wide state, so Harness saves it on
 * construction and restores it on destruction.
 */
#include "TestSupport.h"

#include "platform/automation/ScriptRunner.h"
#include "trading/Utils.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

#include <cstdlib>
#include <unistd.h>

namespace velto::test {

LogCapture::LogCapture()
{
    // The sink writes through this, so it must be removed before the object goes.
    mToken = Log::AddSink([this](std::string_view line) { lines.emplace_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(mToken); }

std::vector<std::string> LogCapture::With(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

std::filesystem::path MakeTempDir(const std::string& stem)
{
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place and so needs a writable, null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data()))
        throw std::runtime_error("mkdtemp failed");
    return buffer.data();
}

Harness::Harness(std::optional<uint64_t> seed)
{
    Log::SetStderr(false);
    mOldContent = Content::Dir();
    Content::SetDir(std::filesystem::path(VELTO_TEST_FIXTURES) / "content");
    dataDir = MakeTempDir("velto-test");
    Runtime::Options options;
    options.dataDir = dataDir;
    options.seed = seed;
    runtime = std::make_unique<Runtime>(backend, options);
}

Harness::~Harness()
{
    // The runtime goes first, while its content and data folders are still in place.
    runtime.reset();
    Content::SetDir(mOldContent);
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

void Harness::Frames(int n)
{
    for (int i = 0; i < n; ++i)
        runtime->Frame(Runtime::FRAME);
}

} // namespace velto::test

namespace velto::test {

ProcessResult RunVelto(const std::string& arguments, const std::string& environment, const char* binary)
{
    auto dir = MakeTempDir("velto-run");
    auto errFile = dir / "stderr";
    // popen pipes only stdout, so stderr goes through a file.
    std::string command = environment + " " + binary + " " + arguments + " 2>" + errFile.string();
    ProcessResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), n);
    int status = pclose(pipe);
    // Exit status 3 gives 3; death by a signal gives -1.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream s;
    s << err.rdbuf();
    result.err = s.str();
    std::filesystem::remove_all(dir);
    return result;
}

} // namespace velto::test

/*
 * Runs an executable through the shell and gathers its exit code, its stdout over a pipe and its
 * stderr by way of a temporary file.
 */
#include "support/RunVelto.h"

#include "support/TempDir.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace velto::test {

ProcessResult RunVelto(const std::string& arguments, const std::string& environment, const char* binary)
{
    TempDir dir("velto-run");
    auto errFile = dir / "stderr";
    // popen carries one stream only, hence the file for stderr. The environment stands before the
    // binary so that the shell takes it as assignments for this command.
    std::string command = environment + " " + binary + " " + arguments + " 2>" + errFile.string();
    ProcessResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), n);
    // Waits for the command to end, so the stderr file is complete before it is read below.
    int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::stringstream s;
    s << err.rdbuf();
    result.err = s.str();
    return result;
}

ProcessResult RunFixtureVelto(const std::string& arguments)
{
    return RunVelto(arguments, "VELTO_CONTENT='" + FixtureContent().string() + "'", VELTO_FIXTURE_BINARY);
}

} // namespace velto::test

/*
 * Gives the fuzz targets one scratch folder per process, whole-file reads and writes, and a single
 * way to stop. The folder is made on the first call to ScratchDir and kept for later calls. Failed
 * setup or a failed write ends in Fail, which does not return.
 */
#include "FuzzSupport.h"

#include "platform/services/Log.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace velto::fuzz {

namespace fs = std::filesystem;

void FuzzSupport::Quiet() { Log::SetStderr(false); }

const fs::path& FuzzSupport::ScratchDir()
{
    static const fs::path dir = [] {
        std::error_code ec;
        fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                         : fs::temp_directory_path();
        std::string pattern = (base / "velto-fuzz-XXXXXX").string();
        // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy.
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!mkdtemp(buffer.data()))
            Fail("cannot make a scratch folder under " + base.string());
        fs::path made = buffer.data();
        // Static because an atexit handler cannot capture. It is constructed before the handler is
        // registered, so the handler runs before it is destroyed.
        static fs::path removeAtExit;
        removeAtExit = made;
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(removeAtExit, ignored);
        });
        return made;
    }();
    return dir;
}

fs::path FuzzSupport::ContentDir() { return VELTO_FUZZ_CONTENT; }

void FuzzSupport::WriteFile(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Fail("cannot write " + file.string());
}

std::string FuzzSupport::ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FuzzSupport::Fail(const std::string& what)
{
    std::fprintf(stderr, "velto fuzz: %s\n", what.c_str());
    // abort skips atexit handlers, so the scratch folder stays.
    std::abort();
}

} // namespace velto::fuzz

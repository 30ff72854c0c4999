#include "platform/services/TextFile.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <system_error>

namespace velto {

namespace {

size_t LineAt(const std::string& text, size_t byte)
{
    size_t line = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i)
        line += text[i] == '\n';
    return line;
}

// The byte at which nesting first goes deeper than the limit, or npos. Brackets inside strings do
// not count.
size_t TooDeepAt(const std::string& text, int limit)
{
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string::npos;
}

// Builds the document exactly as json::parse does, and keeps the byte at which the text stopped
// being JSON: a number too large for a double is reported without a position of its own.
class PositionedDom : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
public:
    using json_sax_dom_parser::json_sax_dom_parser;
    template <class Exception>
    bool parse_error(size_t position, const std::string&, const Exception& error)
    {
        errorAt = position;
        throw error;
    }
    size_t errorAt = 0;
};

} // namespace

std::string TextFile::Read(const std::filesystem::path& file, size_t maxBytes, const std::string& shown)
{
    // Opened without waiting (a FIFO would wait for a writer), then looked at: only a regular file
    // is read, so a FIFO, a terminal or a device is refused at once.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw TextFileError(shown + ": cannot be read (" + (errno == ENOENT ? std::string("no such file?") : std::strerror(errno)) + ")");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (S_ISDIR(st.st_mode))
            throw TextFileError(shown + ": is a folder, not a file");
        throw TextFileError(shown + ": is not a regular file (a FIFO or a device is not read)");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(::fdopen(fd, "rb"), &std::fclose);
    if (!in) {
        ::close(fd);
        throw TextFileError(shown + ": cannot be read");
    }
    // Read in pieces up to the cap: a file may grow while it is read.
    std::string text;
    char buffer[1 << 16];
    while (size_t got = std::fread(buffer, 1, sizeof buffer, in.get())) {
        text.append(buffer, got);
        if (text.size() > maxBytes)
            throw TextFileError(shown + ": larger than " + std::to_string(maxBytes) + " bytes");
    }
    if (std::ferror(in.get()))
        throw TextFileError(shown + ": cannot be read");
    return text;
}

nlohmann::json TextFile::ParseJson(const std::string& text, const std::string& shown)
{
    // JSON has no place for a NUL byte, and the library would stop reading at one.
    if (size_t at = text.find('\0'); at != std::string::npos)
        throw TextFileError(shown + ":" + std::to_string(LineAt(text, at)) + ": a NUL byte, which JSON text cannot hold");
    if (size_t at = TooDeepAt(text, MAX_JSON_DEPTH); at != std::string::npos)
        throw TextFileError(shown + ":" + std::to_string(LineAt(text, at)) + ": nested deeper than " +
            std::to_string(MAX_JSON_DEPTH) + " levels");
    nlohmann::json document;
    PositionedDom dom(document);
    try {
        nlohmann::json::sax_parse(text, &dom);
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range alike: the file and line, never a bare library error.
        throw TextFileError(shown + ":" + std::to_string(LineAt(text, dom.errorAt)) + ": " + e.what());
    }
    return document;
}

nlohmann::json TextFile::ParseJsonOrDiscarded(const std::string& text)
{
    if (text.find('\0') != std::string::npos)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text, nullptr, false);
}

nlohmann::json TextFile::ReadJson(const std::filesystem::path& file, size_t maxBytes, const std::string& shown)
{
    return ParseJson(Read(file, maxBytes, shown), shown);
}

} // namespace velto

#include "platform/services/TextFile.h"

#include <nlohmann/json.hpp>

#include <cstdio>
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
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec))
        throw TextFileError(shown + ": is a folder, not a file");
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    if (!in)
        throw TextFileError(shown + ": cannot be read (no such file?)");
    // Read in pieces up to the cap: the size a special file reports says nothing.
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

nlohmann::json TextFile::ReadJson(const std::filesystem::path& file, size_t maxBytes, const std::string& shown)
{
    return ParseJson(Read(file, maxBytes, shown), shown);
}

} // namespace velto

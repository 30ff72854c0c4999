#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace velto {

// A file that cannot be read as asked: missing, a folder, too large, or not the JSON it should be.
// The message names the file (and the line, for JSON).
class TextFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reading the files the game is given (configuration, content, scripts), each with a cap on its
// size, so a path such as /dev/zero is refused instead of filling memory.
class TextFile {
public:
    // The caps of the kinds of file the game reads.
    static constexpr size_t CONFIG_BYTES = 256u << 10;
    static constexpr size_t CONTENT_BYTES = 16u << 20;
    static constexpr size_t SCRIPT_BYTES = 4u << 20;
    // Arrays and objects nested deeper than this are refused: far more than any screen needs, far
    // less than what would exhaust the stack of the code that walks them.
    static constexpr int MAX_JSON_DEPTH = 256;

    // The whole file. shown is how messages name it. Throws TextFileError when the file cannot be
    // read, is not a regular file (a folder, a FIFO that would be waited on, a device), or holds
    // more than maxBytes.
    static std::string Read(const std::filesystem::path& file, size_t maxBytes, const std::string& shown);
    // Read and parse a JSON file; a syntax error or nesting beyond MAX_JSON_DEPTH throws
    // TextFileError naming "shown:LINE". The whole text is the document: anything after the value,
    // a NUL byte included, is an error (the JSON library would take a NUL for the text's end).
    static nlohmann::json ReadJson(const std::filesystem::path& file, size_t maxBytes, const std::string& shown);
    static nlohmann::json ParseJson(const std::string& text, const std::string& shown);
    // A text that came from elsewhere (an answer over the network) read as a whole: the document,
    // or a discarded value when the whole text is not one JSON value (a NUL in it included).
    static nlohmann::json ParseJsonOrDiscarded(const std::string& text);
};

} // namespace velto

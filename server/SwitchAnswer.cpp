#include "SwitchAnswer.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace velto::server {

namespace {
constexpr size_t MAX_ANSWER_BYTES = 64 * 1024;
}

std::string ReadAnswerFile(const std::filesystem::path& file)
{
    // A FIFO or a device would be waited on, or read for ever: only a regular file is an answer.
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        throw std::runtime_error(file.string() + ": the answer file is not a regular file");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error(file.string() + ": cannot read the answer file");
    std::string text(MAX_ANSWER_BYTES + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > MAX_ANSWER_BYTES)
        throw std::runtime_error(file.string() + ": the answer file is larger than 64 KiB");
    // JSON has no place for a NUL byte, and the library would stop reading at one.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        size_t line = 1;
        for (size_t i = 0; i < nul; ++i)
            line += text[i] == '\n';
        throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": not JSON: a NUL byte");
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        size_t line = 1;
        for (size_t i = 0; i < e.byte && i < text.size(); ++i)
            line += text[i] == '\n';
        throw std::runtime_error(file.string() + ":" + std::to_string(line) + ": not JSON: " + e.what());
    }
    if (!j.is_object())
        throw std::runtime_error(file.string() + ": the answer must be a JSON object (errorCode, isReal, count, url, productId)");
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

SwitchAnswer MakeAnswer(const std::string& fileText, const SwitchModes& modes)
{
    SwitchAnswer answer;
    answer.status = modes.status;
    if (modes.malformed) {
        // Cut in the middle of the object: what a proxy that drops the connection leaves behind.
        answer.body = fileText.substr(0, fileText.size() / 2);
        answer.contentType = "text/plain";
        return answer;
    }
    if (modes.nulTail) {
        // What a C string in a proxy, or a padded buffer, leaves after the answer.
        answer.body = fileText + std::string(1, '\0') + " not json {{{";
        return answer;
    }
    if (!modes.array && !modes.setErrorCode) {
        answer.body = fileText;
        return answer;
    }
    nlohmann::json j = nlohmann::json::parse(fileText);
    if (modes.setErrorCode)
        j["errorCode"] = modes.errorCode;
    if (modes.array)
        j = nlohmann::json::array({j});
    answer.body = j.dump();
    return answer;
}

} // namespace velto::server

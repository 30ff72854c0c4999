#pragma once

#include <filesystem>
#include <string>

namespace velto::server {

// What velto-switch answers to GET /velto.php: the JSON object of the answer file, optionally
// bent by a test mode so a client can be tried against every failure it must survive.
struct SwitchModes {
    double delaySeconds = 0;    // wait this long before answering (a slow or silent switch)
    int status = 200;           // the HTTP status of the answer (an error status when not 2xx)
    bool malformed = false;     // a body that is not JSON
    bool array = false;         // the object wrapped in a JSON array
    bool nulTail = false;       // the object followed by a NUL byte and more that is not JSON
    bool setErrorCode = false;  // replace "errorCode" with errorCode
    long long errorCode = 0;
};

struct SwitchAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
};

// Reads the answer file: a JSON object of at most 64 KiB. Throws std::runtime_error naming the
// file (and the line for a syntax error).
std::string ReadAnswerFile(const std::filesystem::path& file);

// The answer to serve for the file's text under the given modes. Without a mode the file's text is
// served exactly as it stands (so "1.0" stays "1.0").
SwitchAnswer MakeAnswer(const std::string& fileText, const SwitchModes& modes);

} // namespace velto::server

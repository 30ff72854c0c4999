#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace velto::server {

// The request log: one line a request, to a file when one is given, else to stderr. The file is kept
// within a size: once it would grow past maxBytes it is renamed to FILE.1 (replacing the one
// before) and a new FILE is started, so the log never takes more than about twice that on disk.
// Lines from several threads never interleave.
class RequestLog {
public:
    static constexpr uint64_t DEFAULT_MAX_BYTES = 16u << 20;

    // An empty file: stderr. Throws std::runtime_error when the file cannot be opened.
    RequestLog(const std::string& file, uint64_t maxBytes);
    ~RequestLog();
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    void Write(std::string_view line);

    // Log lines never carry a client's control characters as they are: they are written \xNN.
    static std::string Printable(std::string_view text);
    // The time now in UTC, as the log writes it ("2026-01-01T00:00:00Z").
    static std::string UtcNow();

private:
    void Open();
    void Rotate();

    std::mutex mMutex;
    std::string mFile;
    uint64_t mMaxBytes;
    uint64_t mSize = 0;
    int mFd = -1;
};

} // namespace velto::server

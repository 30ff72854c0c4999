/*
 * Appends lines to a log file, or to stderr when there is no file or it could not be reopened.
 * Write does its output under the mutex and calls Rotate before a line that would pass the cap;
 * Rotate relies on that lock. A failing Open reaches the caller from the constructor, but Rotate
 * catches it.
 */
#include "RequestLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::server {

namespace {

// Writes all of text, or gives up on an error (a full disk must not stop the answers).
void WriteAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        // A write may take only part of the text; the loop sends the rest.
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

} // namespace

RequestLog::RequestLog(const std::string& file, uint64_t maxBytes)
    : mFile(file)
    , mMaxBytes(maxBytes)
{
    if (!mFile.empty())
        Open();
}

RequestLog::~RequestLog()
{
    if (mFd >= 0)
        ::close(mFd);
}

void RequestLog::Open()
{
    mFd = ::open(mFile.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (mFd < 0)
        throw std::runtime_error(mFile + ": cannot open the log file: " + std::strerror(errno));
    struct stat st {};
    // Lines from earlier runs count towards the cap too.
    mSize = ::fstat(mFd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

void RequestLog::Rotate()
{
    ::close(mFd);
    mFd = -1;
    const std::string previous = mFile + ".1";
    if (::rename(mFile.c_str(), previous.c_str()) != 0)
        std::fprintf(stderr, "velto-switch: cannot move the log %s to %s: %s\n", mFile.c_str(), previous.c_str(), std::strerror(errno));
    try {
        // If the rename failed, this opens the same full file again, and the next line tries to
        // rotate once more.
        Open();
    } catch (const std::exception& e) {
        // The answers go on; the log goes to stderr alone until the server is restarted.
        std::fprintf(stderr, "velto-switch: %s\n", e.what());
    }
}

void RequestLog::Write(std::string_view line)
{
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line).push_back('\n');
    std::lock_guard lock(mMutex);
    if (mFile.empty()) {
        WriteAll(STDERR_FILENO, text);
        return;
    }
    // With a cap of 100 and 90 bytes written, a line of 10 with its newline still fits and one of
    // 11 rotates. An empty file is never rotated, so a line longer than the cap is written whole.
    if (mFd >= 0 && mSize > 0 && mSize + text.size() > mMaxBytes)
        Rotate();
    if (mFd < 0) {
        WriteAll(STDERR_FILENO, text);
        return;
    }
    WriteAll(mFd, text);
    mSize += text.size();
}

std::string RequestLog::Printable(std::string_view text)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string RequestLog::UtcNow()
{
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    // Fills the local tm, where gmtime would share one buffer between threads.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

} // namespace velto::server

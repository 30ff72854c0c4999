#include "platform/services/Log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace velto {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Log::LevelSink>> sinks;
    int nextToken = 1;
    bool toStderr = true;
    int fileToken = 0;
};

LogState& State()
{
    static LogState state;
    return state;
}

// false when the line could not all be written.
bool WriteLine(std::FILE* out, std::string_view line)
{
    // One lock around text and newline, so lines from two threads never interleave.
    flockfile(out);
    const bool ok = std::fwrite(line.data(), 1, line.size(), out) == line.size() && std::fputc('\n', out) != EOF &&
        std::fflush(out) == 0;
    funlockfile(out);
    return ok;
}

// The --log file refused a line (a full disk): said once, and the command's exit status says so.
std::atomic<bool> gFileFailed {false};

} // namespace

void Log::Write(std::string_view line) { Emit(LogLevel::Debug, line); }

void Log::Error(std::string_view line) { Emit(LogLevel::Error, line); }

void Log::Emit(LogLevel level, std::string_view line)
{
    LogState& state = State();
    bool toStderr;
    std::vector<LevelSink> sinks;
    {
        std::lock_guard lock(state.mutex);
        toStderr = state.toStderr;
        sinks.reserve(state.sinks.size());
        for (const auto& entry : state.sinks)
            sinks.push_back(entry.second);
    }
    // Sinks run outside the lock, so a sink may itself log or add and remove sinks.
    if (toStderr)
        WriteLine(stderr, line);
    for (const LevelSink& sink : sinks)
        sink(level, line);
}

int Log::AddSink(Sink sink)
{
    return AddSink(LevelSink([sink = std::move(sink)](LogLevel, std::string_view line) { sink(line); }));
}

int Log::AddSink(LevelSink sink)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    const int token = state.nextToken++;
    state.sinks.emplace_back(token, std::move(sink));
    return token;
}

void Log::RemoveSink(int token)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.sinks, [token](const auto& entry) { return entry.first == token; });
}

void Log::SetStderr(bool enabled)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.toStderr = enabled;
}

bool Log::OpenFile(const std::string& path)
{
    CloseFile();
    std::FILE* raw = std::fopen(path.c_str(), "a");
    if (!raw) {
        const int error = errno;
        std::fprintf(stderr, "Cannot open the log file %s: %s\n", path.c_str(), std::strerror(error));
        return false;
    }
    // Shared so that a Write already under way on another thread keeps the file alive until done.
    std::shared_ptr<std::FILE> file(raw, [](std::FILE* f) { std::fclose(f); });
    const int token = AddSink([file, path](std::string_view line) {
        if (WriteLine(file.get(), line) || gFileFailed.exchange(true))
            return;
        const int error = errno;
        std::fprintf(stderr, "Cannot write the log file %s: %s\n", path.c_str(), std::strerror(error));
    });
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.fileToken = token;
    return true;
}

bool Log::FileFailed() { return gFileFailed; }

void Log::CloseFile()
{
    int token;
    {
        LogState& state = State();
        std::lock_guard lock(state.mutex);
        token = state.fileToken;
        state.fileToken = 0;
    }
    if (token != 0)
        RemoveSink(token);
}

} // namespace velto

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

struct SinkEntry {
    int token = 0;
    Log::LevelSink sink;
    LogLines lines = LogLines::Every;
};
using SinkList = std::vector<SinkEntry>;

struct LogState {
    std::mutex mutex;
    // Replaced whole on every change, so a line takes the list as it stands with one shared
    // pointer copied under the lock (no allocation per line), and sinks run outside the lock.
    std::shared_ptr<const SinkList> sinks = std::make_shared<const SinkList>();
    int nextToken = 1;
    bool toStderr = true;
    int fileToken = 0;
};

// Stderr (while enabled) and every sink that takes every line: while there are none, a debug line
// goes nowhere and the lazy Write does not build it.
std::atomic<int> gDebugTakers {1};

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
    std::shared_ptr<const SinkList> sinks;
    {
        std::lock_guard lock(state.mutex);
        toStderr = state.toStderr;
        sinks = state.sinks;
    }
    // Sinks run outside the lock, so a sink may itself log or add and remove sinks (the list it
    // runs through is the one this line started with).
    if (toStderr)
        WriteLine(stderr, line);
    for (const SinkEntry& entry : *sinks)
        if (level == LogLevel::Error || entry.lines == LogLines::Every)
            entry.sink(level, line);
}

namespace {

// Under the state's lock: the new list in place, and who takes debug lines now.
void Replace(LogState& state, SinkList sinks)
{
    int takers = state.toStderr ? 1 : 0;
    for (const SinkEntry& entry : sinks)
        takers += entry.lines == LogLines::Every ? 1 : 0;
    state.sinks = std::make_shared<const SinkList>(std::move(sinks));
    gDebugTakers.store(takers, std::memory_order_relaxed);
}

} // namespace

bool Log::Wanted() { return gDebugTakers.load(std::memory_order_relaxed) > 0; }

int Log::AddSink(Sink sink)
{
    return AddSink(LevelSink([sink = std::move(sink)](LogLevel, std::string_view line) { sink(line); }));
}

int Log::AddSink(LevelSink sink, LogLines lines)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    const int token = state.nextToken++;
    SinkList next = *state.sinks;
    next.push_back({token, std::move(sink), lines});
    Replace(state, std::move(next));
    return token;
}

void Log::RemoveSink(int token)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    SinkList next = *state.sinks;
    std::erase_if(next, [token](const SinkEntry& entry) { return entry.token == token; });
    Replace(state, std::move(next));
}

void Log::SetStderr(bool enabled)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.toStderr = enabled;
    Replace(state, *state.sinks);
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

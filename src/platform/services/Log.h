#pragma once

#include <concepts>
#include <functional>
#include <string>
#include <string_view>

namespace velto {

// Debug lines say what the game does (a refused purchase is one: the player is told in the game);
// errors are faults of the game or its content (a handler that throws, a screen that cannot load,
// a missing picture), which a scripted run must not pass over.
enum class LogLevel { Debug, Error };

// Which lines a sink is given: every line, or only the errors (a sink that only counts faults).
enum class LogLines { Every, ErrorsOnly };

// The debug log: one line per message. Lines go to every installed sink in the order the sinks
// were added: stderr (unless turned off), the --log file, and the headless transcript.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;
    using LevelSink = std::function<void(LogLevel level, std::string_view line)>;

    // Writes one debug line (a trailing newline is not needed and is not added to the text).
    static void Write(std::string_view line);
    // The same line, built by make() only when some sink keeps debug lines (stderr, the --log file,
    // a transcript): code that writes a line every simulated year pays nothing for it when nobody
    // reads the log. Every sink that keeps lines gets exactly what Write(make()) would give it.
    template <typename Make>
        requires std::invocable<Make&>
    static void Write(Make&& make)
    {
        if (Wanted())
            Write(std::string_view(make()));
    }
    // Whether a debug line written now reaches any sink.
    static bool Wanted();
    // Writes one line that reports an error. It reads like any other line; sinks that ask for the
    // level can tell it apart.
    static void Error(std::string_view line);
    // Adds a sink; returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static int AddSink(LevelSink sink, LogLines lines = LogLines::Every);
    static void RemoveSink(int token);
    // Whether lines are also written to stderr (on by default; the headless runner turns it off
    // because its transcript already carries every line).
    static void SetStderr(bool enabled);
    // Opens (appending) a file that receives every line; false with a message on stderr if it cannot.
    // A line the file refuses later (a full disk) is said once on stderr, and FileFailed says so.
    static bool OpenFile(const std::string& path);
    // Whether the log file has refused a line since the program started: the command then exits 1.
    static bool FileFailed();
    static void CloseFile();

private:
    static void Emit(LogLevel level, std::string_view line);
};

} // namespace velto

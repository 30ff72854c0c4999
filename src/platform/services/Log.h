#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace velto {

// The debug log: one line per message. Lines go to every installed sink in the order the sinks
// were added: stderr (unless turned off), the --log file, and the headless transcript.
class Log {
public:
    using Sink = std::function<void(std::string_view line)>;

    // Writes one line (a trailing newline is not needed and is not added to the text).
    static void Write(std::string_view line);
    // Adds a sink; returns a token for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int token);
    // Whether lines are also written to stderr (on by default; the headless runner turns it off
    // because its transcript already carries every line).
    static void SetStderr(bool enabled);
    // Opens (appending) a file that receives every line; false with a message on stderr if it cannot.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
};

} // namespace velto

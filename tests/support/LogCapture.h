#pragma once

#include <string>
#include <vector>

namespace velto::test {

// Collects the log lines written while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines;
    // Lines that start with prefix, in order.
    std::vector<std::string> With(const std::string& prefix) const;
    // The lines that start with prefix, without it, and forgets every line.
    std::vector<std::string> Take(const std::string& prefix);
    void Clear() { lines.clear(); }

private:
    int mToken;
};

} // namespace velto::test

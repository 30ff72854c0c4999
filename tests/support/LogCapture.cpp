/*
 * Collects each log line from construction to destruction, with no filter by game or level, and
 * hands back those that start with a prefix.
 */
#include "support/LogCapture.h"

#include "platform/services/Log.h"

namespace velto::test {

LogCapture::LogCapture()
{
    mToken = Log::AddSink([this](std::string_view line) { lines.emplace_back(line); });
}

LogCapture::~LogCapture() { Log::RemoveSink(mToken); }

std::vector<std::string> LogCapture::With(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (auto& l : lines)
        if (l.rfind(prefix, 0) == 0)
            out.push_back(l);
    return out;
}

std::vector<std::string> LogCapture::Take(const std::string& prefix)
{
    std::vector<std::string> out;
    for (auto& l : With(prefix))
        out.push_back(l.substr(prefix.size()));
    // Lines without the prefix are dropped too, so read those first.
    lines.clear();
    return out;
}

} // namespace velto::test

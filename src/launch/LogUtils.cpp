#include "LogUtils.h"

#include "platform/services/Log.h"

namespace velto {

void LogUtils::D(const std::string& format, const std::vector<FormatArg>& args) { D(DEFAULT_TAG, format, args); }

void LogUtils::D(const std::string& tag, const std::string& format, const std::vector<FormatArg>& args)
{
    // Formatted only when some sink keeps the line.
    if (!Log::Wanted())
        return;
    // An empty argument list leaves the text as it is (braces and all), as every caller expects.
    std::string message = args.empty() ? format : TextFormat::Format(format, args);
    Log::Write(TextFormat::Format("[{0}]{1}", {tag, message}));
}

} // namespace velto

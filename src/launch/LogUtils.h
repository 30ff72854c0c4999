#pragma once

#include "platform/services/TextFormat.h"

#include <string>
#include <vector>

namespace velto {

// Tagged lines in the debug log: "[tag]text".
class LogUtils {
public:
    static constexpr const char* DEFAULT_TAG = "LogUtils";
    // The same as D with the tag "LogUtils".
    static void D(const std::string& format, const std::vector<FormatArg>& args = {});
    // Formats format with args ({0}, {1} …), then writes "[" tag "]" followed directly by the text;
    // formats nothing when no sink keeps debug lines (Log::Wanted).
    static void D(const std::string& tag, const std::string& format, const std::vector<FormatArg>& args);
};

} // namespace velto

/*
 * Turns the bytes received so far into a request head, or tells why it can't yet or won't. Read
 * keeps nothing between calls: each starts again at the first byte, so the caller passes
 * everything not yet consumed. It cuts the bytes at line ends, hands the request line to
 * ReadRequestLine and the later lines to ReadHeader, which gathers its findings in the head's
 * flags, and ends at the blank line.
 */
#include "RequestHead.h"

#include <algorithm>
#include <cctype>

namespace velto::server {

namespace {

bool SameWord(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A token of the request line: visible characters only.
bool IsToken(std::string_view s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f;
    });
}

bool ReadRequestLine(std::string_view line, RequestHead& head)
{
    // Extra blanks end up in the target: "GET /a b HTTP/1.1" gives "/a b", which IsToken refuses.
    const size_t first = line.find(' ');
    const size_t last = line.rfind(' ');
    if (first == std::string_view::npos || first == last)
        return false;
    const std::string_view method = line.substr(0, first);
    const std::string_view target = line.substr(first + 1, last - first - 1);
    const std::string_view version = line.substr(last + 1);
    if (!IsToken(method) || !IsToken(target) || (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return false;
    // Set only after all the checks, so a refused request line leaves these fields empty.
    head.method = method;
    head.target = target;
    head.version = version;
    return true;
}

bool ReadHeader(std::string_view line, RequestHead& head, bool& keepAliveAsked)
{
    const size_t colon = line.find(':');
    // A line with no name, or one that folds onto the line before (a leading blank), is not a header.
    if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' || line.front() == '\t')
        return false;
    const std::string_view name = line.substr(0, colon);
    // This also refuses a blank before the colon, as in "Host : x".
    if (!IsToken(name))
        return false;
    const std::string_view value = Trimmed(line.substr(colon + 1));
    if (SameWord(name, "Content-Length")) {
        if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        // The value is never turned into a number, so no length can overflow; "000" announces no
        // body.
        if (value.find_first_not_of('0') != std::string_view::npos)
            head.announcesBody = true;
    } else if (SameWord(name, "Transfer-Encoding")) {
        head.announcesBody = true;
    } else if (SameWord(name, "Connection")) {
        if (SameWord(value, "close"))
            head.wantsClose = true;
        else if (SameWord(value, "keep-alive"))
            keepAliveAsked = true;
    }
    return true;
}

} // namespace

std::string_view RequestHead::Path() const
{
    // The view points into target and holds only while that string is unchanged. Without a '?' the
    // whole target is taken.
    const std::string_view t = target;
    return t.substr(0, t.find('?'));
}

RequestHead::Parse RequestHead::Read(std::string_view bytes, RequestHead& head, size_t& consumed)
{
    head = RequestHead {};
    bool keepAliveAsked = false;
    size_t at = 0;
    size_t lines = 0;
    for (;;) {
        const size_t end = bytes.find('\n', at);
        // A line end at index 8191 is the last allowed: it makes a head of 8192 bytes.
        if (end == std::string_view::npos || end >= MAX_BYTES) {
            // The head may not be longer than the cap, whether or not its end has come.
            if (bytes.size() >= MAX_BYTES)
                return Parse::TooLarge;
            return Parse::Incomplete;
        }
        std::string_view line = bytes.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        at = end + 1;
        if (lines == 0) {
            // Blank lines before a request line are tolerated, as HTTP allows.
            if (line.empty() && at < MAX_BYTES)
                continue;
            if (!ReadRequestLine(line, head))
                return Parse::Malformed;
            ++lines;
            continue;
        }
        if (line.empty()) {
            // Decided only here, as a Connection header may stand on any header line. A "close"
            // already seen stays in force.
            if (head.version == "HTTP/1.0" && !keepAliveAsked)
                head.wantsClose = true;
            consumed = at;
            return Parse::Complete;
        }
        // The request line counted as 1, so the 64th header makes 65 and passes, and the 65th
        // makes 66 and is refused.
        if (++lines > MAX_LINES + 1)
            return Parse::TooLarge;
        if (!ReadHeader(line, head, keepAliveAsked))
            return Parse::Malformed;
    }
}

} // namespace velto::server

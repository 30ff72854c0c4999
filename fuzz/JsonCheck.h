#pragma once

#include <string_view>

namespace velto::fuzz {

// A JSON check of the fuzz targets' own, written from the grammar of RFC 8259 and sharing no code
// with the JSON library the game reads with, so an oracle built on it sees what that library gets
// wrong. It is lenient where it cannot be sure (invalid UTF-8 inside a string, a nesting deeper
// than it walks): it only ever says "not JSON" of a text that is not.
class JsonCheck {
public:
    // False when the whole text (after an optional UTF-8 byte order mark, as the library allows)
    // is certainly not one JSON value with white space around it.
    static bool MayBeJson(std::string_view text);
};

} // namespace velto::fuzz

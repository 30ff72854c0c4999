#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velto {

// One argument of a composite format text.
using FormatArg = std::variant<int64_t, double, std::string>;

// The composite format texts of the game: "{0}", "{1:G}", "{0:N0}", "{0:N1}", "{0:D2}".
//   G  plain decimal digits (floats in their shortest round-trip form; a double that a float holds
//      exactly is written as that float, since the game's single-precision values arrive widened)
//   N0 grouped by thousands with "," and no decimals; N1 grouped with one decimal; doubles round
//      half away from zero, and a "-" goes in front of the grouped digits
//   Dn at least n digits, zero-padded, sign in front (integers only)
// Strings take no format at all: "{0}" only.
// "{{" and "}}" stand for literal braces. An item that names a missing argument, or an unknown
// format, is left in the text as it was, so a bad format is visible rather than fatal.
class TextFormat {
public:
    static std::string Format(std::string_view format, const std::vector<FormatArg>& args);

    static std::string G(int64_t value);
    static std::string N0(int64_t value);
    static std::string N0(double value);
    static std::string N1(double value);
    static std::string D(int64_t value, int minDigits);
    // A moment as seconds since 1970 (UTC, fractions dropped toward the past) as
    // "2026-12-26 09:45:27 UTC", the Gregorian calendar carried back and on as far as the
    // seconds go.
    static std::string Utc(double seconds);
};

} // namespace velto

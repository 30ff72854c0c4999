#include "platform/compat/FloatChars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

namespace velto {

namespace {

std::to_chars_result Copy(char* first, char* last, const std::string& text)
{
    if (text.size() > static_cast<size_t>(last - first))
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

// The shortest decimal digits of value that read back as the same double (or float), and the
// decimal exponent of the first digit. printf rounds correctly, so the first precision whose text
// reads back is the shortest, and its digits are the nearest ones of that length.
void ShortestDigits(double value, bool isFloat, std::string& digits, int& exponent)
{
    char buffer[64];
    const int most = isFloat ? 9 : 17;
    for (int precision = 1; precision <= most; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
        bool same = isFloat ? std::strtof(buffer, nullptr) == static_cast<float>(value) : std::strtod(buffer, nullptr) == value;
        if (same || precision == most)
            break;
    }
    // buffer: [-]d[.ddd]e±xx
    const char* p = buffer + (buffer[0] == '-' ? 1 : 0);
    const char* e = std::strchr(p, 'e');
    digits.clear();
    for (const char* c = p; c < e; ++c)
        if (*c != '.')
            digits += *c;
    exponent = std::atoi(e + 1);
}

} // namespace

std::to_chars_result FloatChars::PortableShortest(char* first, char* last, double value, bool isFloat, std::chars_format format)
{
    std::string out = std::signbit(value) ? "-" : "";
    if (std::isnan(value))
        return Copy(first, last, out + "nan");
    if (std::isinf(value))
        return Copy(first, last, out + "inf");
    double magnitude = std::fabs(value);
    if (magnitude == 0)
        return Copy(first, last, out + (format == std::chars_format::scientific ? "0e+00" : "0"));
    std::string digits;
    int exponent = 0;
    ShortestDigits(magnitude, isFloat, digits, exponent);
    const int count = static_cast<int>(digits.size());
    if (format == std::chars_format::scientific) {
        out += digits[0];
        if (count > 1)
            out += "." + digits.substr(1);
        char tail[16];
        std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        return Copy(first, last, out + tail);
    }
    if (exponent >= count - 1) {
        // No fraction: the value is a whole number, and its exact digits are as short as the
        // shortest ones followed by zeros, and nearer (exact); the library writes them.
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", magnitude);
        out += whole;
    } else if (exponent >= 0)
        out += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
    else
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    return Copy(first, last, out);
}

std::to_chars_result FloatChars::PortableFixed(char* first, char* last, double value, int decimals)
{
    // The C library's printf writes the exact binary value's digits, rounded correctly.
    const size_t room = static_cast<size_t>(last - first);
    std::vector<char> text(room + 1);
    const int n = std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
    if (n < 0 || static_cast<size_t>(n) > room)
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), static_cast<size_t>(n));
    return {first + n, std::errc()};
}

std::from_chars_result FloatChars::PortableParse(const char* first, const char* last, double& value)
{
    // The longest plain decimal at the start: [-]digits[.digits][(e|E)[+|-]digits].
    const char* p = first;
    auto digit = [&](const char* c) { return c < last && *c >= '0' && *c <= '9'; };
    if (p < last && *p == '-')
        ++p;
    const char* mantissa = p;
    while (digit(p))
        ++p;
    bool any = p > mantissa;
    if (p < last && *p == '.') {
        const char* fraction = p + 1;
        const char* q = fraction;
        while (digit(q))
            ++q;
        if (any || q > fraction) {
            any = true;
            p = q;
        }
    }
    if (!any)
        return {first, std::errc::invalid_argument};
    if (p < last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < last && (*q == '+' || *q == '-'))
            ++q;
        if (digit(q)) {
            while (digit(q))
                ++q;
            p = q;
        }
    }
    std::string text(first, p);
    errno = 0;
    double read = std::strtod(text.c_str(), nullptr);
    if (errno == ERANGE)
        return {p, std::errc::result_out_of_range};
    value = read;
    return {p, std::errc()};
}

#if defined(__cpp_lib_to_chars)
std::to_chars_result FloatChars::Shortest(char* first, char* last, double value, std::chars_format format)
{
    return std::to_chars(first, last, value, format);
}
std::to_chars_result FloatChars::Shortest(char* first, char* last, float value, std::chars_format format)
{
    return std::to_chars(first, last, value, format);
}
std::to_chars_result FloatChars::Fixed(char* first, char* last, double value, int decimals)
{
    return std::to_chars(first, last, value, std::chars_format::fixed, decimals);
}
std::from_chars_result FloatChars::Parse(const char* first, const char* last, double& value)
{
    return std::from_chars(first, last, value);
}
#else
std::to_chars_result FloatChars::Shortest(char* first, char* last, double value, std::chars_format format)
{
    return PortableShortest(first, last, value, false, format);
}
std::to_chars_result FloatChars::Shortest(char* first, char* last, float value, std::chars_format format)
{
    return PortableShortest(first, last, value, true, format);
}
std::to_chars_result FloatChars::Fixed(char* first, char* last, double value, int decimals)
{
    return PortableFixed(first, last, value, decimals);
}
std::from_chars_result FloatChars::Parse(const char* first, const char* last, double& value)
{
    return PortableParse(first, last, value);
}
#endif

} // namespace velto

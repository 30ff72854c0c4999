#pragma once

#include <charconv>

namespace velto {

// Floating-point std::to_chars and std::from_chars, which some standard libraries lack (libc++ 13,
// the browser build's, has only the integer ones). Where the library has them these are the
// library's; elsewhere they are our own over the C library's exact printf and strtod, giving the
// same texts: the shortest digits that read back as the same value, or the exact digits to a
// precision. Only the forms the game writes and reads are offered.
class FloatChars {
public:
    // Shortest round-trip text, in fixed or scientific form ("1e+15", "1.5e-06"), as std::to_chars.
    static std::to_chars_result Shortest(char* first, char* last, double value, std::chars_format format);
    static std::to_chars_result Shortest(char* first, char* last, float value, std::chars_format format);
    // Fixed-point text with exactly `decimals` fractional digits, correctly rounded.
    static std::to_chars_result Fixed(char* first, char* last, double value, int decimals);
    // Reads a plain decimal number (no sign other than a leading "-", no blanks, no hex), as
    // std::from_chars with chars_format::general does; ptr points after what was read.
    static std::from_chars_result Parse(const char* first, const char* last, double& value);

    // Our own versions, used where the library has none; public so that tests hold them against
    // the library's on a machine that has both.
    static std::to_chars_result PortableShortest(char* first, char* last, double value, bool isFloat, std::chars_format format);
    static std::to_chars_result PortableFixed(char* first, char* last, double value, int decimals);
    static std::from_chars_result PortableParse(const char* first, const char* last, double& value);
};

} // namespace velto

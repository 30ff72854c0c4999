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
    // printf's %g: six significant digits, correctly rounded, in fixed or scientific form, without
    // trailing zeros.
    static std::to_chars_result General(char* first, char* last, double value);
    // Reads a plain decimal number (no sign other than a leading "-", no blanks, no hex), as
    // std::from_chars with chars_format::general does; ptr points after what was read.
    static std::from_chars_result Parse(const char* first, const char* last, double& value);

    // Our own versions, used where the library has none; public so that tests hold them against
    // the library's on a machine that has both.
    static std::to_chars_result PortableShortest(char* first, char* last, double value, bool isFloat, std::chars_format format);
    static std::to_chars_result PortableFixed(char* first, char* last, double value, int decimals);
    static std::to_chars_result PortableGeneral(char* first, char* last, double value);
    static std::from_chars_result PortableParse(const char* first, const char* last, double& value);

    // What the C library's strtod reads at the start of the text (and where it stops), for the
    // plain decimals that one correctly rounded operation of two exact doubles reads: at most 2^53
    // as a whole number of digits, times or divided by a power of ten up to 1e22 (so the result is
    // the correctly rounded value, as strtod's). Returns false, and leaves value and end alone, for
    // anything else (a blank or a word in front, more digits, a larger power), which only strtod
    // reads. The page reads its numbers through this first (WebNumbers.cpp), so that strtod's
    // long-double arithmetic is not among the code its first screen downloads.
    static bool ExactParse(const char* text, const char** end, double& value);
};

} // namespace velto

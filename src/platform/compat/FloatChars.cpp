#include "platform/compat/FloatChars.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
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

// A positive number's exact decimal digits: value = 0.d1 d2 d3 ... × 10^point, the digits without
// leading or trailing zeros (none for zero).
struct Decimal {
    std::string digits;
    int point = 0;
};

// The exact digits of m × 2^e: the whole number m × 2^e, or m × 5^-e with the point -e places
// from its end, worked out in base 1e9.
Decimal Exact(uint64_t m, int e)
{
    constexpr uint32_t kBase = 1000000000;
    Decimal out;
    if (m == 0)
        return out;
    for (; (m & 1) == 0; m >>= 1)
        ++e;
    std::vector<uint32_t> limbs; // least significant first
    for (; m != 0; m /= kBase)
        limbs.push_back(static_cast<uint32_t>(m % kBase));
    auto multiply = [&limbs](uint32_t by) {
        uint64_t carry = 0;
        for (uint32_t& limb : limbs) {
            const uint64_t x = uint64_t {limb} * by + carry;
            limb = static_cast<uint32_t>(x % kBase);
            carry = x / kBase;
        }
        for (; carry != 0; carry /= kBase)
            limbs.push_back(static_cast<uint32_t>(carry % kBase));
    };
    int fraction = 0;
    if (e > 0) {
        for (; e >= 30; e -= 30)
            multiply(uint32_t {1} << 30);
        if (e > 0)
            multiply(uint32_t {1} << e);
    } else if (e < 0) {
        fraction = -e;
        for (; e <= -13; e += 13)
            multiply(1220703125); // 5^13
        uint32_t five = 1;
        for (; e < 0; ++e)
            five *= 5;
        multiply(five);
    }
    out.digits = std::to_string(limbs.back());
    for (size_t i = limbs.size() - 1; i-- > 0;) {
        const std::string limb = std::to_string(limbs[i]);
        out.digits += std::string(9 - limb.size(), '0') + limb;
    }
    out.point = static_cast<int>(out.digits.size()) - fraction;
    out.digits.erase(out.digits.find_last_not_of('0') + 1);
    return out;
}

// The first `keep` digits of x (zeros past its end), rounded to the nearest, ties to even, as printf
// rounds the exact value (or, with up, to the next such number above x when x has more digits); a
// carry out of the first digit adds a digit in front and moves the point one place on. Nothing
// when keep is below zero (x rounds to zero there).
Decimal Rounded(const Decimal& x, int keep, bool up = false)
{
    Decimal out {x.digits, x.point};
    if (keep < 0)
        return Decimal {"", x.point};
    const size_t n = static_cast<size_t>(keep);
    if (n >= out.digits.size()) {
        out.digits.append(n - out.digits.size(), '0');
        return out;
    }
    const char cut = out.digits[n];
    const bool more = out.digits.find_first_not_of('0', n + 1) != std::string::npos;
    const bool odd = n > 0 && (out.digits[n - 1] - '0') % 2 == 1;
    out.digits.resize(n);
    if (up ? (cut != '0' || more) : (cut > '5' || (cut == '5' && (more || odd)))) {
        size_t i = n;
        for (; i > 0 && out.digits[i - 1] == '9'; --i)
            out.digits[i - 1] = '0';
        if (i > 0) {
            ++out.digits[i - 1];
        } else {
            out.digits.insert(out.digits.begin(), '1');
            ++out.point;
        }
    }
    return out;
}

// -1, 0 or 1 as a is below, equal to or above b.
int Compare(const Decimal& a, const Decimal& b)
{
    const size_t an = a.digits.find_last_not_of('0') + 1, bn = b.digits.find_last_not_of('0') + 1;
    if (an == 0 || bn == 0)
        return an == bn ? 0 : an == 0 ? -1 : 1;
    if (a.point != b.point)
        return a.point < b.point ? -1 : 1;
    const int c = a.digits.compare(0, an, b.digits, 0, bn);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// A positive, finite value of a double or a float as m × 2^e, m at most `bits` bits long.
void Binary(double value, bool isFloat, uint64_t& m, int& e)
{
    const int bits = isFloat ? 24 : 53, least = isFloat ? -149 : -1074; // the smallest subnormal's exponent
    int exponent = 0;
    const double fraction = std::frexp(value, &exponent); // value = fraction × 2^exponent, fraction in [0.5, 1)
    e = std::max(exponent - bits, least);
    m = static_cast<uint64_t>(std::ldexp(fraction, exponent - e));
}

// The shortest decimal digits of value that read back as the same double (or float), and the
// decimal exponent of the first digit: the first length at which the exact value's digits rounded
// to that length lie between the midpoints to the value's neighbours (or on one when the value's
// mantissa is even: a tie goes to the even one), the nearest such digits. Below a power of two the
// neighbour is nearer than above it, so there the digits rounded up may be in when the nearest
// are not. Everything is exact: no printf, no strtod.
void ShortestDigits(double value, bool isFloat, std::string& digits, int& exponent)
{
    uint64_t m = 0;
    int e = 0;
    Binary(value, isFloat, m, e);
    const Decimal exact = Exact(m, e);
    // The neighbour below is half as far when the value is a power of two above the subnormals.
    const uint64_t top = uint64_t {1} << (isFloat ? 23 : 52);
    const bool nearerBelow = m == top && e > (isFloat ? -149 : -1074);
    const Decimal high = Exact(2 * m + 1, e - 1);
    const Decimal low = nearerBelow ? Exact(4 * m - 1, e - 2) : Exact(2 * m - 1, e - 1);
    const bool even = m % 2 == 0;
    const int most = isFloat ? 9 : 17;
    auto readsBack = [&](const Decimal& text) {
        const int below = Compare(text, high), above = Compare(text, low);
        return (below < 0 || (below == 0 && even)) && (above > 0 || (above == 0 && even));
    };
    Decimal text;
    for (int precision = 1; precision <= most; ++precision) {
        auto at = [&](bool up) {
            Decimal d = Rounded(exact, precision, up);
            if (d.digits.size() > static_cast<size_t>(precision))
                d.digits.pop_back(); // the carry's extra zero
            return d;
        };
        text = at(false);
        if (precision == most || readsBack(text))
            break;
        if (nearerBelow) {
            if (Decimal above = at(true); readsBack(above)) {
                text = above;
                break;
            }
        }
    }
    digits = text.digits;
    exponent = text.point - 1;
}

// The value's text with exactly `decimals` fractional digits, correctly rounded (printf's %.*f).
std::string FixedText(double value, int decimals)
{
    std::string out = std::signbit(value) ? "-" : "";
    uint64_t m = 0;
    int e = 0;
    if (value != 0)
        Binary(std::fabs(value), false, m, e);
    const Decimal exact = Exact(m, e);
    const Decimal x = m == 0 ? exact : Rounded(exact, exact.point + decimals);
    auto digit = [&x](int i) { return i >= 0 && static_cast<size_t>(i) < x.digits.size() ? x.digits[static_cast<size_t>(i)] : '0'; };
    if (x.point <= 0 || x.digits.empty())
        out += '0';
    else
        for (int i = 0; i < x.point; ++i)
            out += digit(i);
    if (decimals > 0) {
        out += '.';
        for (int k = 0; k < decimals; ++k)
            out += digit(x.point + k);
    }
    return out;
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
        const std::string power = std::to_string(std::abs(exponent));
        return Copy(first, last, out + "e" + (exponent < 0 ? "-" : "+") + (power.size() < 2 ? "0" : "") + power);
    }
    if (exponent >= count - 1) {
        // No fraction: the value is a whole number, and its exact digits are as short as the
        // shortest ones followed by zeros, and nearer (exact).
        out += FixedText(magnitude, 0);
    } else if (exponent >= 0)
        out += digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + digits.substr(static_cast<size_t>(exponent) + 1);
    else
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    return Copy(first, last, out);
}

std::to_chars_result FloatChars::PortableFixed(char* first, char* last, double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0) {
        // The C library's words for what is not a number.
        const size_t room = static_cast<size_t>(last - first);
        std::vector<char> text(room + 1);
        const int n = std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
        if (n < 0 || static_cast<size_t>(n) > room)
            return {last, std::errc::value_too_large};
        std::memcpy(first, text.data(), static_cast<size_t>(n));
        return {first + n, std::errc()};
    }
    return Copy(first, last, FixedText(value, decimals));
}

std::to_chars_result FloatChars::PortableGeneral(char* first, char* last, double value)
{
    if (!std::isfinite(value)) {
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%g", value);
        return Copy(first, last, std::string(text, static_cast<size_t>(n)));
    }
    std::string out = std::signbit(value) ? "-" : "";
    if (value == 0)
        return Copy(first, last, out + "0");
    constexpr int kDigits = 6;
    uint64_t m = 0;
    int e = 0;
    Binary(std::fabs(value), false, m, e);
    Decimal x = Rounded(Exact(m, e), kDigits);
    if (x.digits.size() > kDigits)
        x.digits.pop_back(); // the carry's extra zero
    x.digits.erase(x.digits.find_last_not_of('0') + 1);
    const int exponent = x.point - 1;
    const int count = static_cast<int>(x.digits.size());
    if (exponent < -4 || exponent >= kDigits) {
        out += x.digits[0];
        if (count > 1)
            out += "." + x.digits.substr(1);
        const std::string power = std::to_string(std::abs(exponent));
        return Copy(first, last, out + "e" + (exponent < 0 ? "-" : "+") + (power.size() < 2 ? "0" : "") + power);
    }
    if (exponent < 0)
        out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + x.digits;
    else if (count <= exponent + 1)
        out += x.digits + std::string(static_cast<size_t>(exponent + 1 - count), '0');
    else
        out += x.digits.substr(0, static_cast<size_t>(exponent) + 1) + "." + x.digits.substr(static_cast<size_t>(exponent) + 1);
    return Copy(first, last, out);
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

bool FloatChars::ExactParse(const char* text, const char** end, double& value)
{
    // The powers of ten a double holds exactly.
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr uint64_t kExact = uint64_t {1} << 53;
    const char* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
        return false; // a hexadecimal number
    // The digits as one whole number and the power of ten it is to be scaled by; digits past the
    // 19th that are not zeros make the text one for strtod.
    uint64_t whole = 0;
    int significant = 0, scale = 0;
    bool any = false, point = false;
    for (;; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9')
            break;
        any = true;
        const int digit = *p - '0';
        if (significant == 19) {
            if (digit != 0)
                return false;
            if (!point)
                ++scale;
            continue;
        }
        if (point)
            --scale;
        if (whole != 0 || digit != 0) {
            whole = whole * 10 + static_cast<uint64_t>(digit);
            ++significant;
        }
    }
    if (!any)
        return false;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        const bool down = *q == '-';
        if (*q == '-' || *q == '+')
            ++q;
        if (*q >= '0' && *q <= '9') {
            int exponent = 0;
            for (; *q >= '0' && *q <= '9'; ++q) {
                if (exponent > 1000)
                    return false;
                exponent = exponent * 10 + (*q - '0');
            }
            scale += down ? -exponent : exponent;
            p = q;
        }
    }
    double read = 0;
    if (whole != 0) {
        for (; whole % 10 == 0; whole /= 10)
            ++scale;
        if (whole > kExact || scale < -22 || scale > 22)
            return false;
        read = scale >= 0 ? static_cast<double>(whole) * kTens[scale] : static_cast<double>(whole) / kTens[-scale];
    }
    value = negative ? -read : read;
    *end = p;
    return true;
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
std::to_chars_result FloatChars::General(char* first, char* last, double value)
{
    return std::to_chars(first, last, value, std::chars_format::general, 6);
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
std::to_chars_result FloatChars::General(char* first, char* last, double value)
{
    return PortableGeneral(first, last, value);
}
std::from_chars_result FloatChars::Parse(const char* first, const char* last, double& value)
{
    return PortableParse(first, last, value);
}
#endif

} // namespace velto

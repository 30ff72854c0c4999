#include "platform/services/TextFormat.h"

#include "platform/compat/FloatChars.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <system_error>

namespace velto {

namespace {

// Magnitude of a signed value without overflowing on INT64_MIN.
uint64_t Magnitude(int64_t value)
{
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

std::string Digits(uint64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Inserts "," between groups of three digits of a plain digit string.
std::string Grouped(std::string_view digits)
{
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i != 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::optional<std::string> NonFinite(double value)
{
    if (std::isnan(value))
        return std::string("NaN");
    if (std::isinf(value))
        return std::string(value < 0 ? "-Infinity" : "Infinity");
    return std::nullopt;
}

// Fixed-point text with the given number of decimals, rounded half away from zero on the exact
// binary value (so 0.25 gives "0.3" but 0.15, which is stored as 0.1499…, gives "0.1").
// A value that rounds to zero is written without a minus sign.
std::string Number(double value, int decimals, bool group)
{
    if (auto text = NonFinite(value))
        return *text;
    // Every finite double has an exact decimal expansion of at most 1074 fractional digits, so
    // printing that many needs no rounding; the rounding below is then ours alone.
    char buffer[1500];
    const auto result = FloatChars::Fixed(buffer, buffer + sizeof buffer, std::fabs(value), 1074);
    std::string exact(buffer, result.ptr);
    const size_t point = exact.find('.');
    std::string whole = exact.substr(0, point);
    std::string fraction = exact.substr(point + 1, static_cast<size_t>(decimals));
    const bool roundUp = exact[point + 1 + static_cast<size_t>(decimals)] >= '5';
    if (roundUp) {
        // Carry through the kept decimals, then the whole digits.
        std::string all = whole + fraction;
        size_t i = all.size();
        while (i > 0) {
            --i;
            if (all[i] == '9') {
                all[i] = '0';
            } else {
                ++all[i];
                break;
            }
            if (i == 0)
                all.insert(all.begin(), '1');
        }
        whole = all.substr(0, all.size() - fraction.size());
        fraction = all.substr(all.size() - fraction.size());
    }
    const bool zero = whole.find_first_not_of('0') == std::string::npos
        && fraction.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (value < 0 && !zero)
        out += '-';
    out += group ? Grouped(whole) : whole;
    if (decimals > 0) {
        out += '.';
        out += fraction;
    }
    return out;
}

// Shortest round-trip text of a double, in plain digits for decimal exponents from -5 to 14 and
// in scientific form ("1E+15", "1.5E-06") beyond, where plain digits stop being readable.
// The game's numbers are single precision and arrive here widened; a value that a float holds
// exactly is therefore written in the float's shortest form (0.1f gives "0.1", not
// "0.10000000149011612").
std::string Shortest(double value)
{
    if (auto text = NonFinite(value))
        return *text;
    char buffer[64];
    const float narrow = static_cast<float>(value);
    const bool isFloat = static_cast<double>(narrow) == value;
    auto write = [&](std::chars_format fmt) {
        const auto result = isFloat ? FloatChars::Shortest(buffer, buffer + sizeof buffer, narrow, fmt)
                                    : FloatChars::Shortest(buffer, buffer + sizeof buffer, value, fmt);
        return std::string(buffer, result.ptr);
    };
    std::string scientific = write(std::chars_format::scientific);
    const size_t e = scientific.find('e');
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0),
        scientific.data() + scientific.size(), exponent);
    if (exponent >= -5 && exponent < 15) {
        std::string plain = write(std::chars_format::fixed);
        return plain == "-0" ? "0" : plain;
    }
    scientific[e] = 'E';
    return scientific;
}

std::string Signed(int64_t value, std::string body)
{
    return value < 0 ? "-" + body : body;
}

// Parses a non-negative decimal of at most maxDigits digits filling the whole of text.
std::optional<int> SmallNumber(std::string_view text, size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The text of one argument in one format, or nothing when the pair makes no sense.
std::optional<std::string> FormatOne(const FormatArg& arg, std::string_view itemFormat)
{
    if (const auto* text = std::get_if<std::string>(&arg)) {
        if (itemFormat.empty())
            return *text;
        return std::nullopt;
    }
    const char kind = itemFormat.empty() ? 'G' : itemFormat[0];
    const std::string_view digits = itemFormat.empty() ? std::string_view() : itemFormat.substr(1);
    std::optional<int> precision;
    if (!digits.empty()) {
        precision = SmallNumber(digits, 2);
        if (!precision)
            return std::nullopt;
    }
    if (const auto* whole = std::get_if<int64_t>(&arg)) {
        switch (kind) {
        case 'G': case 'g':
            return TextFormat::G(*whole);
        case 'D': case 'd':
            return TextFormat::D(*whole, precision.value_or(0));
        case 'N': case 'n': {
            const int decimals = precision.value_or(2);
            std::string out = TextFormat::N0(*whole);
            if (decimals > 0)
                out += "." + std::string(static_cast<size_t>(decimals), '0');
            return out;
        }
        default:
            return std::nullopt;
        }
    }
    const double real = std::get<double>(arg);
    switch (kind) {
    case 'G': case 'g':
        if (precision)
            return std::nullopt;
        return Shortest(real);
    case 'N': case 'n':
        return Number(real, precision.value_or(2), true);
    default:
        return std::nullopt;
    }
}

} // namespace

std::string TextFormat::G(int64_t value)
{
    return Signed(value, Digits(Magnitude(value)));
}

std::string TextFormat::N0(int64_t value)
{
    return Signed(value, Grouped(Digits(Magnitude(value))));
}

std::string TextFormat::N0(double value)
{
    return Number(value, 0, true);
}

std::string TextFormat::N1(double value)
{
    return Number(value, 1, true);
}

std::string TextFormat::D(int64_t value, int minDigits)
{
    std::string digits = Digits(Magnitude(value));
    if (minDigits > 0 && digits.size() < static_cast<size_t>(minDigits))
        digits.insert(0, static_cast<size_t>(minDigits) - digits.size(), '0');
    return Signed(value, std::move(digits));
}

std::string TextFormat::Format(std::string_view format, const std::vector<FormatArg>& args)
{
    std::string out;
    out.reserve(format.size() + 16);
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '}') {
            // "}}" is one literal brace; a lone one is kept as it is.
            out += '}';
            i += (i + 1 < format.size() && format[i + 1] == '}') ? 2 : 1;
            continue;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) {
            out.append(format.substr(i));
            break;
        }
        const std::string_view item = format.substr(i + 1, close - i - 1);
        const size_t colon = item.find(':');
        const std::string_view indexText = item.substr(0, colon);
        const std::string_view itemFormat = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        std::optional<std::string> text;
        if (const auto index = SmallNumber(indexText, 6); index && static_cast<size_t>(*index) < args.size())
            text = FormatOne(args[static_cast<size_t>(*index)], itemFormat);
        if (text)
            out += *text;
        else
            out.append(format.substr(i, close - i + 1));
        i = close + 1;
    }
    return out;
}

std::string TextFormat::Utc(double seconds)
{
    // Whole seconds, kept within what a day count and a year of int64 hold (no moment at all is the
    // epoch).
    const double whole = std::isnan(seconds) ? 0 : std::floor(std::clamp(seconds, -1e15, 1e15));
    const int64_t total = static_cast<int64_t>(whole);
    int64_t days = total / 86400, rest = total % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // The civil date of a day count from 1970-01-01, by eras of 400 years (146,097 days) that
    // start on 1 March, so that the leap day ends the year.
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const int64_t month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    return D(year, 4) + "-" + D(month, 2) + "-" + D(day, 2) + " " + D(rest / 3600, 2) + ":" + D(rest / 60 % 60, 2) + ":" + D(rest % 60, 2) +
        " UTC";
}

} // namespace velto

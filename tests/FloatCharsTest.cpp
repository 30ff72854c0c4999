// The browser build's standard library has no floating-point to_chars or from_chars; ours stand in
// for them there. Here, where the library has both, ours must give the library's texts exactly, so
// that the page prints the figures the native game prints.
#include "platform/compat/FloatChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

using velto::FloatChars;

namespace {

std::string Library(double value, bool isFloat, std::chars_format format)
{
    char buffer[400];
    auto r = isFloat ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), format)
                     : std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return std::string(buffer, r.ptr);
}

std::string Ours(double value, bool isFloat, std::chars_format format)
{
    char buffer[400];
    auto r = FloatChars::PortableShortest(buffer, buffer + sizeof buffer, value, isFloat, format);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buffer, r.ptr);
}

void ExpectShortestAsLibrary(double value, bool isFloat)
{
    for (auto format : {std::chars_format::fixed, std::chars_format::scientific})
        EXPECT_EQ(Ours(value, isFloat, format), Library(value, isFloat, format))
            << (isFloat ? "float " : "double ") << Library(value, false, std::chars_format::scientific);
}

} // namespace

TEST(FloatChars, ShortestTextsAreTheLibrarys)
{
    const double values[] = {0.0, -0.0, 1.0, 0.1, 0.5, 1.5, 2.5, 10.0, 100.0, 123.456, -7.25, 1e-5, 1.5e-6, 9.999e14, 1e15,
        123456789012345.0, 0.3, 1.0 / 3.0, 2.0 / 3.0, 5e-324, 2.2250738585072014e-308, std::numeric_limits<double>::max(),
        16777216.0, 16777217.0, 0.1f, 3.4028234663852886e38, 1.17549435e-38, 4.5, 0.05, 0.15, 1234.5678};
    for (double v : values) {
        ExpectShortestAsLibrary(v, false);
        if (static_cast<double>(static_cast<float>(v)) == v)
            ExpectShortestAsLibrary(v, true);
    }
    // Powers of two, whose neighbour below is nearer than the one above.
    for (int k = -1074; k <= 1023; ++k) {
        const double power = std::ldexp(1.0, k);
        ExpectShortestAsLibrary(power, false);
        if (k >= -149 && k <= 127)
            ExpectShortestAsLibrary(power, true);
    }
    // Values of every magnitude: random bit patterns of doubles and of floats.
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        double d = std::bit_cast<double>(random());
        float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(d))
            ExpectShortestAsLibrary(d, false);
        if (std::isfinite(f))
            ExpectShortestAsLibrary(f, true);
        // And the game's sizes of money and prices.
        ExpectShortestAsLibrary(static_cast<double>(static_cast<int64_t>(random() % 2000000000) - 1000000000) / 100.0, false);
    }
}

TEST(FloatChars, FixedDigitsAreTheLibrarys)
{
    std::mt19937_64 random(11);
    for (int i = 0; i < 2000; ++i) {
        double v = i < 1000 ? std::bit_cast<double>(random()) : static_cast<double>(random() % 100000000) / 1000.0;
        if (!std::isfinite(v))
            continue;
        for (int decimals : {0, 1, 2, 1074}) {
            std::string want(1500, '\0'), got(1500, '\0');
            auto a = std::to_chars(want.data(), want.data() + want.size(), v, std::chars_format::fixed, decimals);
            auto b = FloatChars::PortableFixed(got.data(), got.data() + got.size(), v, decimals);
            ASSERT_EQ(b.ec, a.ec);
            EXPECT_EQ(std::string(got.data(), b.ptr), std::string(want.data(), a.ptr)) << decimals;
        }
    }
    char small[4];
    EXPECT_EQ(FloatChars::PortableFixed(small, small + sizeof small, 12345.0, 1).ec, std::errc::value_too_large);
}

TEST(FloatChars, GeneralTextsArePrintfs)
{
    // printf's %g of the values it writes: rounding at the sixth digit into a carry, both forms,
    // both signs of zero, and values of every magnitude.
    std::vector<double> values = {0.0, -0.0, 1.0, 0.5, 0.3, -2.5, 100000.0, 999999.0, 999999.5, 1e6, 123456.5, 0.0001,
        0.00012345678, 0.00001, 9.999995e-5, 1.5e300, 5e-324, 0.1 + 0.2, 1234567.0, std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
    std::mt19937_64 random(3);
    for (int i = 0; i < 20000; ++i) {
        values.push_back(std::bit_cast<double>(random()));
        values.push_back(static_cast<double>(random() % 20000000) / 1000.0);
    }
    for (double v : values) {
        char want[64], got[64];
        const int n = std::snprintf(want, sizeof want, "%g", v);
        auto r = FloatChars::PortableGeneral(got, got + sizeof got, v);
        ASSERT_EQ(r.ec, std::errc());
        EXPECT_EQ(std::string(got, r.ptr), std::string(want, static_cast<size_t>(n)));
    }
}

TEST(FloatChars, ParsingReadsWhatTheLibraryReads)
{
    // Each text: how far the library reads, what it reads, and whether it fails.
    const char* texts[] = {"0", "1", "-1", "0.5", ".5", "5.", "1e3", "1E-3", "1e", "1e+", "2.5e+2x", "-0", "12abc", "", "-", ".",
        "+1", " 1", "0x10", "1.2.3", "1e400", "-1e400", "86400", "0.016666666666666666", "3.4028234663852886e38", "inf", "nan"};
    for (const char* text : texts) {
        std::string s(text);
        double want = -99, got = -99;
        auto a = std::from_chars(s.data(), s.data() + s.size(), want);
        auto b = FloatChars::PortableParse(s.data(), s.data() + s.size(), got);
        if (s == "inf" || s == "nan") {
            // The library reads these words; ours reads plain decimals only, and the script runner
            // refuses what is not finite either way.
            EXPECT_NE(b.ec, std::errc()) << s;
            continue;
        }
        EXPECT_EQ(b.ec, a.ec) << '"' << s << '"';
        EXPECT_EQ(b.ptr - s.data(), a.ptr - s.data()) << '"' << s << '"';
        if (a.ec == std::errc()) {
            EXPECT_EQ(got, want) << '"' << s << '"';
        }
    }
}

// The page reads its numbers through ExactParse first and through strtod only where it declines;
// where it reads, it must read strtod's value, to the bit, and stop where strtod stops.
TEST(FloatChars, ExactReadingIsStrtods)
{
    auto expectAsStrtod = [](const std::string& s) {
        const char* end = nullptr;
        double got = -99;
        if (!FloatChars::ExactParse(s.c_str(), &end, got))
            return false;
        char* want = nullptr;
        const double read = std::strtod(s.c_str(), &want);
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(read)) << '"' << s << '"';
        EXPECT_EQ(end - s.c_str(), want - s.c_str()) << '"' << s << '"';
        return true;
    };
    // Read here, or left to strtod (which reads these differently, or reads more than one operation
    // of exact doubles can).
    const std::pair<const char*, bool> texts[] = {{"0", true}, {"-0", true}, {"+0.0", true}, {"1", true}, {"-1.5", true},
        {"0.5", true}, {".5", true}, {"5.", true}, {"+.25", true}, {"1e3", true}, {"1E-3", true}, {"1e", true}, {"1e+", true},
        {"2.5e+2x", true}, {"12abc", true}, {"1.2.3", true}, {"007.50", true}, {"0.000001", true}, {"86400.123", true},
        {"43521.125", true}, {"0.1", true}, {"0.3", true}, {"123456.789", true}, {"9007199254740992", true},
        {"9007199254740993", false}, {"1e22", true}, {"1e23", false}, {"1e-22", true}, {"1e-23", false}, {"0e9999", true},
        {"1234567890123456789000", false}, {"0.10000000000000000000000", true}, {"0.016666666666666666", false},
        {"", false}, {"-", false}, {".", false}, {"e5", false}, {" 1", false}, {"\t2", false}, {"0x10", false}, {"-0X1p3", false},
        {"inf", false}, {"-infinity", false}, {"nan", false}, {"1e99999999999", false}};
    for (const auto& [text, exact] : texts)
        EXPECT_EQ(expectAsStrtod(text), exact) << '"' << text << '"';
    // Decimals of every length the game and its content write, and of every scale it reads.
    std::mt19937_64 random(5);
    int read = 0;
    for (int i = 0; i < 200000; ++i) {
        std::string s = random() % 3 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 17);
        const int point = static_cast<int>(random() % (digits + 2)) - 1;
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                s += '.';
            s += static_cast<char>('0' + random() % 10);
        }
        if (random() % 4 == 0)
            s += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        read += expectAsStrtod(s) ? 1 : 0;
    }
    // Most of them are read here: what the page's first screen reads is.
    EXPECT_GT(read, 100000);
}

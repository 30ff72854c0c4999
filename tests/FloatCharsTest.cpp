// The browser build's standard library has no floating-point to_chars or from_chars; ours stand in
// for them there. Here, where the library has both, ours must give the library's texts exactly, so
// that the page prints the figures the native game prints.
#include "platform/compat/FloatChars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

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

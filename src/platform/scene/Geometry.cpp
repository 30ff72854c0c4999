/*
 * Converts colours between text and their four channel bytes. Parse tries the fixed names first
 * and then the hex forms, and reports anything else as no value instead of throwing; ToString
 * writes a hex form that Parse reads back to the same colour.
 */
#include "platform/scene/Geometry.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

namespace velto {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<Color> Color::Parse(std::string_view text)
{
    // Red and green are the game's own gain and loss colours, so "<color=red>" figures match the
    // rest of the interface.
    static const std::array<std::pair<std::string_view, Color>, 12> kNames {{
        {"red", {0xe5, 0x48, 0x4d, 255}},
        {"green", {0x2f, 0x9e, 0x44, 255}},
        {"blue", {0, 0, 255, 255}},
        {"white", {255, 255, 255, 255}},
        {"black", {0, 0, 0, 255}},
        {"yellow", {255, 235, 4, 255}},
        {"grey", {128, 128, 128, 255}},
        {"gray", {128, 128, 128, 255}},
        {"orange", {255, 165, 0, 255}},
        {"cyan", {0, 255, 255, 255}},
        {"magenta", {255, 0, 255, 255}},
        {"clear", {0, 0, 0, 0}},
    }};
    // Names match exactly, in lower case only, while hex digits may be in either case.
    for (auto& [name, color] : kNames)
        if (text == name)
            return color;
    if (text.empty() || text[0] != '#')
        return std::nullopt;
    std::string_view hex = text.substr(1);
    // Checking every digit first means the helpers below never see the -1 that HexDigit returns
    // for a bad one.
    for (char c : hex)
        if (HexDigit(c) < 0)
            return std::nullopt;
    auto pair = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1])); };
    // Multiplying by 17 repeats the digit: f gives 255 and 8 gives 136 (0x88), so "#f80" equals
    // "#ff8800".
    auto single = [&](size_t i) { return static_cast<uint8_t>(HexDigit(hex[i]) * 17); };
    if (hex.size() == 3)
        return Color {single(0), single(1), single(2), 255};
    if (hex.size() == 4)
        return Color {single(0), single(1), single(2), single(3)};
    if (hex.size() == 6)
        return Color {pair(0), pair(2), pair(4), 255};
    if (hex.size() == 8)
        return Color {pair(0), pair(2), pair(4), pair(6)};
    // Any other length ends here, including a lone "#", whose empty digits pass the loop above.
    return std::nullopt;
}

std::string Color::ToString() const
{
    char buffer[16];
    // Opaque colours leave out the alpha, which Parse fills in as 255 again. The longest form is
    // nine characters and a terminator.
    if (a == 255)
        std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", r, g, b);
    else
        std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", r, g, b, a);
    return buffer;
}

} // namespace velto

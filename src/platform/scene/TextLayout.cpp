#include "platform/scene/TextLayout.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace velto {

namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i.
char32_t Decode(std::string_view text, size_t& i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char b = byte(i);
    int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return REPLACEMENT;
    }
    char32_t code = length == 1 ? b : length == 2 ? b & 0x1F : length == 3 ? b & 0x0F : b & 0x07;
    for (int k = 1; k < length; ++k) {
        unsigned char c = byte(i + k);
        if ((c >> 6) != 0x2) {
            ++i;
            return REPLACEMENT;
        }
        code = (code << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    i += length;
    if (code < kMin[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return REPLACEMENT;
    return code;
}

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

bool IsWide(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || // CJK radicals, punctuation, kana, unified ideographs
        (c >= 0xAC00 && c <= 0xD7AF) ||    // Hangul syllables
        (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
        (c >= 0xFF00 && c <= 0xFFEF) ||    // full-width forms
        (c >= 0x20000 && c <= 0x3FFFF);    // supplementary ideographs
}

bool IsClosing(char32_t c)
{
    static constexpr std::u32string_view kClosing = U"，。、；：！？）》」』】〕〉”’…—·%,.;:!?)]}ー々〜ゃゅょっャュョッ";
    return kClosing.find(c) != std::u32string_view::npos;
}

bool IsOpening(char32_t c)
{
    static constexpr std::u32string_view kOpening = U"（《「『【〔〈“‘([{￥$";
    return kOpening.find(c) != std::u32string_view::npos;
}

// A comparison keeps its number: no break before the figure that follows a comparison sign,
// whatever spaces lie between them (">= 10" stays whole, "好感≥10" too).
bool HoldsToComparison(const std::vector<StyledChar>& chars, size_t i)
{
    if (chars[i].code < '0' || chars[i].code > '9')
        return false;
    size_t k = i;
    while (k > 0 && IsSpace(chars[k - 1].code))
        --k;
    return k > 0 && TextLayout::IsComparison(chars[k - 1].code);
}

} // namespace

// The signs less-or-equal, greater-or-equal and not-equal are written as escapes: the fonts hold
// only what the game shows, and its texts show just the second.
bool TextLayout::IsComparison(char32_t c)
{
    return c == '<' || c == '>' || c == '=' || c == U'\u2264' || c == U'\u2265' || c == U'\u2260';
}

bool TextLayout::CanBreakBetween(char32_t before, char32_t after)
{
    if (IsSpace(after))
        return false; // spaces stay at the end of the line they follow
    if (IsClosing(after) || IsOpening(before))
        return false;
    if (IsSpace(before))
        return true;
    return IsWide(before) || IsWide(after);
}

std::vector<StyledChar> TextLayout::Parse(std::string_view text, Color base)
{
    std::vector<StyledChar> out;
    std::vector<Color> stack {base};
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            if (text.compare(i, 7, "<color=") == 0) {
                size_t close = text.find('>', i);
                if (close != std::string_view::npos) {
                    std::string_view value = text.substr(i + 7, close - i - 7);
                    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
                        value = value.substr(1, value.size() - 2);
                    if (auto color = Color::Parse(value)) {
                        color->a = static_cast<uint8_t>((color->a * base.a + 127) / 255);
                        stack.push_back(*color);
                        i = close + 1;
                        continue;
                    }
                }
            } else if (text.compare(i, 8, "</color>") == 0 && stack.size() > 1) {
                stack.pop_back();
                i += 8;
                continue;
            }
        }
        char32_t code = Decode(text, i);
        if (code == '\r')
            continue;
        out.push_back({code, stack.back()});
    }
    return out;
}

std::vector<TextLine> TextLayout::Wrap(const std::vector<StyledChar>& chars, float maxWidth, const Advance& advance)
{
    std::vector<TextLine> lines;
    size_t start = 0;
    while (start <= chars.size()) {
        size_t end = start;
        while (end < chars.size() && chars[end].code != '\n')
            ++end;
        // One paragraph: chars[start, end).
        size_t lineStart = start;
        do {
            TextLine line;
            float x = 0;
            size_t i = lineStart;
            size_t lastBreak = lineStart; // a break before chars[lastBreak] is allowed
            for (; i < end; ++i) {
                char32_t c = chars[i].code;
                if (i > lineStart && CanBreakBetween(chars[i - 1].code, c) && !HoldsToComparison(chars, i))
                    lastBreak = i;
                float w = advance(c);
                if (maxWidth > 0 && i > lineStart && !IsSpace(c) && x + w > maxWidth + 0.01f) {
                    size_t cut = lastBreak > lineStart ? lastBreak : i;
                    line.chars.resize(cut - lineStart);
                    i = cut;
                    break;
                }
                line.chars.push_back({c, chars[i].color, x});
                x += w;
            }
            // Width without trailing spaces; spaces at a wrap are not carried to the next line.
            size_t kept = line.chars.size();
            while (kept > 0 && IsSpace(line.chars[kept - 1].code))
                --kept;
            line.width = kept == 0 ? 0 : line.chars[kept - 1].x + advance(line.chars[kept - 1].code);
            line.chars.resize(kept);
            if (i < end)
                while (i < end && IsSpace(chars[i].code))
                    ++i;
            lines.push_back(std::move(line));
            lineStart = i;
        } while (lineStart < end);
        start = end + 1;
    }
    return lines;
}

float TextLayout::WidestLine(const std::vector<StyledChar>& chars, const Advance& advance)
{
    float widest = 0;
    for (const TextLine& line : Wrap(chars, 0, advance))
        widest = std::max(widest, line.width);
    return widest;
}

int TextLayout::FitSize(const std::vector<StyledChar>& chars, int size, int floor, float maxWidth, const SizedAdvance& advance)
{
    auto widthAt = [&](int s) { return WidestLine(chars, [&](char32_t c) { return advance(c, s); }); };
    auto fits = [&](int s) { return widthAt(s) <= maxWidth + 0.01f; };
    if (maxWidth <= 0 || floor >= size)
        return size;
    float full = widthAt(size);
    if (full <= maxWidth + 0.01f)
        return size;
    // Widths grow about in proportion to the size: start from the proportional guess, then step
    // to the largest size that really fits (hinting rounds each glyph's advance).
    int s = std::clamp(static_cast<int>(static_cast<float>(size) * maxWidth / full), floor, size - 1);
    while (s > floor && !fits(s))
        --s;
    while (s + 1 < size && fits(s + 1))
        ++s;
    return s;
}

float TextLayout::RoomyAdvance(char32_t c, int size)
{
    // A font's advances are rounded to whole pixels where it is drawn: up to half a pixel more,
    // which at half the canvas's scale is a canvas unit; the rest is the widest the faces give.
    const float s = static_cast<float>(size);
    if (IsSpace(c) && c != 0x3000)
        return 0.34f * s + 1;
    if (c >= '0' && c <= '9')
        return 0.6f * s + 1;
    if (c >= 'A' && c <= 'Z')
        return (c == 'M' || c == 'W' ? 0.95f : 0.75f) * s + 1;
    if (c >= 'a' && c <= 'z')
        return (c == 'm' || c == 'w' ? 0.9f : 0.62f) * s + 1;
    if (c < 0x80)
        return 0.5f * s + 1;
    return s + 1.5f; // Chinese, full-width punctuation and everything else: a full square
}

float TextLayout::RoomyLineHeight(int size) { return 1.45f * static_cast<float>(size) + 3; }

int TextLayout::ShrinkFloor(int size)
{
    int64_t share = (int64_t {size} * SHRINK_PERCENT + 99) / 100;
    return static_cast<int>(std::min<int64_t>(size, std::max<int64_t>(share, MIN_SHRINK_SIZE)));
}

} // namespace velto

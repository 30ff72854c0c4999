#pragma once

#include "platform/scene/Geometry.h"

#include <functional>
#include <string_view>
#include <vector>

namespace velto {

// One character of a label with the colour its markup gives it.
struct StyledChar {
    char32_t code = 0;
    Color color;
    friend bool operator==(const StyledChar&, const StyledChar&) = default;
};

// A character placed on a line: x is the pen position from the line's start.
struct PlacedChar {
    char32_t code = 0;
    Color color;
    float x = 0;
};

struct TextLine {
    std::vector<PlacedChar> chars;
    float width = 0; // without trailing spaces
};

// Reads label markup and breaks labels into lines. Knows nothing of fonts: the caller says how
// wide each character is, so the same rules serve every size and every renderer.
class TextLayout {
public:
    using Advance = std::function<float(char32_t)>;

    // Decodes UTF-8 (bad bytes become U+FFFD) and applies "<color=…>" … "</color>" (nested; the
    // value a colour name or #rgb/#rrggbb/#rrggbbaa, optionally quoted). A tag that is not markup,
    // such as an unknown colour or an unmatched closing tag, is shown as written. The markup's alpha
    // is multiplied by the base colour's, so a faded label fades its coloured words too.
    static std::vector<StyledChar> Parse(std::string_view text, Color base);

    // Breaks at "\n" and wraps lines wider than maxWidth (no wrapping when maxWidth <= 0): Latin
    // words wrap at spaces, Chinese and Japanese wrap between any two characters except before
    // closing punctuation (，。！？ …) and after opening punctuation, a comparison sign keeps the
    // number after it (">= 10", spaces between them or not), and a word longer than the line is
    // broken between characters. Spaces at a wrap are dropped.
    static std::vector<TextLine> Wrap(const std::vector<StyledChar>& chars, float maxWidth, const Advance& advance);

    // Whether a line may break between the two characters.
    static bool CanBreakBetween(char32_t before, char32_t after);
    // Whether c is a comparison sign (<, >, = and the like), which keeps the number after it.
    static bool IsComparison(char32_t c);

    // How wide a character is at a font size.
    using SizedAdvance = std::function<float(char32_t, int)>;

    // The width of the widest of the lines the text's "\n" make, unwrapped.
    static float WidestLine(const std::vector<StyledChar>& chars, const Advance& advance);

    // The font size of a label that never wraps (a single-line label): its set size when its widest
    // line fits maxWidth, else the largest size from there down to floor at which it fits, else
    // floor, and the line runs over the box as its alignment places it. No fitting when maxWidth <= 0
    // or floor is not below size.
    static int FitSize(const std::vector<StyledChar>& chars, int size, int floor, float maxWidth, const SizedAdvance& advance);

    // How wide a character is at a font size and how tall a line, generously: at least what any
    // label font the game is drawn with (its own, a phone's) gives at any scale from half the
    // canvas up, so that the room a layout gives a label by these holds its lines wherever it is
    // drawn. Canvas units.
    static float RoomyAdvance(char32_t c, int size);
    static float RoomyLineHeight(int size);

    // The smallest size a single-line label set at size shrinks to: 60 % of it (rounded up), but
    // never below 24 unless the set size itself is smaller. Sizes in canvas pixels; small enough to
    // fit a figure twice its usual length, large enough to stay readable on a phone.
    static int ShrinkFloor(int size);
    static constexpr int MIN_SHRINK_SIZE = 24;
    static constexpr int SHRINK_PERCENT = 60;
};

} // namespace velto

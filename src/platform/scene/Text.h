#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Geometry.h"
#include "platform/services/Clock.h"

#include <cstdint>

#include <string>

namespace velto {

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// A text label inside its element's rectangle: the string may hold line breaks and colour markup
// ("<color=red>", "<color=#45b4bf>" … "</color>"); it wraps at the rectangle's width, unless it is
// a single-line label, which never wraps and is drawn smaller instead (down to
// TextLayout::ShrinkFloor of its size) until it fits the width.
class Text : public Component {
public:
    static void Bind(Binder<Text>& b);

    const std::string& GetText() const { return mText; }
    void SetText(const std::string& text);
    Color GetColor() const { return mColor; }
    void SetColor(Color color);
    int FontSize() const { return mFontSize; }
    void SetFontSize(int size);
    TextAlign Align() const { return mAlign; }
    TextVAlign VAlign() const { return mVAlign; }
    bool Bold() const { return mBold; }
    bool SingleLine() const { return mSingleLine; }
    void SetSingleLine(bool singleLine);

    // The text without colour markup.
    std::string PlainText() const;

private:
    void SetAlignName(const std::string& name);
    void SetVAlignName(const std::string& name);
    void SetBold(bool bold);
    std::string mText;
    Color mColor {0x1f, 0x2d, 0x3a, 255};
    int mFontSize = 48;
    TextAlign mAlign = TextAlign::Center;
    TextVAlign mVAlign = TextVAlign::Middle;
    bool mBold = false;
    bool mSingleLine = false;
    uint64_t mCreatedFrame = Clock::FrameCount(); // a label made in this frame has shown nothing yet
};

} // namespace velto

/*
 * Stores a label's string and style as set through bound content properties. Setters for the
 * string, colour, size, weight and single-line flag hand the field and new value to AssignVisible,
 * while the two alignment setters turn a name into an enum value and call ShowChange themselves.
 * SetText also reports a changed figure to the current scene's motion. PlainText builds a stripped
 * copy and leaves the stored markup alone.
 */
#include "platform/scene/Text.h"

#include "platform/scene/Binder.h"
#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"
#include "platform/services/Clock.h"

namespace velto {

void Text::Bind(Binder<Text>& b)
{
    b.Property("text", &Text::SetText);
    b.Property("color", &Text::SetColor);
    b.Property("size", &Text::SetFontSize);
    b.Property("align", &Text::SetAlignName);
    b.Property("valign", &Text::SetVAlignName);
    b.Property("bold", &Text::SetBold);
    b.Property("singleLine", &Text::SetSingleLine);
}

void Text::SetText(const std::string& text)
{
    if (text == mText)
        return;
    // A figure that changes where it was already shown gets a moment's highlight (drawn only).
    bool figure = mSingleLine && !mText.empty() && mCreatedFrame < Clock::FrameCount();
    // The test for a figure comes before this line because it looks at the old string: "" to "10"
    // does not count, "10" to "12" in a later frame does.
    AssignVisible(mText, text);
    if (Element* e = GetElement(); figure && e && e->ActiveInHierarchy())
        if (Scene* scene = Scene::CurrentOrNull())
            scene->GetMotion().FigureChanged(*e);
}

void Text::SetColor(Color color)
{
    AssignVisible(mColor, color);
}

void Text::SetFontSize(int size)
{
    AssignVisible(mFontSize, size);
}

void Text::SetAlignName(const std::string& name)
{
    if (name == "left")
        mAlign = TextAlign::Left;
    else if (name == "center")
        mAlign = TextAlign::Center;
    else if (name == "right")
        mAlign = TextAlign::Right;
    else
        throw ContentError("Text.align must be left, center or right, not '" + name + "'");
    // An unknown name throws before this point, so mAlign keeps its old value.
    ShowChange();
}

void Text::SetVAlignName(const std::string& name)
{
    if (name == "top")
        mVAlign = TextVAlign::Top;
    else if (name == "middle")
        mVAlign = TextVAlign::Middle;
    else if (name == "bottom")
        mVAlign = TextVAlign::Bottom;
    else
        throw ContentError("Text.valign must be top, middle or bottom, not '" + name + "'");
    ShowChange();
}

void Text::SetBold(bool bold)
{
    AssignVisible(mBold, bold);
}

void Text::SetSingleLine(bool singleLine)
{
    AssignVisible(mSingleLine, singleLine);
}

std::string Text::PlainText() const
{
    std::string out;
    size_t i = 0;
    while (i < mText.size()) {
        // "<color=red>5</color>/9" gives "5/9": i jumps from 0 to 11, copies "5", then skips the
        // closing tag from 12 to 20. An opening tag with no ">" is copied as text.
        if (mText.compare(i, 7, "<color=") == 0) {
            size_t close = mText.find('>', i);
            if (close != std::string::npos) {
                i = close + 1;
                continue;
            }
        }
        if (mText.compare(i, 8, "</color>") == 0) {
            i += 8;
            continue;
        }
        out += mText[i++];
    }
    return out;
}

} // namespace velto

#pragma once

#include "platform/scene/Text.h"

#include <optional>
#include <string>
#include <utility>

namespace velto {

// What a label that shows a value last showed: its text is made again only when the value changes
// (or when something else wrote the label meanwhile), so a label refreshed every frame costs a
// comparison, not a formatting, in a frame where its value stays as it was.
//
//     mCash.Show(mCashText.Get(), money, [](int32_t v) { return TextFormat::N0(v); });
template <class T>
class LabelValue {
public:
    // Shows format(value) in label, unless the label shows it already. A null label shows nothing.
    template <class Format>
    void Show(Text* label, const T& value, Format&& format)
    {
        if (!label)
            return;
        if (mLabel == label && mValue == value && label->GetText() == mText)
            return;
        mText = std::forward<Format>(format)(value);
        label->SetText(mText);
        mLabel = label;
        mValue = value;
    }

private:
    const Text* mLabel = nullptr;
    std::optional<T> mValue;
    std::string mText;
};

} // namespace velto

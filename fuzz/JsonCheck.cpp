/*
 * Decides whether a text can be JSON by recursive descent, building no values. The grammar methods
 * share one cursor, mAt, which only moves forward, and a false from Value ends the whole check.
 * Nesting beyond MAX_DEPTH sets mTrusted instead, which unwinds every level with true.
 */
#include "JsonCheck.h"

namespace velto::fuzz {

namespace {

// Deeper than this the walk stops and takes the rest on trust.
constexpr int MAX_DEPTH = 400;

class Walk {
public:
    explicit Walk(std::string_view text) : mText(text) {}

    bool Document()
    {
        if (mText.substr(0, 3) == "\xEF\xBB\xBF")
            mAt = 3;
        Blank();
        if (!Value(0))
            return false;
        Blank();
        // After a trusted stop the cursor stands mid-text, so the end test applies only to a full
        // walk. Otherwise leftovers such as the second value in "1 2" are refused.
        return mTrusted || mAt == mText.size();
    }

private:
    bool More() const { return mAt < mText.size(); }
    // At the end this yields a byte that starts no value, so an empty text falls through to Number
    // and is refused.
    char Peek() const { return More() ? mText[mAt] : '\x01'; }
    bool Take(char c)
    {
        if (Peek() != c || !More())
            return false;
        ++mAt;
        return true;
    }
    void Blank()
    {
        while (More() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++mAt;
    }
    bool Word(std::string_view word)
    {
        // substr shortens near the end, so a cut-off "tru" compares unequal rather than reading
        // past the text.
        if (mText.substr(mAt, word.size()) != word)
            return false;
        mAt += word.size();
        return true;
    }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    bool Digits()
    {
        if (!More() || !Digit(Peek()))
            return false;
        while (More() && Digit(Peek()))
            ++mAt;
        return true;
    }
    bool Number()
    {
        Take('-');
        // A leading zero stands alone: "01" consumes the 0 and leaves the 1 for the caller to
        // refuse, while "0.5" goes on to the fraction.
        if (Take('0')) {
        } else if (!Digits()) {
            return false;
        }
        if (Take('.') && !Digits())
            return false;
        if (Take('e') || Take('E')) {
            // At most one sign is taken, so "1e-5" passes and "1e+-5" fails in Digits.
            if (!Take('+'))
                Take('-');
            if (!Digits())
                return false;
        }
        return true;
    }
    static bool Hex(char c) { return Digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
    bool String()
    {
        if (!Take('"'))
            return false;
        while (More()) {
            // Unsigned, since bytes from 0x80 up could be negative as plain char and be refused
            // below as control characters.
            const auto c = static_cast<unsigned char>(mText[mAt++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            if (!More())
                return false;
            const char e = mText[mAt++];
            if (e == 'u') {
                for (int i = 0; i < 4; ++i)
                    if (!More() || !Hex(mText[mAt++]))
                        return false;
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return false;
            }
        }
        return false;
    }
    bool Value(int depth)
    {
        // The outermost value has depth 0, so a value inside 401 nested arrays is the first one
        // taken unread. The limit also bounds the recursion on the stack.
        if (depth > MAX_DEPTH) {
            mTrusted = true;
            return true;
        }
        switch (Peek()) {
        case '{':
            ++mAt;
            Blank();
            if (Take('}'))
                return true;
            for (;;) {
                Blank();
                if (!String())
                    return false;
                Blank();
                if (!Take(':'))
                    return false;
                Blank();
                // Returning mTrusted covers both exits: false for a malformed value, true when the
                // depth limit was hit below.
                if (!Value(depth + 1) || mTrusted)
                    return mTrusted;
                Blank();
                if (Take('}'))
                    return true;
                // A comma leads back to String, so {"a":1,} fails on the closing brace.
                if (!Take(','))
                    return false;
            }
        case '[':
            ++mAt;
            Blank();
            if (Take(']'))
                return true;
            for (;;) {
                Blank();
                if (!Value(depth + 1) || mTrusted)
                    return mTrusted;
                Blank();
                if (Take(']'))
                    return true;
                if (!Take(','))
                    return false;
            }
        case '"':
            return String();
        case 't':
            return Word("true");
        case 'f':
            return Word("false");
        case 'n':
            return Word("null");
        default:
            return Number();
        }
    }

    std::string_view mText;
    size_t mAt = 0;
    bool mTrusted = false; // too deep to tell: taken as JSON
};

} // namespace

bool JsonCheck::MayBeJson(std::string_view text) { return Walk(text).Document(); }

} // namespace velto::fuzz

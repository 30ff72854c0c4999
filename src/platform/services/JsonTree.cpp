/*
 * Turns a JSON text into flat arrays of nodes, members and items that refer to one another by
 * index, and answers questions about them. Parse first tries JsonReader, a recursive descent over
 * the text; when that gives up, the JSON library parses the same text and AddJson copies its
 * document into an equal layout. Both ways put the root at node 0 and each object's members in key
 * order, which Root and Find depend on. Value is a tree pointer and a node index, and its methods
 * look the data up on each call.
 */
#include "platform/services/JsonTree.h"

#include "platform/services/TextFile.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velto {

// Reads a text that is plain JSON on the quick: it gives up (and the JSON library reads the text
// instead, which says what is wrong with it) at anything it does not read exactly as the library
// does — a byte order mark, an escaped surrogate pair, a nesting too deep, anything that is not
// JSON. So what it reads, it reads as the library would, and it never has to word an error.
class JsonReader {
public:
    // The text must already be in the tree and stay unchanged while the reader runs, since mAt and
    // mEnd point into it.
    explicit JsonReader(JsonTree& tree) : mTree(tree), mAt(tree.mText.data()), mEnd(mAt + tree.mText.size()) {}

    bool Read()
    {
        // One node for every eight bytes is a guess that saves regrowing, not a limit: a text of
        // 80 bytes reserves 11.
        mTree.mNodes.reserve(mTree.mText.size() / 8 + 1);
        if (!Value(0))
            return false;
        // Only white space may follow the root value, so "1 2" is refused here.
        SkipSpace();
        return mAt == mEnd;
    }

private:
    using Kind = JsonTree::Kind;

    void SkipSpace()
    {
        while (mAt != mEnd && (*mAt == ' ' || *mAt == '\n' || *mAt == '\r' || *mAt == '\t'))
            ++mAt;
    }

    uint32_t NewNode(Kind kind)
    {
        // Adding a node may move the whole array, so callers keep the index and look the node up
        // again after reading children.
        mTree.mNodes.emplace_back().kind = kind;
        return static_cast<uint32_t>(mTree.mNodes.size() - 1);
    }

    // Reads one value, chosen by its first character, and appends its node. Only brackets add to
    // depth: a root array is at depth 1, and the numbers in it count for nothing.
    bool Value(int depth)
    {
        SkipSpace();
        if (mAt == mEnd)
            return false;
        switch (*mAt) {
        case '{': return Object(depth + 1);
        case '[': return Array(depth + 1);
        case '"': {
            JsonTree::Text text;
            if (!String(text))
                return false;
            mTree.mNodes[NewNode(Kind::String)].text = text;
            return true;
        }
        case 't': return Word("true", Kind::Bool, true);
        case 'f': return Word("false", Kind::Bool, false);
        case 'n': return Word("null", Kind::Null, false);
        // Any other character comes here too; Number refuses whatever does not start with a digit
        // or a minus sign and a digit.
        default: return Number();
        }
    }

    bool Word(std::string_view word, Kind kind, bool flag)
    {
        // The length is compared first so that the view never reaches past the end. In "truex" the
        // word is accepted, and the x is then refused by whoever reads what follows.
        if (static_cast<size_t>(mEnd - mAt) < word.size() || std::string_view(mAt, word.size()) != word)
            return false;
        mAt += word.size();
        mTree.mNodes[NewNode(kind)].flag = flag;
        return true;
    }

    // At the opening bracket of a list (an object or an array) that closes with close: whether an
    // item follows.
    bool Open(char close)
    {
        ++mAt;
        SkipSpace();
        // At the end of the text this still reports an item, and reading that item then fails, so
        // "[" is refused.
        if (mAt != mEnd && *mAt == close) {
            ++mAt;
            return false;
        }
        return true;
    }

    // After an item of a list: more is whether another item follows; false when neither a comma
    // nor the list's close comes next.
    bool Next(char close, bool& more)
    {
        SkipSpace();
        if (mAt == mEnd || (*mAt != ',' && *mAt != close))
            return false;
        // Steps over the comma or the bracket alike. After a trailing comma more is true, and the
        // next item fails on the closing bracket.
        more = *mAt++ == ',';
        return true;
    }

    bool Object(int depth)
    {
        if (depth > TextFile::MAX_JSON_DEPTH)
            return false;
        // The node is made before its children, which is what puts the root at index 0.
        const uint32_t node = NewNode(Kind::Object);
        // The work list is shared by all open objects and used as a stack: this object's members
        // start at base, and an inner object cuts the list back to its own base before it returns.
        const size_t base = mMembers.size();
        for (bool more = Open('}'); more;) {
            SkipSpace();
            JsonTree::Member member;
            if (mAt == mEnd || *mAt != '"' || !String(member.key))
                return false;
            SkipSpace();
            if (mAt == mEnd || *mAt != ':')
                return false;
            ++mAt;
            // The index the value is about to get: reading a value appends its own node before
            // those of its children, and reading a key appends none.
            member.value = static_cast<uint32_t>(mTree.mNodes.size());
            if (!Value(depth))
                return false;
            // Added only now, when inner objects have taken their own members off the list.
            mMembers.push_back(member);
            if (!Next('}', more))
                return false;
        }
        // In the order of the keys; of a key given twice, the last value.
        auto first = mMembers.begin() + static_cast<std::ptrdiff_t>(base);
        // Keys are compared as decoded text, so a key written with escapes equals the same key
        // written plainly.
        auto less = [this](const JsonTree::Member& a, const JsonTree::Member& b) { return mTree.View(a.key) < mTree.View(b.key); };
        // Keys already in order skip the sort. The sort must be stable, so that equal keys stay in
        // the order of the text: {"b":1,"a":2,"b":3} becomes a:2, b:1, b:3, and the loop below
        // leaves a:2, b:3.
        if (!std::is_sorted(first, mMembers.end(), less))
            std::stable_sort(first, mMembers.end(), less);
        auto& out = mTree.mMembers;
        const size_t start = out.size();
        for (auto it = first; it != mMembers.end(); ++it) {
            // The test against start keeps the first member from being compared with the last one
            // of an object finished earlier. The nodes of a replaced value stay in the tree, but
            // no member leads to them.
            if (out.size() > start && mTree.View(out.back().key) == mTree.View(it->key))
                out.back() = *it;
            else
                out.push_back(*it);
        }
        mMembers.resize(base);
        // For an object this field is a range of mMembers, not a range of characters.
        mTree.mNodes[node].text = {static_cast<uint32_t>(start), static_cast<uint32_t>(out.size() - start), false};
        return true;
    }

    bool Array(int depth)
    {
        if (depth > TextFile::MAX_JSON_DEPTH)
            return false;
        const uint32_t node = NewNode(Kind::Array);
        const size_t base = mItems.size();
        for (bool more = Open(']'); more;) {
            // Noted before the value is read, because the item's node will be the next one
            // appended.
            mItems.push_back(static_cast<uint32_t>(mTree.mNodes.size()));
            if (!Value(depth) || !Next(']', more))
                return false;
        }
        auto& out = mTree.mItems;
        const size_t start = out.size();
        // Items are copied out only when the array closes, so each array's range is unbroken. For
        // [[1,2],3] the nodes are 0 outer, 1 inner, 2 and 3 its numbers, 4 the last number; the
        // inner array writes 2, 3 at position 0, then the outer writes 1, 4 at position 2.
        out.insert(out.end(), mItems.begin() + static_cast<std::ptrdiff_t>(base), mItems.end());
        mItems.resize(base);
        mTree.mNodes[node].text = {static_cast<uint32_t>(start), static_cast<uint32_t>(out.size() - start), false};
        return true;
    }

    // The bytes of a well-formed UTF-8 sequence that starts with lead (a byte of 0x80 or more), or 0.
    static int Utf8Length(const unsigned char* at, const unsigned char* end)
    {
        auto in = [](unsigned char c, unsigned char low, unsigned char high) { return c >= low && c <= high; };
        const unsigned char lead = at[0];
        const ptrdiff_t left = end - at;
        // Lead bytes 0xC0 and 0xC1 are left out, as they could only encode ASCII in two bytes. In
        // each case the length left is tested before any following byte is read.
        if (in(lead, 0xC2, 0xDF))
            return left >= 2 && in(at[1], 0x80, 0xBF) ? 2 : 0;
        if (in(lead, 0xE0, 0xEF)) {
            // After 0xE0 a lower second byte would be an overlong form, and after 0xED a higher
            // one would encode a surrogate: ED A0 80 would be U+D800.
            const unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
            return left >= 3 && in(at[1], low, high) && in(at[2], 0x80, 0xBF) ? 3 : 0;
        }
        if (in(lead, 0xF0, 0xF4)) {
            // The same for four bytes: the limit after 0xF0 bars overlong forms, the one after
            // 0xF4 bars code points above U+10FFFF.
            const unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
            return left >= 4 && in(at[1], low, high) && in(at[2], 0x80, 0xBF) && in(at[3], 0x80, 0xBF) ? 4 : 0;
        }
        // A continuation byte without a lead, or a byte no sequence may start with.
        return 0;
    }

    // A string at mAt (its opening quote): a range of the text, or of the decoded texts when it
    // holds escapes.
    bool String(JsonTree::Text& text)
    {
        ++mAt;
        const char* start = mAt;
        // Stays null until the first escape, so a string without one is never copied.
        std::string* decoded = nullptr;
        size_t decodedStart = 0;
        for (;;) {
            if (mAt == mEnd)
                return false;
            const auto c = static_cast<unsigned char>(*mAt);
            if (c == '"')
                break;
            // JSON does not allow raw control characters in a string; they must be escaped.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                // The first escape moves the string to mDecoded, beginning with the plain bytes
                // already passed. mDecoded is shared by all strings, hence the note of where this
                // one starts.
                if (!decoded) {
                    decoded = &mTree.mDecoded;
                    decodedStart = decoded->size();
                    decoded->append(start, mAt);
                }
                if (++mAt == mEnd)
                    return false;
                switch (*mAt) {
                case '"': decoded->push_back('"'); break;
                case '\\': decoded->push_back('\\'); break;
                case '/': decoded->push_back('/'); break;
                case 'b': decoded->push_back('\b'); break;
                case 'f': decoded->push_back('\f'); break;
                case 'n': decoded->push_back('\n'); break;
                case 'r': decoded->push_back('\r'); break;
                case 't': decoded->push_back('\t'); break;
                case 'u': {
                    // The u and its four digits must all be there before they are read.
                    if (mEnd - mAt < 5)
                        return false;
                    unsigned code = 0;
                    for (int i = 1; i <= 4; ++i) {
                        const char h = mAt[i];
                        const int digit = h >= '0' && h <= '9' ? h - '0' : h >= 'a' && h <= 'f' ? h - 'a' + 10 : h >= 'A' && h <= 'F' ? h - 'A' + 10 : -1;
                        if (digit < 0)
                            return false;
                        code = code * 16 + static_cast<unsigned>(digit);
                    }
                    // A surrogate (half of a pair, or alone) is left to the library.
                    if (code >= 0xD800 && code <= 0xDFFF)
                        return false;
                    if (code < 0x80) {
                        decoded->push_back(static_cast<char>(code));
                    } else if (code < 0x800) {
                        decoded->push_back(static_cast<char>(0xC0 | (code >> 6)));
                        decoded->push_back(static_cast<char>(0x80 | (code & 0x3F)));
                    } else {
                        decoded->push_back(static_cast<char>(0xE0 | (code >> 12)));
                        decoded->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                        decoded->push_back(static_cast<char>(0x80 | (code & 0x3F)));
                    }
                    // Leaves mAt on the last digit; the step shared by all escapes then passes it.
                    mAt += 4;
                    break;
                }
                default: return false;
                }
                ++mAt;
                continue;
            }
            // Outside escapes a whole UTF-8 sequence is taken at once, so its later bytes are
            // never examined as characters of their own.
            int length = 1;
            if (c >= 0x80) {
                length = Utf8Length(reinterpret_cast<const unsigned char*>(mAt), reinterpret_cast<const unsigned char*>(mEnd));
                if (length == 0)
                    return false;
            }
            if (decoded)
                decoded->append(mAt, static_cast<size_t>(length));
            mAt += length;
        }
        // The range leaves out both quotes. It is kept as an offset, not a pointer, so it still
        // holds when the strings grow or the tree is moved.
        if (decoded)
            text = {static_cast<uint32_t>(decodedStart), static_cast<uint32_t>(decoded->size() - decodedStart), true};
        else
            text = {static_cast<uint32_t>(start - mTree.mText.data()), static_cast<uint32_t>(mAt - start), false};
        ++mAt;
        return true;
    }

    // A number, by JSON's grammar, converted as the library converts it: a whole number by strtoll
    // or strtoull while it fits, anything else by strtod (and a result beyond a double's range is
    // the library's error to tell).
    bool Number()
    {
        const char* start = mAt;
        auto digit = [this] { return mAt != mEnd && *mAt >= '0' && *mAt <= '9'; };
        const bool negative = mAt != mEnd && *mAt == '-';
        if (negative)
            ++mAt;
        if (!digit())
            return false;
        // A leading zero stands alone: of "01" only the 0 is taken, and the 1 left over makes the
        // caller refuse the text.
        if (*mAt == '0')
            ++mAt;
        else
            while (digit())
                ++mAt;
        bool whole = true;
        if (mAt != mEnd && *mAt == '.') {
            whole = false;
            ++mAt;
            if (!digit())
                return false;
            while (digit())
                ++mAt;
        }
        if (mAt != mEnd && (*mAt == 'e' || *mAt == 'E')) {
            // An exponent makes a number a Float even if its value is whole: 1e3 is not an
            // integer.
            whole = false;
            ++mAt;
            if (mAt != mEnd && (*mAt == '+' || *mAt == '-'))
                ++mAt;
            if (!digit())
                return false;
            while (digit())
                ++mAt;
        }
        // The conversion functions need a terminated string, and the decimal point may have to be
        // changed, so they work on a copy.
        std::string token(start, mAt);
        char* end = nullptr;
        // Float is the starting assumption, corrected below when the number fits a whole type. The
        // reference is good because no node is added before the return.
        JsonTree::Node& node = mTree.mNodes[NewNode(Kind::Float)];
        if (whole) {
            // The conversions set errno on overflow but do not clear it on success, so an old
            // value would look like a failure.
            errno = 0;
            if (negative) {
                const long long v = std::strtoll(token.c_str(), &end, 10);
                if (errno == 0) {
                    node.kind = Kind::Integer;
                    node.integer = v;
                    return true;
                }
            } else {
                // A number without a sign is Unsigned, even a small one such as 5.
                // 18446744073709551616 is one too large for 64 bits, so it falls through and
                // becomes a Float.
                const unsigned long long v = std::strtoull(token.c_str(), &end, 10);
                if (errno == 0) {
                    node.kind = Kind::Unsigned;
                    node.whole = v;
                    return true;
                }
            }
        }
        // The library reads the fraction with the C locale's decimal point in place of '.'.
        if (const char* point = std::localeconv()->decimal_point; point && point[0] && point[0] != '.')
            std::replace(token.begin(), token.end(), '.', point[0]);
        node.number = std::strtod(token.c_str(), &end);
        return std::isfinite(node.number);
    }

    JsonTree& mTree;
    // The next byte to read. A method that succeeds leaves it just past what it read; after a
    // failure the whole reading is abandoned, so its place no longer matters.
    const char* mAt;
    const char* mEnd;
    // The members and items of the objects and arrays still open.
    std::vector<JsonTree::Member> mMembers;
    std::vector<uint32_t> mItems;
};

JsonTree JsonTree::Parse(std::string text, const std::string& shown)
{
    JsonTree tree;
    tree.mText = std::move(text);
    // On failure the half-filled tree is dropped. The reader never changes mText, so the library
    // gets the text as it came.
    if (JsonReader(tree).Read())
        return tree;
    return ParseWithLibrary(tree.mText, shown);
}

// Not plain JSON: the library reads it and says what is wrong, or (rarely) reads what the quick
// reader left to it. A function of its own, which the quick reader's callers do not take in: the
// code of the first frames (the first part of the page's code) need not hold the library's parser.
[[gnu::noinline]] JsonTree JsonTree::ParseWithLibrary(const std::string& text, const std::string& shown)
{
    const nlohmann::json document = TextFile::ParseJson(text, shown);
    // A new tree, whose mText stays empty: all its strings go to mDecoded.
    JsonTree read;
    read.AddJson(document);
    return read;
}

// Appends a value and, by calling itself, everything below it, in the layout the quick reader
// produces: the node first, then its children, then its range of items or members.
void JsonTree::AddJson(const nlohmann::json& value)
{
    // An index, not a reference, because the calls for the children add nodes and may move the
    // array.
    const auto node = static_cast<uint32_t>(mNodes.size());
    mNodes.emplace_back();
    auto addText = [this](const std::string& s) {
        Text text {static_cast<uint32_t>(mDecoded.size()), static_cast<uint32_t>(s.size()), true};
        mDecoded += s;
        return text;
    };
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        mNodes[node].kind = Kind::Bool;
        mNodes[node].flag = value.get<bool>();
        break;
    case nlohmann::json::value_t::number_integer:
        mNodes[node].kind = Kind::Integer;
        mNodes[node].integer = value.get<int64_t>();
        break;
    case nlohmann::json::value_t::number_unsigned:
        mNodes[node].kind = Kind::Unsigned;
        mNodes[node].whole = value.get<uint64_t>();
        break;
    case nlohmann::json::value_t::number_float:
        mNodes[node].kind = Kind::Float;
        mNodes[node].number = value.get<double>();
        break;
    case nlohmann::json::value_t::string:
        mNodes[node].kind = Kind::String;
        mNodes[node].text = addText(value.get_ref<const std::string&>());
        break;
    case nlohmann::json::value_t::array: {
        mNodes[node].kind = Kind::Array;
        // Gathered apart, since inner arrays append to mItems during the loop and would break up
        // this array's range.
        std::vector<uint32_t> items;
        for (auto& item : value) {
            items.push_back(static_cast<uint32_t>(mNodes.size()));
            AddJson(item);
        }
        mNodes[node].text = {static_cast<uint32_t>(mItems.size()), static_cast<uint32_t>(items.size()), false};
        mItems.insert(mItems.end(), items.begin(), items.end());
        break;
    }
    case nlohmann::json::value_t::object: {
        mNodes[node].kind = Kind::Object;
        std::vector<Member> members;
        // The library's object is a sorted map with unique keys, so the members arrive in the
        // order Find needs and no sorting is done here.
        for (auto it = value.begin(); it != value.end(); ++it) {
            Member member {addText(it.key()), static_cast<uint32_t>(mNodes.size())};
            AddJson(it.value());
            members.push_back(member);
        }
        mNodes[node].text = {static_cast<uint32_t>(mMembers.size()), static_cast<uint32_t>(members.size()), false};
        mMembers.insert(mMembers.end(), members.begin(), members.end());
        break;
    }
    // The new node is already a null.
    default: // null (a binary value or a discarded one cannot come from a text)
        break;
    }
}

// The view points into the tree's own strings, so it must not outlive the tree.
std::string_view JsonTree::View(const Text& text) const
{
    const std::string& from = text.decoded ? mDecoded : mText;
    return std::string_view(from.data() + text.first, text.size);
}

// The flag is false in a node of any other kind. Like the other getters, it needs a value that is
// there: only the Is tests and Find accept none.
bool JsonTree::Value::Bool() const { return mTree->mNodes[mNode].flag; }

// Ask IsString first: in an array or object the same field is a range of items or members.
std::string_view JsonTree::Value::String() const { return mTree->View(mTree->mNodes[mNode].text); }

int64_t JsonTree::Value::Integer() const
{
    const Node& node = mTree->mNodes[mNode];
    // Numbers without a sign are stored as Unsigned, so even 5 takes the cast. One above the
    // int64_t range does not keep its value.
    return node.kind == Kind::Unsigned ? static_cast<int64_t>(node.whole) : node.integer;
}

uint64_t JsonTree::Value::Unsigned() const
{
    const Node& node = mTree->mNodes[mNode];
    // A negative number wraps round: -1 gives 18446744073709551615. IsUnsigned tells beforehand.
    return node.kind == Kind::Integer ? static_cast<uint64_t>(node.integer) : node.whole;
}

double JsonTree::Value::Number() const
{
    const Node& node = mTree->mNodes[mNode];
    switch (node.kind) {
    // Whole numbers beyond 2 to the power of 53 may be rounded, as a double cannot hold them all.
    case Kind::Integer: return static_cast<double>(node.integer);
    case Kind::Unsigned: return static_cast<double>(node.whole);
    case Kind::Float: return node.number;
    default: return 0;
    }
}

size_t JsonTree::Value::Size() const
{
    const Node& node = mTree->mNodes[mNode];
    // Other kinds count as empty, so a loop up to Size does nothing for them.
    return node.kind == Kind::Array || node.kind == Kind::Object ? node.text.size : 0;
}

JsonTree::Value JsonTree::Value::operator[](size_t index) const
{
    // Two steps: the array's range gives a place in mItems, and that gives the node. The index is
    // not checked and must be below Size.
    return Value(mTree, mTree->mItems[mTree->mNodes[mNode].text.first + index]);
}

std::string_view JsonTree::Value::KeyAt(size_t index) const
{
    return mTree->View(mTree->mMembers[mTree->mNodes[mNode].text.first + index].key);
}

JsonTree::Value JsonTree::Value::ValueAt(size_t index) const
{
    // Takes the same index as KeyAt, so the two together walk an object; the index must be below
    // Size here too.
    return Value(mTree, mTree->mMembers[mTree->mNodes[mNode].text.first + index].value);
}

JsonTree::Value JsonTree::Value::Find(std::string_view key) const
{
    // A value that is none is not an object either, so Find calls can be chained and only the last
    // result tested.
    if (!IsObject())
        return {};
    const Node& node = mTree->mNodes[mNode];
    auto first = mTree->mMembers.begin() + node.text.first, last = first + node.text.size;
    // A binary search, which relies on the members being sorted by this same comparison.
    auto it = std::lower_bound(first, last, key, [this](const Member& m, std::string_view k) { return mTree->View(m.key) < k; });
    // The search stops at the first key not below the one sought, which may be a different key:
    // looking for "b" among "a" and "c" stops at "c".
    if (it == last || mTree->View(it->key) != key)
        return {};
    return Value(mTree, it->value);
}

// Builds a separate document that does not depend on the tree, calling itself for items and
// members. Integer and Unsigned keep their own types, so a large unsigned number is not turned
// negative.
nlohmann::json JsonTree::Value::ToJson() const
{
    const Node& node = mTree->mNodes[mNode];
    switch (node.kind) {
    case Kind::Null: return nullptr;
    case Kind::Bool: return node.flag;
    case Kind::Integer: return node.integer;
    case Kind::Unsigned: return node.whole;
    case Kind::Float: return node.number;
    case Kind::String: return std::string(String());
    case Kind::Array: {
        nlohmann::json out = nlohmann::json::array();
        for (size_t i = 0; i < Size(); ++i)
            out.push_back((*this)[i].ToJson());
        return out;
    }
    case Kind::Object: {
        nlohmann::json out = nlohmann::json::object();
        for (size_t i = 0; i < Size(); ++i)
            out[std::string(KeyAt(i))] = ValueAt(i).ToJson();
        return out;
    }
    }
    return nullptr;
}

std::string JsonTree::Value::Dump() const { return ToJson().dump(); }

} // namespace velto

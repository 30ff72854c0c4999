// The content files are read by a reader of the game's own (JsonTree): it must hold what the JSON
// library's document holds for every text, and refuse every other text with the library's message.
#include "platform/services/JsonTree.h"
#include "platform/services/TextFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

using namespace velto;

namespace {

// The same value of the same kind: a whole number read as unsigned is not one read as signed, a
// fraction is not a whole number, even where the library's == would call them equal.
bool Same(const nlohmann::json& a, const nlohmann::json& b)
{
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
            if (ia.key() != ib.key() || !Same(ia.value(), ib.value()))
                return false;
        return true;
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!Same(a[i], b[i]))
                return false;
        return true;
    }
    if (a.is_number_float())
        return a.get<double>() == b.get<double>() && std::signbit(a.get<double>()) == std::signbit(b.get<double>());
    return a == b;
}

std::string Nested(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

// Texts on both sides of every rule the reader reads by itself.
const std::string kTexts[] = {
    // objects: keys in byte order, the last of a key given twice, escapes and non-ASCII in keys
    R"({"b": 1, "a": 2, "b": [3], "ab": {"y": null, "x": true}, "": false})",
    "{\"\xe5\x90\x8d\": 1, \"a\\u00e9\": 2, \"a\xc3\xa9\": 3, \"z\": 4}",
    R"({"k": {"k": {"k": "v"}}, "k": "last"})",
    R"( { } )", "[]", "[ [ ], { }, [ [ ] ] ]", " \t\r\n{\"a\" :\n 1 ,\"b\":2 } \n",
    // strings
    R"(["\u4e2d\n\"\\\/\b\f\r\t\u0000x", "\u00e9\u07ff\u0800\uffff", "plain"])",
    R"(["\ud83d\ude00"])", R"(["\ud83d"])", R"(["\ude00"])", R"(["\ud83dx"])", R"(["\x"])", R"(["\u12"])", R"(["\u12g4"])",
    "[\"\xe4\xb8\xad\xf0\x9f\x98\x80\xc2\xa2\"]", "[\"\xc0\x80\"]", "[\"\xed\xa0\x80\"]", "[\"\xf4\x90\x80\x80\"]",
    "[\"\xe4\xb8\"]", "[\"\x80\"]", "[\"\xf5\x80\x80\x80\"]", "[\"\xe0\x9f\xbf\"]", "[\"\xf0\x8f\xbf\xbf\"]",
    "[\"a\x01\"]", "[\"a\tb\"]", "[\"open", "\"",
    // numbers
    "[0, -0, 7, -7, 18446744073709551615, 18446744073709551616, -9223372036854775808, -9223372036854775809]",
    "[1.5e3, 1E-2, -0.0, 0.5, 1e+2, 123456789012345678901234567890, 2.2250738585072014e-308, 4.9e-324]",
    "[01]", "[1.]", "[.5]", "[-]", "[1e]", "[+1]", "[1e400]", "[-1e400]", "[NaN]", "[1.5x]", "[0x10]", "[- 1]",
    // literals, structure, the text after the value
    "[true, false, null]", "[tru]", "[nul]", "[truex]", "[true false]", "{\"a\":1} x", "[1,]", "{,}", "{\"a\" 1}",
    "{\"a\":1,}", "{1:2}", "[", "{", "", "   ", "1", "\"top\"", "null", "[1]]",
    // what the library takes that the reader leaves to it, and what both refuse
    "\xef\xbb\xbf{\"a\": 1}", "\xef\xbb{\"a\": 1}", std::string("[\"a\0b\"]", 8), std::string("[1]\0", 4), "[1] // note",
    Nested(256), Nested(257), "{\"a\":" + Nested(255) + "}", "{\"a\":" + Nested(256) + "}",
};

} // namespace

TEST(JsonTree, ReadsWhatTheLibraryReadsAndRefusesWhatItRefuses)
{
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text.substr(0, 80));
        std::string libraryError, treeError;
        nlohmann::json library;
        try {
            library = TextFile::ParseJson(text, "t.json");
        } catch (const TextFileError& e) {
            libraryError = e.what();
        }
        try {
            const JsonTree tree = JsonTree::Parse(text, "t.json");
            if (libraryError.empty()) {
                EXPECT_TRUE(Same(tree.Root().ToJson(), library)) << tree.Root().Dump() << " vs " << library.dump();
                EXPECT_EQ(tree.Root().Dump(), library.dump());
            }
        } catch (const TextFileError& e) {
            treeError = e.what();
        }
        EXPECT_EQ(treeError, libraryError);
    }
}

TEST(JsonTree, FindsMembersByKeyAndReadsNumbersAsTheLibrary)
{
    const JsonTree tree = JsonTree::Parse(R"({"pos": [1, -2, 2.5, 4294967298], "name": "a", "name": "b", "on": true, "n": null})", "t.json");
    const JsonTree::Value root = tree.Root();
    ASSERT_TRUE(root.IsObject());
    EXPECT_EQ(root.Size(), 4u);
    EXPECT_EQ(root.Find("name").String(), "b");
    EXPECT_TRUE(root.Find("on").Bool());
    EXPECT_TRUE(root.Find("n").IsNull());
    EXPECT_FALSE(root.Find("missing"));
    EXPECT_FALSE(root.Find("pos")[0].Find("x")); // not an object
    const JsonTree::Value pos = root.Find("pos");
    ASSERT_EQ(pos.Size(), 4u);
    EXPECT_TRUE(pos[0].IsUnsigned());
    EXPECT_TRUE(pos[1].IsInteger() && !pos[1].IsUnsigned());
    EXPECT_EQ(pos[1].Integer(), -2);
    EXPECT_FALSE(pos[2].IsInteger());
    EXPECT_DOUBLE_EQ(pos[2].Number(), 2.5);
    EXPECT_EQ(pos[3].Unsigned(), 4294967298u);
    EXPECT_DOUBLE_EQ(pos[1].Number(), -2.0);
}

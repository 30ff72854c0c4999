#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace velto {

// A JSON text read once into a few flat arrays, for reading only: the content files, which are
// read at every start and looked at many times while a screen is built. It holds what the JSON
// library's document would hold: objects list their members in the order of their keys (byte by
// byte), a key given twice keeps its last value, and numbers are read as the library reads them
// (a whole number as a whole number while it fits in 64 bits). A text that is not JSON is refused
// with the very message TextFile::ParseJson gives.
class JsonTree {
    enum class Kind : uint8_t { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

public:
    // A value of the tree (valid while the tree lives), or none (a key that is not there).
    class Value {
    public:
        Value() = default;
        explicit operator bool() const { return mTree != nullptr; }

        bool IsNull() const { return Is(Kind::Null); }
        bool IsBool() const { return Is(Kind::Bool); }
        bool IsString() const { return Is(Kind::String); }
        bool IsArray() const { return Is(Kind::Array); }
        bool IsObject() const { return Is(Kind::Object); }
        bool IsNumber() const { return Is(Kind::Integer) || Is(Kind::Unsigned) || Is(Kind::Float); }
        // A whole number (as the library reads one: without a fraction or an exponent).
        bool IsInteger() const { return Is(Kind::Integer) || Is(Kind::Unsigned); }
        // A whole number without a minus sign.
        bool IsUnsigned() const { return Is(Kind::Unsigned); }

        bool Bool() const;
        std::string_view String() const;
        int64_t Integer() const;
        uint64_t Unsigned() const;
        // Any number as a double (a whole number converted).
        double Number() const;

        // The items of an array, the members of an object.
        size_t Size() const;
        Value operator[](size_t index) const; // an array's item
        std::string_view KeyAt(size_t index) const; // an object's member, in the order of the keys
        Value ValueAt(size_t index) const;
        // The member of an object with this key, or none.
        Value Find(std::string_view key) const;

        // The value as the JSON library writes it (error messages quote values so).
        std::string Dump() const;
        nlohmann::json ToJson() const;

    private:
        friend class JsonTree;
        Value(const JsonTree* tree, uint32_t node) : mTree(tree), mNode(node) {}
        bool Is(Kind kind) const;
        const JsonTree* mTree = nullptr;
        uint32_t mNode = 0;
    };

    // Reads the whole text as one JSON value; shown is how messages name it. Throws TextFileError
    // as TextFile::ParseJson does (a syntax error naming the line, a NUL byte, too deep a nesting).
    static JsonTree Parse(std::string text, const std::string& shown);

    Value Root() const { return Value(this, 0); }

private:
    friend class JsonReader;
    // A text is a range of mText, or of mDecoded when it held escapes.
    struct Text {
        uint32_t first = 0;
        uint32_t size = 0;
        bool decoded = false;
    };
    struct Node {
        Kind kind = Kind::Null;
        bool flag = false; // a Bool's value
        Text text; // a String's; an Array's or Object's range of mItems or mMembers (first, size)
        union {
            int64_t integer;
            uint64_t whole;
            double number;
        };
        Node() : integer(0) {}
    };
    struct Member {
        Text key;
        uint32_t value = 0;
    };

    std::string_view View(const Text& text) const;
    void AddJson(const nlohmann::json& value);
    // What the quick reader does not read, read by the JSON library (which says what is wrong).
    static JsonTree ParseWithLibrary(const std::string& text, const std::string& shown);

    std::string mText;
    std::string mDecoded;
    std::vector<Node> mNodes;
    std::vector<Member> mMembers;
    std::vector<uint32_t> mItems;
};

inline bool JsonTree::Value::Is(Kind kind) const { return mTree && mTree->mNodes[mNode].kind == kind; }

} // namespace velto

#pragma once

#include <string>
#include <string_view>
#include <type_traits>

namespace velto {

// Where a text is written, piece by piece: a string it is appended to, or an output stream
// (std::cout, an std::ostringstream) it is written to, as the native commands and the tests give.
// The page writes only into strings, so its code carries none of the stream library and its
// locales (31 KB of the gzipped .wasm: 198 KB with them, 166 KB without). A sink is a small handle: copies write to the same place.
class TextSink {
public:
    TextSink(std::string& text) : mTarget(&text), mWrite(&Append) {}
    template <class Stream, std::enable_if_t<!std::is_same_v<Stream, std::string> && !std::is_same_v<Stream, TextSink>, int> = 0>
    TextSink(Stream& out)
        : mTarget(&out)
        , mWrite([](void* target, std::string_view text) { static_cast<Stream*>(target)->write(text.data(), text.size()); })
        , mFlush([](void* target) { static_cast<Stream*>(target)->flush(); })
    {
    }

    TextSink& operator<<(std::string_view text)
    {
        mWrite(mTarget, text);
        return *this;
    }
    TextSink& operator<<(char c) { return *this << std::string_view(&c, 1); }
    // Hands what was written on (a stream's buffer), so that what another sink writes next comes after it.
    void Flush() const
    {
        if (mFlush)
            mFlush(mTarget);
    }

private:
    static void Append(void* target, std::string_view text) { static_cast<std::string*>(target)->append(text); }

    void* mTarget;
    void (*mWrite)(void*, std::string_view);
    void (*mFlush)(void*) = nullptr;
};

} // namespace velto

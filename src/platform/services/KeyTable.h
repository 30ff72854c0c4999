#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// A small table from short text keys to values, for what is read several times in every simulated
// year (the settings and their declared ranges): open addressing in a power-of-two array kept at
// most half full, looked up by a view without making a string. A key of up to sixteen bytes is
// read as two words, which hash it and tell it apart without a call to memcmp. Key is std::string
// (the table owns its keys) or std::string_view (keys that outlive the table).
template <typename Key, typename Value>
class KeyTable {
public:
    const Value* Find(std::string_view key) const
    {
        if (mSlots.empty())
            return nullptr;
        const Words words = WordsOf(key);
        for (size_t i = Hash(key, words) & Mask();; i = (i + 1) & Mask()) {
            const Slot& slot = mSlots[i];
            if (!slot.used)
                return nullptr;
            if (Same(slot, key, words))
                return &slot.value;
        }
    }
    Value* Find(std::string_view key) { return const_cast<Value*>(static_cast<const KeyTable&>(*this).Find(key)); }

    // The value of key, added (value-initialised) when it is not there yet.
    Value& operator[](std::string_view key)
    {
        if (Value* found = Find(key))
            return *found;
        if ((mCount + 1) * 2 > mSlots.size())
            Grow();
        Slot& slot = FreeSlot(key);
        slot.used = true;
        slot.key = Key(key);
        slot.words = WordsOf(key);
        ++mCount;
        return slot.value;
    }

    // Calls f(key, value) for every entry, in no particular order.
    template <typename F>
    void ForEach(F&& f) const
    {
        for (const Slot& slot : mSlots)
            if (slot.used)
                f(std::string_view(slot.key), slot.value);
    }

    size_t Size() const { return mCount; }

private:
    // A key's first and last bytes as two words, overlapping when it is shorter than sixteen
    // bytes: with its length they are all of it, up to sixteen bytes.
    struct Words {
        uint64_t first = 0, last = 0;
    };
    static constexpr size_t SHORT = 16;
    struct Slot {
        Key key {};
        Words words;
        Value value {};
        bool used = false;
    };

    static Words WordsOf(std::string_view key)
    {
        const char* p = key.data();
        const size_t n = key.size();
        Words w;
        if (n >= 8) {
            std::memcpy(&w.first, p, 8);
            std::memcpy(&w.last, p + n - 8, 8);
        } else if (n >= 4) {
            uint32_t first, last;
            std::memcpy(&first, p, 4);
            std::memcpy(&last, p + n - 4, 4);
            w.first = first;
            w.last = last;
        } else if (n > 0) {
            w.first = static_cast<uint64_t>(static_cast<unsigned char>(p[0])) | static_cast<uint64_t>(static_cast<unsigned char>(p[n / 2])) << 8
                | static_cast<uint64_t>(static_cast<unsigned char>(p[n - 1])) << 16;
        }
        return w;
    }
    static uint64_t Mix(uint64_t h)
    {
        h = (h ^ (h >> 31)) * 0xBF58476D1CE4E5B9ull;
        return h ^ (h >> 29);
    }
    static size_t Hash(std::string_view key, const Words& words)
    {
        uint64_t h = Mix(words.first ^ 0x9E3779B97F4A7C15ull * key.size()) ^ words.last;
        for (size_t at = 8; key.size() > SHORT && at + 8 <= key.size(); at += 8) {
            uint64_t word;
            std::memcpy(&word, key.data() + at, 8);
            h = Mix(h ^ word);
        }
        return static_cast<size_t>(Mix(h));
    }
    static bool Same(const Slot& slot, std::string_view key, const Words& words)
    {
        const std::string_view held = slot.key;
        if (held.size() != key.size() || slot.words.first != words.first || slot.words.last != words.last)
            return false;
        return key.size() <= SHORT || std::memcmp(held.data(), key.data(), key.size()) == 0;
    }
    size_t Mask() const { return mSlots.size() - 1; }
    Slot& FreeSlot(std::string_view key)
    {
        size_t i = Hash(key, WordsOf(key)) & Mask();
        while (mSlots[i].used)
            i = (i + 1) & Mask();
        return mSlots[i];
    }
    void Grow()
    {
        std::vector<Slot> old = std::move(mSlots);
        mSlots.assign(old.empty() ? 32 : old.size() * 2, Slot {});
        for (Slot& slot : old)
            if (slot.used)
                FreeSlot(slot.key) = std::move(slot);
    }

    std::vector<Slot> mSlots;
    size_t mCount = 0;
};

} // namespace velto

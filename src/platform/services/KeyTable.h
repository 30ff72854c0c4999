#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// A small table from short text keys to values, for what is read several times in every simulated
// year (the settings and their declared ranges): open addressing in a power-of-two array kept at
// most half full, keys hashed eight bytes at a time, looked up by a view without making a string. Key is
// std::string (the table owns its keys) or std::string_view (keys that outlive the table).
template <typename Key, typename Value>
class KeyTable {
public:
    const Value* Find(std::string_view key) const
    {
        if (mSlots.empty())
            return nullptr;
        for (size_t i = Hash(key) & Mask();; i = (i + 1) & Mask()) {
            const Slot& slot = mSlots[i];
            if (!slot.used)
                return nullptr;
            if (Same(slot.key, key))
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
    struct Slot {
        Key key {};
        Value value {};
        bool used = false;
    };

    static size_t Hash(std::string_view key)
    {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ key.size();
        for (size_t at = 0; at < key.size(); at += 8) {
            uint64_t word = 0;
            std::memcpy(&word, key.data() + at, std::min<size_t>(8, key.size() - at));
            h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
            h ^= h >> 29;
        }
        return static_cast<size_t>(h ^ (h >> 32));
    }
    static bool Same(std::string_view a, std::string_view b) { return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0; }
    size_t Mask() const { return mSlots.size() - 1; }
    Slot& FreeSlot(std::string_view key)
    {
        size_t i = Hash(key) & Mask();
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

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
// most half full, keys hashed with FNV-1a, looked up by a view without making a string. Key is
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
        uint64_t h = 14695981039346656037ull;
        for (const char c : key) {
            h ^= static_cast<unsigned char>(c);
            h *= 1099511628211ull;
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

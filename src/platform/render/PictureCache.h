#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

namespace velto {

// A backend's pictures by key, each with what it holds in bytes and the frame it was last drawn
// in. Past a budget, the pictures a frame did not draw are let go when it ends, so a backend keeps
// what the screens in use show and no more. Value is the backend's own record (its texture handle
// and whatever goes with it); release hands a record back to the backend's API as it is let go.
template <class Key, class Value>
class PictureCache {
public:
    explicit PictureCache(size_t budgetBytes) : mBudget(budgetBytes) {}

    // The picture, marked as drawn in this frame; nullptr when there is none.
    Value* Find(const Key& key)
    {
        auto it = mEntries.find(key);
        if (it == mEntries.end())
            return nullptr;
        it->second.lastUsed = mFrame;
        return &it->second.value;
    }
    // Keeps a picture of so many bytes (replacing one of the same key), drawn in this frame.
    Value& Store(const Key& key, Value value, size_t bytes)
    {
        Entry& entry = mEntries[key];
        mBytes = mBytes - entry.bytes + bytes;
        entry.value = std::move(value);
        entry.bytes = bytes;
        entry.lastUsed = mFrame;
        return entry.value;
    }

    // Ends a frame: past the budget, lets go of what it did not draw.
    template <class Release>
    void EndFrame(Release&& release)
    {
        if (mBytes > mBudget) {
            for (auto it = mEntries.begin(); it != mEntries.end();) {
                if (it->second.lastUsed < mFrame) {
                    release(it->second.value);
                    mBytes -= it->second.bytes;
                    it = mEntries.erase(it);
                } else {
                    ++it;
                }
            }
        }
        ++mFrame;
    }
    // Lets go of every picture.
    template <class Release>
    void Clear(Release&& release)
    {
        for (auto& [key, entry] : mEntries)
            release(entry.value);
        mEntries.clear();
        mBytes = 0;
    }

    bool Contains(const Key& key) const { return mEntries.count(key) != 0; }
    size_t Bytes() const { return mBytes; }
    size_t Count() const { return mEntries.size(); }

private:
    struct Entry {
        Value value {};
        uint64_t lastUsed = 0;
        size_t bytes = 0;
    };
    std::map<Key, Entry> mEntries;
    size_t mBudget;
    uint64_t mFrame = 1;
    size_t mBytes = 0;
};

} // namespace velto

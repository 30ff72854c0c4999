// The settings store of the browser build: the page's storage (localStorage), which the browser
// keeps across reloads and restarts. Each key is an item named after the data folder and the key
// ("velto/zhuanshiNum"), its value the number in decimal digits. A change of the progress runs
// under the page's cross-tab lock (page.js: the Web Locks API, held by the tab in front), so two
// tabs on one store never both spend one balance; the page's storage event tells a tab when
// another one changed the store.
#include "platform/services/SettingsBackend.h"
#include "platform/services/SettingsStore.h"

#include "platform/scene/Runtime.h"
#include "platform/services/Log.h"
#include "platform/web/Browser.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace velto {

namespace {

// Another tab has changed the page's storage since the store last looked.
bool gChangedElsewhere = false;

// A text the page allocated, freed when it goes.
struct PageText {
    char* text = nullptr;
    explicit PageText(char* t) : text(t) {}
    ~PageText() { std::free(text); }
    PageText(const PageText&) = delete;
    PageText& operator=(const PageText&) = delete;
};

class BrowserSettings final : public SettingsBackend {
public:
    explicit BrowserSettings(const std::filesystem::path& file)
        : mPrefix((file.has_parent_path() ? file.parent_path().generic_string() : std::string("velto")) + "/")
    {
        // Storage that cannot be read at all (turned off by the player) keeps nothing: the game
        // still starts, and every write it tries is refused and reported as any refused write is.
        PageText keys(velto_storage_keys(mPrefix.c_str()));
        if (!keys.text)
            mOpenReport = "The browser's storage cannot be used, so nothing the game saves will be kept.";
    }

    const std::string& OpenReport() const { return mOpenReport; }

    int32_t GetInt(std::string_view key, int32_t def = 0) const override
    {
        auto value = Read(key);
        return value ? *value : def;
    }

    void SetInt(std::string_view key, int32_t value) override
    {
        const std::string item = mPrefix + std::string(key);
        PageText why(velto_storage_set(item.c_str(), std::to_string(value).c_str()));
        if (why.text)
            throw SettingsError("Cannot write setting " + std::string(key) + " to the browser's storage: " + why.text);
    }

    bool Update(const std::function<bool(Transaction&)>& change) override
    {
        const int lock = velto_storage_lock_state();
        if (lock == 0)
            throw SettingsError("This tab does not hold the page's lock on the progress just now (another tab of the game has it, "
                                "or this one is not in front), so nothing was changed.");
        if (lock < 0 && !mToldNoLock) {
            mToldNoLock = true;
            Log::Write("This browser has no lock between tabs (the Web Locks API): two tabs of the game may spend one balance twice.");
        }
        // The page's one thread runs nothing between the change's reads and its writes.
        Staged staged(*this);
        if (!change(staged))
            return false;
        // All or nothing: a write the storage refuses takes back the ones before it.
        std::vector<std::pair<std::string, std::optional<int32_t>>> before;
        try {
            for (auto& [key, value] : staged.Writes()) {
                before.emplace_back(key, Read(key));
                SetInt(key, value);
            }
        } catch (const SettingsError&) {
            for (auto it = before.rbegin(); it != before.rend(); ++it) {
                const std::string item = mPrefix + it->first;
                if (it->second)
                    PageText(velto_storage_set(item.c_str(), std::to_string(*it->second).c_str()));
                else
                    velto_storage_remove(item.c_str());
            }
            throw;
        }
        return true;
    }

    bool ChangedElsewhere() override { return std::exchange(gChangedElsewhere, false); }

private:
    // The stored number; a value that is not a whole number (another page's write, a hand edit) is
    // reported once and read as absent. Whole numbers beyond int32 are read clamped, as the native
    // store reads them.
    std::optional<int32_t> Read(std::string_view key) const
    {
        const std::string item = mPrefix + std::string(key);
        PageText text(velto_storage_get(item.c_str()));
        if (!text.text)
            return std::nullopt;
        std::string_view s(text.text);
        long long value = 0;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (!s.empty() && ptr == s.data() + s.size() && ec == std::errc::result_out_of_range)
            return s.front() == '-' ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
        if (s.empty() || ec != std::errc() || ptr != s.data() + s.size()) {
            if (mReported.insert(std::string(key)).second)
                Log::Write("Setting " + std::string(key) + " in the browser's storage holds \"" + std::string(s)
                    + "\", which is not a whole number; it is read as absent (the default).");
            return std::nullopt;
        }
        return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    }

    std::string mPrefix;
    std::string mOpenReport;
    mutable std::set<std::string> mReported;
    bool mToldNoLock = false;
};

} // namespace

std::unique_ptr<SettingsBackend> SettingsBackend::OpenPlayerStore(const std::filesystem::path& file, std::string& report)
{
    auto store = std::make_unique<BrowserSettings>(file);
    report = store->OpenReport();
    return store;
}

} // namespace velto

// The page's storage event (page.js): another tab changed the storage, or this tab took the lock on
// it again after another had it. The game looks at the store afresh in its next frame.
extern "C" EMSCRIPTEN_KEEPALIVE void velto_web_storage_changed()
{
    velto::gChangedElsewhere = true;
    if (velto::Runtime* runtime = velto::Runtime::CurrentOrNull())
        runtime->QueueStoreCheck();
}

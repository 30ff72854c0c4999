#include "platform/services/Settings.h"

#include "platform/services/Context.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsSchema.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velto {

namespace {

// The running game's store (its context's): each runtime installs its own.
struct SettingsState {
    SettingsBackend* installed = nullptr;
    // Keys whose out-of-range value has been reported for the installed store.
    std::set<std::string> reported;
    std::vector<std::pair<int, std::function<void()>>> changeListeners;
    int nextListener = 1;
};

SettingsState& S() { return Context::CurrentGet<SettingsState>(); }

// What the game does about a refused write: its code's, the same for every running game.
std::function<void(std::string_view)>& WriteFailureHandler()
{
    static std::function<void(std::string_view)> handler;
    return handler;
}

// A stored value outside its key's range: the nearest in range, reported once per key and store.
// Apart from InRange, which runs on every read (several times a simulated year), so that the rare
// case and its report cost the common one nothing.
[[gnu::noinline, gnu::cold]] int32_t Nearest(std::string_view key, int32_t value, const SettingKey& declared)
{
    const int32_t nearest = std::clamp(value, declared.min, declared.max);
    // Said once per key and store, not on every read of every frame.
    if (S().reported.insert(std::string(key)).second)
        Log::Write("Setting " + std::string(key) + " holds " + std::to_string(value) + ", outside what play can produce ("
            + std::to_string(declared.min) + " to " + std::to_string(declared.max) + "); it is read as "
            + std::to_string(nearest) + ".");
    return nearest;
}

// A stored value brought into the range of its key.
int32_t InRange(std::string_view key, int32_t value)
{
    const SettingKey* declared = SettingsSchema::Find(key);
    if (!declared || (value >= declared->min && value <= declared->max))
        return value;
    return Nearest(key, value, *declared);
}

void TellWriteFailure(std::string_view key)
{
    if (WriteFailureHandler())
        WriteFailureHandler()(key);
}

} // namespace

int32_t Settings::GetInt(std::string_view key, int32_t def)
{
    return InRange(key, S().installed ? S().installed->GetInt(key, def) : def);
}

bool Settings::SetInt(std::string_view key, int32_t value)
{
    if (!S().installed) {
        Log::Write("Settings: no store installed, dropped " + std::string(key) + " = " + std::to_string(value));
        return false;
    }
    try {
        S().installed->SetInt(key, value);
        return true;
    } catch (const SettingsError& e) {
        Log::Error(e.what());
        TellWriteFailure(key);
        return false;
    }
}

int32_t Settings::Change::GetInt(std::string_view key, int32_t def) { return InRange(key, mTransaction.GetInt(key, def)); }

void Settings::Change::SetInt(std::string_view key, int32_t value)
{
    if (mFirstKey.empty())
        mFirstKey = key;
    mTransaction.SetInt(key, value);
}

Settings::Outcome Settings::Update(const std::function<bool(Change&)>& change)
{
    if (!S().installed) {
        Log::Write("Settings: no store installed, a change of the settings was dropped");
        return Outcome::Failed;
    }
    std::string firstKey;
    try {
        const bool kept = S().installed->Update([&](SettingsBackend::Transaction& transaction) {
            Change c(transaction);
            const bool keep = change(c);
            firstKey = c.FirstKey();
            return keep;
        });
        return kept ? Outcome::Saved : Outcome::Refused;
    } catch (const SettingsError& e) {
        Log::Error(e.what());
        TellWriteFailure(firstKey);
        return Outcome::Failed;
    }
}

void Settings::CheckForOutsideChanges()
{
    if (!S().installed || !S().installed->ChangedElsewhere())
        return;
    // A listener may remove itself, or another, while it is told.
    const auto listeners = S().changeListeners;
    for (const auto& [token, listener] : listeners)
        if (std::any_of(S().changeListeners.begin(), S().changeListeners.end(), [t = token](const auto& l) { return l.first == t; }))
            listener();
}

int Settings::AddChangeListener(std::function<void()> listener)
{
    const int token = S().nextListener++;
    S().changeListeners.emplace_back(token, std::move(listener));
    return token;
}

void Settings::RemoveChangeListener(int token)
{
    std::erase_if(S().changeListeners, [token](const auto& l) { return l.first == token; });
}

void Settings::SetWriteFailureHandler(std::function<void(std::string_view key)> handler)
{
    WriteFailureHandler() = std::move(handler);
}

void Settings::Install(SettingsBackend* store)
{
    S().installed = store;
    S().reported.clear();
}

SettingsBackend* Settings::Installed()
{
    return S().installed;
}

} // namespace velto

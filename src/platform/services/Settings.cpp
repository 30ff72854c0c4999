#include "platform/services/Settings.h"

#include "platform/services/Log.h"
#include "platform/services/SettingsSchema.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velto {

namespace {

SettingsBackend* gInstalled = nullptr;
std::function<void(std::string_view)>& WriteFailureHandler()
{
    static std::function<void(std::string_view)> handler;
    return handler;
}

// Keys whose out-of-range value has been reported for the installed store.
std::set<std::string> gReported;

std::vector<std::pair<int, std::function<void()>>> gChangeListeners;
int gNextListener = 1;

// A stored value brought into the range of its key, reported once per key and store.
int32_t InRange(std::string_view key, int32_t value)
{
    const SettingKey* declared = SettingsSchema::Find(key);
    if (!declared || (value >= declared->min && value <= declared->max))
        return value;
    const int32_t nearest = std::clamp(value, declared->min, declared->max);
    // Said once per key and store, not on every read of every frame.
    if (gReported.insert(std::string(key)).second)
        Log::Write("Setting " + std::string(key) + " holds " + std::to_string(value) + ", outside what play can produce ("
            + std::to_string(declared->min) + " to " + std::to_string(declared->max) + "); it is read as "
            + std::to_string(nearest) + ".");
    return nearest;
}

void TellWriteFailure(std::string_view key)
{
    if (WriteFailureHandler())
        WriteFailureHandler()(key);
}

} // namespace

int32_t Settings::GetInt(std::string_view key, int32_t def)
{
    return InRange(key, gInstalled ? gInstalled->GetInt(key, def) : def);
}

bool Settings::SetInt(std::string_view key, int32_t value)
{
    if (!gInstalled) {
        Log::Write("Settings: no store installed, dropped " + std::string(key) + " = " + std::to_string(value));
        return false;
    }
    try {
        gInstalled->SetInt(key, value);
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
    if (!gInstalled) {
        Log::Write("Settings: no store installed, a change of the settings was dropped");
        return Outcome::Failed;
    }
    std::string firstKey;
    try {
        const bool kept = gInstalled->Update([&](SettingsBackend::Transaction& transaction) {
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
    if (!gInstalled || !gInstalled->ChangedElsewhere())
        return;
    // A listener may remove itself, or another, while it is told.
    const auto listeners = gChangeListeners;
    for (const auto& [token, listener] : listeners)
        if (std::any_of(gChangeListeners.begin(), gChangeListeners.end(), [t = token](const auto& l) { return l.first == t; }))
            listener();
}

int Settings::AddChangeListener(std::function<void()> listener)
{
    const int token = gNextListener++;
    gChangeListeners.emplace_back(token, std::move(listener));
    return token;
}

void Settings::RemoveChangeListener(int token)
{
    std::erase_if(gChangeListeners, [token](const auto& l) { return l.first == token; });
}

void Settings::SetWriteFailureHandler(std::function<void(std::string_view key)> handler)
{
    WriteFailureHandler() = std::move(handler);
}

void Settings::Install(SettingsBackend* store)
{
    gInstalled = store;
    gReported.clear();
}

SettingsBackend* Settings::Installed()
{
    return gInstalled;
}

} // namespace velto

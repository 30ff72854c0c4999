#include "platform/services/Settings.h"

#include "platform/services/Context.h"
#include "platform/services/Log.h"
#include "platform/services/SettingsSchema.h"

#include <algorithm>
#include <set>
#include <string>

namespace velto {

namespace {

// The running game's store (its context's): each runtime installs its own.
struct SettingsState {
    SettingsBackend* installed = nullptr;
    // Keys whose out-of-range value has been reported for the installed store.
    std::set<std::string> reported;
};

SettingsState& S() { return Context::Current().Get<SettingsState>(); }

// What the game does about a refused write: its code's, the same for every running game.
std::function<void(std::string_view)>& WriteFailureHandler()
{
    static std::function<void(std::string_view)> handler;
    return handler;
}

} // namespace

int32_t Settings::GetInt(std::string_view key, int32_t def)
{
    const int32_t value = S().installed ? S().installed->GetInt(key, def) : def;
    const SettingKey* declared = SettingsSchema::Find(key);
    if (!declared || (value >= declared->min && value <= declared->max))
        return value;
    const int32_t nearest = std::clamp(value, declared->min, declared->max);
    // Said once per key and store, not on every read of every frame.
    if (S().reported.insert(std::string(key)).second)
        Log::Write("Setting " + std::string(key) + " holds " + std::to_string(value) + ", outside what play can produce ("
            + std::to_string(declared->min) + " to " + std::to_string(declared->max) + "); it is read as "
            + std::to_string(nearest) + ".");
    return nearest;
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
        if (WriteFailureHandler())
            WriteFailureHandler()(key);
        return false;
    }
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

#include "platform/services/Settings.h"

#include "platform/services/Log.h"
#include "platform/services/SettingsSchema.h"

#include <algorithm>
#include <set>
#include <string>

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

} // namespace

int32_t Settings::GetInt(std::string_view key, int32_t def)
{
    const int32_t value = gInstalled ? gInstalled->GetInt(key, def) : def;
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
    gInstalled = store;
    gReported.clear();
}

SettingsBackend* Settings::Installed()
{
    return gInstalled;
}

} // namespace velto

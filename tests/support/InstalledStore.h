#pragma once

#include "platform/services/Settings.h"
#include "support/TempDir.h"

namespace velto::test {

// A fresh settings store in a private folder, installed for the game code while it lives (for
// tests of the model that need no runtime).
class InstalledStore {
public:
    InstalledStore() : mStore(mDir / "settings.db") { Settings::Install(&mStore); }
    ~InstalledStore() { Settings::Install(nullptr); }
    InstalledStore(const InstalledStore&) = delete;
    InstalledStore& operator=(const InstalledStore&) = delete;

    SettingsStore& Store() { return mStore; }

private:
    TempDir mDir {"velto-store"};
    SettingsStore mStore;
};

} // namespace velto::test

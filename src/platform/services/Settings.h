#pragma once

#include "platform/services/MemorySettings.h"
#include "platform/services/SettingsStore.h"

#include <cstdint>
#include <functional>
#include <string_view>

namespace velto {

// Access to the store of the running game (its context's), as the game code uses it. Reads of a key
// that is absent give the default; with no store installed, reads give the default and writes are
// dropped with a log line (only possible in tests that ask for it).
class Settings {
public:
    static int32_t GetInt(std::string_view key, int32_t def = 0);
    // Writes key. A write the store refuses (disk full, a read-only folder) does not stop the game:
    // it is logged as an error naming the key, the write-failure handler is told, and false comes
    // back. The value then lives on only in the caller's memory.
    static bool SetInt(std::string_view key, int32_t value);
    // The handler told of each refused write (the game shows the player a message); empty: none.
    static void SetWriteFailureHandler(std::function<void(std::string_view key)> handler);
    // Installs the store that the static functions use; nullptr uninstalls. The caller keeps ownership.
    static void Install(SettingsBackend* store);
    static SettingsBackend* Installed();
};

} // namespace velto

#pragma once

#include "platform/services/MemorySettings.h"
#include "platform/services/SettingsStore.h"

#include <cstdint>
#include <functional>
#include <string>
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

    // The stored values as a change of the player's progress reads and writes them: reads give
    // what the store holds now, brought into their key's range as GetInt's are.
    class Change {
    public:
        explicit Change(SettingsBackend::Transaction& transaction) : mTransaction(transaction) {}
        int32_t GetInt(std::string_view key, int32_t def = 0);
        void SetInt(std::string_view key, int32_t value);
        // The first key written, for the messages of a change that failed.
        const std::string& FirstKey() const { return mFirstKey; }

    private:
        SettingsBackend::Transaction& mTransaction;
        std::string mFirstKey;
    };
    enum class Outcome {
        Saved,   // change returned true: all its writes are kept
        Refused, // change returned false (the store no longer holds enough, say): nothing written
        Failed,  // the store refused the change: nothing kept; logged and told as a refused write is
    };
    // Every change of progress that reads and writes (a purchase, an offer paid, the best result
    // kept as the larger) goes through here: one transaction against the stored values, never
    // against a screen's copy of them, so two processes (or tabs) cannot both spend one balance.
    static Outcome Update(const std::function<bool(Change&)>& change);

    // Tells the listeners when another process or tab has changed the store since the last look.
    // The runtime looks when the game comes back to the front and when the page hears of a change
    // in its storage; the screens that show stored values show them afresh.
    static void CheckForOutsideChanges();
    // Returns a token for RemoveChangeListener.
    static int AddChangeListener(std::function<void()> listener);
    static void RemoveChangeListener(int token);
    // Installs the store that the static functions use; nullptr uninstalls. The caller keeps ownership.
    static void Install(SettingsBackend* store);
    static SettingsBackend* Installed();
};

} // namespace velto

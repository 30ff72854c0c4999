#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/services/Context.h"

#include <cstdint>
#include <mutex>
#include <string>

namespace velto {

// The remote start-up switch of the splash screen. Before the first frame it asks both configured
// endpoints at once; the first well-formed answer with errorCode 0 wins, and unless its "isReal"
// is 1 or 2 the start screen "Launcher" follows. Failed attempts are retried a second later for
// as long as the screen lives; after 5 seconds without an accepted answer a network-failure text
// is drawn over the screen, and stays.
class Config : public Behaviour {
public:
    static void Bind(Binder<Config>&) {}
    ~Config() override;

    // From the accepted answer; they keep their values for the rest of the run.
    static ContextValue<int64_t> IS_REAL;
    static ContextValue<std::string> PRODUCT_ID;
    static ContextValue<int64_t> OPEN_COUNT;
    static ContextValue<std::string> OPEN_URL;

    // Guards the handling of a completed request. Re-entrant: an attempt holds it across its
    // 1-second wait while other attempts, on the same main thread, take it too.
    std::recursive_mutex mLock;
    // The watchdog found no accepted answer after 5 seconds; never cleared.
    bool isTimeout = false;
    // An answer has been accepted; never cleared.
    bool _isSpashed = false;

    // Starts an attempt on each endpoint, then the watchdog.
    void Start() override;
    // Loads "Launcher" once an answer has been accepted whose "isReal" is neither 1 nor 2.
    void Update() override;
    // Draws the network-failure text once the watchdog has fired.
    void OnGUI() override;

    // One attempt against one base URL; retries itself a second after a failure.
    Routine GetSplash(std::string url);
    // What the body of a successful request leads to: another attempt a second later (not a JSON
    // object, or an errorCode other than 0), the end of this endpoint's attempts (a key missing or
    // of the wrong kind), or an accepted answer. The statics above take the answer's values in
    // the order it is read, so those read before a faulty key are kept.
    enum class Answer { Retry, Ended, Accepted };
    static Answer TakeAnswer(const std::string& body);
    // Waits 5 seconds and marks the time-out if no answer has been accepted.
    Routine WatchDog();
    // Writes msg to the debug log, except on iOS.
    static void Log(const std::string& msg);

    // The text drawn after the time-out.
    static constexpr const char* NETWORK_FAILURE_TEXT = "联网失败，请检查网络或授权联网！";
};

} // namespace velto

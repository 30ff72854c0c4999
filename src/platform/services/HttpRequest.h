#pragma once

#include <memory>
#include <string>

namespace velto {

// One HTTP GET in flight. It completes on the main thread, when the frame loop polls (Http::Poll);
// a routine waits for it with co_await WaitFor(request) (Routine.h).
class HttpRequest {
public:
    bool IsDone() const { return mDone; }
    // Empty on success; otherwise what went wrong (no connection, TLS refused, time-out, HTTP status).
    const std::string& Error() const { return mError; }
    const std::string& Body() const { return mBody; }
    long Status() const { return mStatus; }
    const std::string& Url() const { return mUrl; }

private:
    friend class Http;
    friend class HttpAnswers; // the browser build's (platform/web)
    friend class HttpScript;
    std::string mUrl;
    std::string mError;
    std::string mBody;
    long mStatus = 0;
    bool mDone = false;
    void* mEasy = nullptr;
};

} // namespace velto

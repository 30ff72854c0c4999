#pragma once

#include "platform/scene/Routine.h"

#include <filesystem>
#include <memory>
#include <string>

namespace velto {

// One HTTP GET in flight. It completes on the main thread, in the routine phase of a frame
// (Http::Poll), so a routine that awaits it resumes in the frame the answer arrived.
class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    bool IsDone() const { return mDone; }
    // Empty on success; otherwise what went wrong (no connection, TLS refused, time-out, HTTP status).
    const std::string& Error() const { return mError; }
    const std::string& Body() const { return mBody; }
    long Status() const { return mStatus; }
    const std::string& Url() const { return mUrl; }

    // co_await request->Wait(); resumes once the request has completed.
    WaitUntil Wait() const;

private:
    friend class Http;
    std::string mUrl;
    std::string mError;
    std::string mBody;
    long mStatus = 0;
    bool mDone = false;
    void* mEasy = nullptr;
};

// HTTP GET over libcurl's multi interface, polled from the frame loop. TLS certificates and host
// names are always verified (against the system's store, or a CA bundle when one is configured);
// every request has a time-out, and one of 0 or below fails the request rather than waiting for
// ever. A redirect (3xx) is a failure like an error status: it is not followed. Bodies are capped,
// so a misbehaving server cannot fill memory.
class Http {
public:
    struct Options {
        double timeoutSeconds = 10;
        std::filesystem::path caBundle; // empty: the system's trust store
        size_t maxBodyBytes = 1 << 20;
    };

    // Starts a request; it never completes inside this call.
    static std::shared_ptr<HttpRequest> Get(const std::string& url, const Options& options);
    static std::shared_ptr<HttpRequest> Get(const std::string& url) { return Get(url, Options {}); }
    // Moves transfers along and completes the finished ones (the frame loop calls it). With
    // waitSeconds above 0 and transfers in flight, it first waits up to that long (at most 1 s) for
    // network activity: a frame loop on virtual time uses it so that its clock never runs ahead of
    // the network while it waits for an answer.
    static void Poll(double waitSeconds = 0);
    // Requests still in flight.
    static size_t Pending();
    // Abandons every request in flight (they complete with an error).
    static void CancelAll();
};

} // namespace velto

#pragma once

#include "platform/services/HttpRequest.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace velto {

// HTTPS GET over libcurl's multi interface (loaded with the first request), polled from the frame
// loop: an address of any other scheme is refused before anything is sent. TLS certificates and
// host names are always verified (against the system's store, or a CA bundle when one is configured);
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

    // Loads the HTTP library on a thread of its own, for a start whose first screen will ask the
    // network before its first frame: the request then finds it loaded.
    static void Preload();
    // Whether url is an https address (the only kind Get asks; the scheme in any case).
    static bool IsHttps(std::string_view url)
    {
        constexpr std::string_view SCHEME = "https://";
        if (url.size() < SCHEME.size())
            return false;
        for (size_t i = 0; i < SCHEME.size(); ++i)
            if ((url[i] >= 'A' && url[i] <= 'Z' ? url[i] - 'A' + 'a' : url[i]) != SCHEME[i])
                return false;
        return true;
    }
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

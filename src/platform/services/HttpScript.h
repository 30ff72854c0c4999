#pragma once

#include "platform/services/HttpRequest.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace velto {

// The network as a recorded session met it. A replay begins it: from then on (for the running
// game) no request goes out, and each one waits for the answer the script gives it. A recording
// hears each request the network completes, as it completes. Both HTTP clients (curl natively,
// fetch in the page) go through here.
class HttpScript {
public:
    // What a request came back with.
    struct Answer {
        std::string url;
        long status = 0;
        std::string error;
        std::string body;
    };

    // From now on requests wait for Give instead of going out.
    static void Begin();
    static bool Active();
    // A request made while active (Http::Get calls it): it completes when an answer is given for
    // its address.
    static std::shared_ptr<HttpRequest> Get(const std::string& url);
    // The answer the next poll hands to the oldest request waiting at that address (a request
    // made in the same frame before the poll counts).
    static void Give(Answer answer);
    // Completes the requests given answers (Http::Poll calls it while active). An answer that finds
    // no request waiting is an error the log names.
    static void Poll();
    // Requests waiting for an answer.
    static size_t Pending();

    // Hears every request the running game's network completes, as it completes; nullptr: none.
    static void SetObserver(std::function<void(const HttpRequest&)> observer);
    // The HTTP clients call it for each request they complete.
    static void Completed(const HttpRequest& request);
};

} // namespace velto

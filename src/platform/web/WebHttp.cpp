// HTTP GET in the browser build: the browser's fetch, which verifies TLS itself (against the
// browser's own trust store; a configured CA bundle is for native builds). A request completes in
// the browser's event loop, between frames; the answer is held until the frame loop polls, so it
// reaches the game at the same point of a frame as natively.
#include "platform/services/Http.h"

#include "platform/services/Context.h"
#include "platform/services/HttpScript.h"

#include "platform/web/Browser.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace velto {

namespace {

struct State {
    int next = 1;
    std::map<int, std::shared_ptr<HttpRequest>> inFlight;
    // Answered by the browser (or refused before they started), waiting for the next poll.
    std::vector<std::shared_ptr<HttpRequest>> answered;
};

// The running game's requests (its context's).
State& S() { return Context::Current().Get<State>(); }

} // namespace

// Completes a request with what the browser received (see Browser.h); called by velto.js.
class HttpAnswers {
public:
    static void Finish(int id, long status, const char* body, int length, const char* error)
    {
        auto& state = S();
        auto it = state.inFlight.find(id);
        if (it == state.inFlight.end())
            return;
        HttpRequest& r = *it->second;
        r.mStatus = status;
        if (body && length > 0)
            r.mBody.assign(body, static_cast<size_t>(length));
        if (error)
            r.mError = error;
        r.mEasy = nullptr;
        state.answered.push_back(std::move(it->second));
        state.inFlight.erase(it);
    }
    static void Complete(HttpRequest& r)
    {
        r.mDone = true;
        r.mEasy = nullptr;
    }
    static void Fail(HttpRequest& r, std::string why) { r.mError = std::move(why); }
    static void SetUrl(HttpRequest& r, const std::string& url) { r.mUrl = url; }
    // The transfer a request in flight is (the page's number for it), as curl's handle natively.
    static void SetTransfer(HttpRequest& r, int id) { r.mEasy = reinterpret_cast<void*>(static_cast<uintptr_t>(id)); }
};

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, const Options& options)
{
    if (HttpScript::Active())
        return HttpScript::Get(url);
    auto request = std::make_shared<HttpRequest>();
    HttpAnswers::SetUrl(*request, url);
    auto& state = S();
    // A silent server must fail the request rather than be waited for for ever.
    if (!(options.timeoutSeconds > 0) || !std::isfinite(options.timeoutSeconds)) {
        HttpAnswers::Fail(*request, "the request time-out must be more than 0 seconds");
        state.answered.push_back(request);
        return request;
    }
    if (!IsHttps(url)) {
        HttpAnswers::Fail(*request, "only https addresses are asked, not '" + url + "'");
        state.answered.push_back(request);
        return request;
    }
    int id = state.next++;
    state.inFlight[id] = request;
    HttpAnswers::SetTransfer(*request, id);
    velto_http_get(id, url.c_str(), std::min(options.timeoutSeconds, 86400.0) * 1000, static_cast<double>(options.maxBodyBytes));
    return request;
}

// The page has fetch from the start.
void Http::Preload() {}

void Http::Poll(double)
{
    // The browser's answers arrive between frames; nothing here can wait for them.
    if (HttpScript::Active())
        HttpScript::Poll();
    for (auto& request : std::exchange(S().answered, {})) {
        HttpAnswers::Complete(*request);
        HttpScript::Completed(*request);
    }
}

size_t Http::Pending() { return HttpScript::Pending() + S().inFlight.size() + S().answered.size(); }

void Http::CancelAll()
{
    auto& state = S();
    for (auto& [id, request] : state.inFlight) {
        velto_http_cancel(id);
        HttpAnswers::Fail(*request, "cancelled");
        HttpAnswers::Complete(*request);
    }
    state.inFlight.clear();
    for (auto& request : std::exchange(state.answered, {}))
        HttpAnswers::Complete(*request);
}

} // namespace velto

extern "C" EMSCRIPTEN_KEEPALIVE void velto_http_finished(int id, int status, char* body, int length, char* error)
{
    velto::HttpAnswers::Finish(id, status, body, length, error);
    std::free(body);
    std::free(error);
}

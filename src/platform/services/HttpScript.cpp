/*
 * Answers requests from a script instead of the network, with its lists held in the current
 * Context's State. Get queues a request and Give queues an answer, and the two meet only in Poll.
 * Poll pairs an answer with the first waiting request of the same address, fills that request in
 * and passes it to Completed, which tells the observer if there is one.
 */
#include "platform/services/HttpScript.h"

#include "platform/services/Context.h"
#include "platform/services/Log.h"

#include <utility>
#include <vector>

namespace velto {

namespace {

struct State {
    bool active = false;
    std::vector<std::shared_ptr<HttpRequest>> waiting; // oldest first
    std::vector<HttpScript::Answer> given;
    std::function<void(const HttpRequest&)> observer;
};

State& S() { return Context::Current().Get<State>(); }

} // namespace

void HttpScript::Begin() { S().active = true; }

bool HttpScript::Active() { return S().active; }

std::shared_ptr<HttpRequest> HttpScript::Get(const std::string& url)
{
    auto request = std::make_shared<HttpRequest>();
    request->mUrl = url;
    S().waiting.push_back(request);
    return request;
}

void HttpScript::Give(Answer answer) { S().given.push_back(std::move(answer)); }

void HttpScript::Poll()
{
    State& state = S();
    // The list is emptied before the loop, so an answer the observer gives meanwhile waits for the
    // next poll.
    for (Answer& answer : std::exchange(state.given, {})) {
        auto it = state.waiting.begin();
        while (it != state.waiting.end() && (*it)->mUrl != answer.url)
            ++it;
        if (it == state.waiting.end()) {
            Log::Error("the script answers " + answer.url + ", which the game has not asked (or has been answered already)");
            continue;
        }
        // This copy of the pointer keeps the request alive past the erase below.
        std::shared_ptr<HttpRequest> request = *it;
        state.waiting.erase(it);
        request->mStatus = answer.status;
        request->mError = std::move(answer.error);
        request->mBody = std::move(answer.body);
        request->mDone = true;
        Completed(*request);
    }
}

size_t HttpScript::Pending() { return S().waiting.size(); }

void HttpScript::SetObserver(std::function<void(const HttpRequest&)> observer) { S().observer = std::move(observer); }

void HttpScript::Completed(const HttpRequest& request)
{
    if (const auto& observer = S().observer)
        observer(request);
}

} // namespace velto

/*
 * Runs https GET requests on one curl multi handle per context. Get sets up a transfer and returns
 * its request; repeated calls of Poll move the data, put the status and any error into finished
 * requests and free their handles. A request refused by Get waits in a list, so that it too
 * finishes in Poll. While HttpScript is active, it takes over Get.
 */
#include "platform/services/Http.h"

#include "platform/services/Context.h"
#include "platform/services/CurlLibrary.h"
#include "platform/services/HttpScript.h"

#include <cmath>
#include <map>
#include <mutex>
#include <utility>
#include <vector>
#include <algorithm>

namespace velto {

namespace {

struct Transfer {
    // Shared ownership keeps the request, and the body curl writes into, alive even if the caller
    // drops its own pointer.
    std::shared_ptr<HttpRequest> request;
    size_t maxBody = 0;
    bool tooLarge = false;
    std::string* body = nullptr;
};

struct State {
    const CurlLibrary* curl = nullptr;
    std::string failure; // why curl cannot be had, when it cannot
    CURLM* multi = nullptr;
    // curl keeps the address of each Transfer for WriteBody. Entries of a map stay where they are
    // while others come and go; those of a vector would move.
    std::map<CURL*, Transfer> transfers;
    // Requests refused before they started; they complete at the next poll, never inside Get.
    std::vector<std::shared_ptr<HttpRequest>> refused;
    State() : curl(CurlLibrary::Get(failure))
    {
        if (!curl)
            return;
        curl->global_init(CURL_GLOBAL_DEFAULT);
        multi = curl->multi_init();
    }
    ~State()
    {
        if (!curl)
            return;
        // Each easy handle must leave the multi handle before it is cleaned up, and the multi
        // handle goes before curl's global state.
        for (auto& [easy, t] : transfers) {
            curl->multi_remove_handle(multi, easy);
            curl->easy_cleanup(easy);
        }
        curl->multi_cleanup(multi);
        curl->global_cleanup();
    }
};

// The running game's requests (its context's), started with its first request: a game that asks
// nothing of the network never loads curl at all.
struct Requests {
    std::unique_ptr<State> state;
};

// Looks without creating the State, which S() would do, loading curl with it.
bool Started() { return Context::Current().Get<Requests>().state != nullptr; }

State& S()
{
    auto& state = Context::Current().Get<Requests>().state;
    if (!state)
        state = std::make_unique<State>();
    return *state;
}

// curl calls this from multi_perform with each piece of the body. With maxBody 10 and 8 bytes
// stored, a piece of 2 is kept; a piece of 3 is dropped whole and ends the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->body->size() + n > t->maxBody) {
        t->tooLarge = true;
        return 0; // makes curl stop the transfer
    }
    t->body->append(data, n);
    return n;
}

} // namespace

std::shared_ptr<HttpRequest> Http::Get(const std::string& url, const Options& options)
{
    // With a script active, the request goes through none of the checks below.
    if (HttpScript::Active())
        return HttpScript::Get(url);
    auto request = std::make_shared<HttpRequest>();
    request->mUrl = url;
    auto& state = S();
    auto refuse = [&](std::string why) {
        request->mError = std::move(why);
        state.refused.push_back(request);
        return request;
    };
    // A time-out of 0 would mean "wait for ever" to curl: a silent server must fail the request.
    if (!(options.timeoutSeconds > 0) || !std::isfinite(options.timeoutSeconds))
        return refuse("the request time-out must be more than 0 seconds");
    if (!IsHttps(url))
        return refuse("only https addresses are asked, not '" + url + "'");
    if (!state.curl)
        return refuse(state.failure);
    const CurlLibrary& curl = *state.curl;
    CURL* easy = curl.easy_init();
    if (!easy)
        return refuse("cannot start a request");
    Transfer& t = state.transfers[easy];
    t.request = request;
    t.maxBody = options.maxBodyBytes;
    t.body = &request->mBody;
    curl.easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    // TLS with its certificate checks, or nothing: no other scheme, and no redirect to one.
    curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl.easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    // Keeps curl from using signals for its time-outs, which would affect the whole process.
    curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The cap of one day comes before the multiplication, so a huge value cannot overflow. The
    // floor of 1 is for tiny ones, which would be cut to 0: 2.5 seconds give 2500, 0.0001 seconds
    // give 1.
    const long timeoutMs = std::max(1L, static_cast<long>(std::min(options.timeoutSeconds, 86400.0) * 1000));
    curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    // The first option checks the certificate's chain, the second that it was issued for the host
    // asked.
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!options.caBundle.empty())
        curl.easy_setopt(easy, CURLOPT_CAINFO, options.caBundle.c_str());
    curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
    curl.easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(easy, CURLOPT_PRIVATE, easy);
    request->mEasy = easy;
    // This only registers the transfer; its data moves when Poll calls multi_perform.
    curl.multi_add_handle(state.multi, easy);
    return request;
}

void Http::Preload() { CurlLibrary::Preload(); }

void Http::Poll(double waitSeconds)
{
    if (HttpScript::Active())
        HttpScript::Poll();
    if (!Started())
        return;
    auto& state = S();
    // The list is emptied before the loop, so a request refused during it would wait for the next
    // poll rather than change the list being walked.
    for (auto& request : std::exchange(state.refused, {})) {
        request->mDone = true;
        HttpScript::Completed(*request);
    }
    if (state.transfers.empty())
        return;
    const CurlLibrary& curl = *state.curl; // transfers are made only with curl loaded
    int running = 0;
    curl.multi_perform(state.multi, &running);
    // Waits only while a transfer is running, for one second at most, then handles what came in
    // meanwhile.
    if (running > 0 && waitSeconds > 0) {
        curl.multi_poll(state.multi, nullptr, 0, static_cast<int>(std::min(waitSeconds, 1.0) * 1000), nullptr);
        curl.multi_perform(state.multi, &running);
    }
    int left = 0;
    while (CURLMsg* msg = curl.multi_info_read(state.multi, &left)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        CURL* easy = msg->easy_handle;
        auto it = state.transfers.find(easy);
        if (it == state.transfers.end())
            continue;
        Transfer& t = it->second;
        HttpRequest& r = *t.request;
        curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &r.mStatus);
        // The size is tested first, because curl reports a transfer stopped by WriteBody as a mere
        // write error. The status counts only once the transfer itself went well.
        if (t.tooLarge)
            r.mError = "the answer is larger than " + std::to_string(t.maxBody) + " bytes";
        else if (msg->data.result != CURLE_OK)
            r.mError = curl.easy_strerror(msg->data.result);
        else if (r.mStatus >= 400)
            r.mError = "HTTP " + std::to_string(r.mStatus);
        else if (r.mStatus >= 300)
            r.mError = "HTTP " + std::to_string(r.mStatus) + " (a redirect, which is not followed)";
        r.mDone = true;
        r.mEasy = nullptr;
        HttpScript::Completed(r);
        // Removing the handle makes msg invalid, so its result is read before. The erase comes
        // last: t and r refer into the entry, which may hold the last pointer to the request.
        curl.multi_remove_handle(state.multi, easy);
        curl.easy_cleanup(easy);
        state.transfers.erase(it);
    }
}

// Refused requests count until the poll that completes them, so waiting for 0 covers them too.
size_t Http::Pending() { return HttpScript::Pending() + (Started() ? S().transfers.size() + S().refused.size() : 0); }

void Http::CancelAll()
{
    if (!Started())
        return;
    auto& state = S();
    // These requests are done at once, without another poll. The State and its multi handle stay,
    // ready for the next Get.
    for (auto& [easy, t] : state.transfers) {
        const CurlLibrary& curl = *state.curl;
        t.request->mError = "cancelled";
        t.request->mDone = true;
        t.request->mEasy = nullptr;
        curl.multi_remove_handle(state.multi, easy);
        curl.easy_cleanup(easy);
    }
    state.transfers.clear();
    for (auto& request : std::exchange(state.refused, {}))
        request->mDone = true;
}

} // namespace velto

// HTTPS GET against servers on loopback: answers, failures, time-outs, the body cap, TLS
// verification, addresses of any other scheme refused, and a routine that awaits a request.
#include "support/Harness.h"
#include "support/SwitchServer.h"
#include "support/TempDir.h"

#include "platform/scene/Behaviour.h"

#include "platform/services/Http.h"

#include <httplib.h>

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace velto;
using namespace velto::test;

namespace {

// An HTTPS server on a free loopback port with the test certificate, stopped when the test ends.
struct LocalServer {
    httplib::SSLServer server {TestCertificate::Get().cert.c_str(), TestCertificate::Get().key.c_str()};
    std::thread thread;
    int port = 0;
    LocalServer()
    {
        server.Get("/velto.php", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("{\"errorCode\":0,\"q\":\"" + req.get_param_value("bundleid") + "\"}", "application/json");
        });
        server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            res.set_content("late", "text/plain");
        });
        server.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(4096, 'x'), "text/plain"); });
        server.set_keep_alive_max_count(1); // close after each answer, so stop() need not wait
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LocalServer()
    {
        server.stop();
        thread.join();
    }
    std::string Url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port) + path; }
    // The same server asked without TLS.
    std::string PlainUrl(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};

// Options that trust the test certificate.
Http::Options Trusting()
{
    Http::Options options;
    options.caBundle = TestCertificate::Get().cert;
    return options;
}

// Polls until the request completes (bounded; loopback answers in milliseconds).
void Finish(const std::shared_ptr<HttpRequest>& request)
{
    for (int i = 0; i < 5000 && !request->IsDone(); ++i) {
        Http::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

struct Awaiter : Behaviour {
    static void Bind(Binder<Awaiter>&) {}
    std::string got;
    Routine Fetch(std::string url)
    {
        auto request = Http::Get(url, Trusting());
        co_await WaitFor(request);
        got = request->Error().empty() ? request->Body() : "error: " + request->Error();
    }
};
VELTO_COMPONENT(Awaiter);

} // namespace

TEST(Http, AnswersFailuresAndLimits)
{
    LocalServer local;
    struct Case {
        std::string url;
        Http::Options options;
        std::string body;      // expected body when error is empty
        std::string error;     // a part of the expected error
    };
    Http::Options quick = Trusting();
    quick.timeoutSeconds = 0.3;
    Http::Options small = Trusting();
    small.maxBodyBytes = 1000;
    Http::Options never = Trusting(), backwards = Trusting();
    never.timeoutSeconds = 0;
    backwards.timeoutSeconds = -1;
    const Case cases[] = {
        {local.Url("/velto.php?bundleid=com.velto.game&build=1"), Trusting(), R"({"errorCode":0,"q":"com.velto.game"})", ""},
        {"HTTPS://127.0.0.1:" + std::to_string(local.port) + "/velto.php?bundleid=x", Trusting(), R"({"errorCode":0,"q":"x"})", ""},
        {local.Url("/missing"), Trusting(), "", "HTTP 404"},
        {local.Url("/slow"), quick, "", "imeout"},
        {local.Url("/big"), small, "", "larger than 1000 bytes"},
        {"https://127.0.0.1:1/velto.php", Trusting(), "", "onnect"},
        // TLS or nothing: a plain address is refused before anything is sent, as any other scheme is.
        {local.PlainUrl("/velto.php"), Trusting(), "", "only https addresses are asked, not 'http://127.0.0.1:"},
        {"file:///etc/passwd", Trusting(), "", "only https addresses are asked"},
        // A time-out of 0 or below fails the request instead of letting a silent server hold it.
        {local.Url("/slow"), never, "", "time-out must be more than 0"},
        {local.Url("/slow"), backwards, "", "time-out must be more than 0"},
    };
    for (auto& c : cases) {
        auto request = Http::Get(c.url, c.options);
        EXPECT_FALSE(request->IsDone()) << "a request never completes inside Get";
        Finish(request);
        ASSERT_TRUE(request->IsDone()) << c.url;
        if (c.error.empty()) {
            EXPECT_EQ(request->Error(), "") << c.url;
            EXPECT_EQ(request->Body(), c.body);
        } else {
            EXPECT_NE(request->Error().find(c.error), std::string::npos) << c.url << ": " << request->Error();
        }
    }
    EXPECT_EQ(Http::Pending(), 0u);
}

TEST(Http, TlsCertificatesAreVerified)
{
    // A server whose certificate no trusted authority signed: the request must be refused.
    TempDir dir("velto-tls");
    std::string cert = (dir / "cert.pem").string(), key = (dir / "key.pem").string();
    std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " + key +
        " -out " + cert + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "openssl is not available to make a test certificate";
    httplib::SSLServer server(cert.c_str(), key.c_str());
    server.Get("/velto.php", [](const httplib::Request&, httplib::Response& res) { res.set_content("{}", "application/json"); });
    server.set_keep_alive_max_count(1);
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::string url = "https://127.0.0.1:" + std::to_string(port) + "/velto.php";

    // The HTTP library loaded ahead, on a thread of its own (asked twice, loaded once), serves the
    // first request as one loaded by it.
    Http::Preload();
    Http::Preload();
    auto untrusted = Http::Get(url);
    Finish(untrusted);
    EXPECT_FALSE(untrusted->Error().empty()) << "a self-signed certificate was accepted";
    EXPECT_EQ(untrusted->Body(), "");

    // The same server is trusted once its certificate is the configured CA bundle.
    Http::Options trusting;
    trusting.caBundle = cert;
    auto trusted = Http::Get(url, trusting);
    Finish(trusted);
    EXPECT_EQ(trusted->Error(), "");
    EXPECT_EQ(trusted->Body(), "{}");

    server.stop();
    thread.join();
}

TEST(Http, ARoutineResumesWhenItsRequestCompletes)
{
    LocalServer local;
    Harness h;
    h.runtime->StartScreen("Lifecycle");
    auto* awaiter = h.scene().FindRoot("Canvas")->CreateChild("Awaiter")->AddComponent<Awaiter>();
    awaiter->StartRoutine(awaiter->Fetch(local.Url("/velto.php?bundleid=x")));
    for (int i = 0; i < 5000 && awaiter->got.empty(); ++i) {
        h.Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(awaiter->got, R"({"errorCode":0,"q":"x"})");
}

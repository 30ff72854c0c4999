// velto-switch as its operators and the tests use it: bad command lines and answer files are
// refused with a clear message, the answer is served exactly as the file holds it, test modes bend
// it, and only /velto.php is served.
#include "support/RunVelto.h"
#include "support/SwitchServer.h"
#include "support/TempDir.h"

#include "platform/services/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <thread>

using namespace velto;
using namespace velto::test;

namespace {

std::shared_ptr<HttpRequest> Fetch(const std::string& url)
{
    Http::Options options;
    options.caBundle = TestCertificate::Get().cert;
    auto request = Http::Get(url, options);
    for (int i = 0; i < 5000 && !request->IsDone(); ++i) {
        Http::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return request;
}

} // namespace

TEST(VeltoSwitch, RefusesBadCommandLinesAndAnswerFiles)
{
    TempDir dir {"velto-switch-args"};
    std::ofstream(dir / "good.json") << R"({"errorCode":0})";
    std::ofstream(dir / "broken.json") << "{\n\"errorCode\": 0,\n}";
    std::ofstream(dir / "list.json") << "[1]";
    const std::string cert = "--cert '" + TestCertificate::Get().cert.string() + "' --key '" + TestCertificate::Get().key.string() + "'";
    const std::string good = "--answer '" + (dir / "good.json").string() + "' " + cert;
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {cert, "usage: velto-switch --answer FILE"},
        {"--answer '" + (dir / "missing.json").string() + "' " + cert, "missing.json: cannot read the answer file"},
        {"--answer '" + (dir / "broken.json").string() + "' " + cert, "broken.json:3: not JSON"},
        {"--answer '" + (dir / "list.json").string() + "' " + cert, "the answer must be a JSON object"},
        {"--answer '" + (dir / "good.json").string() + "' --cert /nonexistent.pem --key /nonexistent.pem", "cannot use the certificate"},
        {good + " --delay -1", "--delay needs a whole number from 0 to 600, not '-1'"},
        {good + " --status 99", "--status needs a whole number from 200 to 599"},
        {good + " --port 70000", "--port needs a whole number from 0 to 65535"},
        {good + " --frobnicate", "unknown option '--frobnicate'"},
    };
    for (const Case& c : cases) {
        ProcessResult r = RunVelto(c.args, "", VELTO_SWITCH_BINARY);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST(VeltoSwitch, ServesTheAnswerAsTheFileHoldsItAndNothingElse)
{
    const std::string answer = R"({"errorCode": 0, "isReal": 1.0, "count": 3, "url": ""})";
    struct Case {
        std::vector<std::string> flags;
        std::string path;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {{}, "/velto.php?bundleid=com.velto.game&build=1", 200, answer},
        {{"--error-code", "5"}, "/velto.php", 200, R"({"count":3,"errorCode":5,"isReal":1.0,"url":""})"},
        {{"--array"}, "/velto.php", 200, R"([{"count":3,"errorCode":0,"isReal":1.0,"url":""}])"},
        {{"--malformed"}, "/velto.php", 200, answer.substr(0, answer.size() / 2)},
        {{"--status", "503"}, "/velto.php", 503, ""},
        {{}, "/index.html", 404, ""},
    };
    for (const Case& c : cases) {
        SwitchServer server(answer, c.flags);
        auto request = Fetch("https://127.0.0.1:" + std::to_string(server.Port()) + c.path);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Status(), c.status) << c.path;
        if (c.status == 200) {
            EXPECT_EQ(request->Body(), c.body);
        }
        EXPECT_TRUE(server.Logged("GET " + c.path + " " + std::to_string(c.status)))
            << "every request is logged: " << server.RequestLog();
    }
}

TEST(VeltoSwitch, LetsAPageOfAnyOriginReadTheAnswer)
{
    // The browser version asks from its own origin (a simple GET: no preflight); the browser hands
    // it the answer only with this header, on errors too.
    for (const std::vector<std::string>& flags : {std::vector<std::string> {}, std::vector<std::string> {"--status", "503"}}) {
        SwitchServer server(R"({"errorCode": 0, "isReal": 0, "count": 0, "url": ""})", flags);
        httplib::SSLClient client("127.0.0.1", server.Port());
        client.set_ca_cert_path(TestCertificate::Get().cert.c_str());
        client.enable_server_certificate_verification(true);
        auto res = client.Get("/velto.php?bundleid=com.velto.game&build=1", {{"Origin", "https://velto.example.org"}});
        ASSERT_TRUE(res) << httplib::to_string(res.error());
        EXPECT_EQ(res->get_header_value("Access-Control-Allow-Origin"), "*");
        EXPECT_EQ(res->get_header_value("Cache-Control"), "no-store");
    }
}

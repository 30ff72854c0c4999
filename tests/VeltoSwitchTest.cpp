// velto-switch as its operators and the tests use it: bad command lines and answer files are
// refused with a clear message, the answer is served exactly as the file holds it, test modes bend
// it, and only /velto.php is served. And as an attacker uses it: idle, slow and oversized clients
// never keep the game's request waiting, never make the server's memory grow, and never delay
// its stop.
#include "support/RunVelto.h"
#include "support/SwitchServer.h"
#include "support/TempDir.h"

#include "platform/services/Http.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace velto;
using namespace velto::test;

namespace {

std::shared_ptr<HttpRequest> Fetch(const std::string& url, double timeoutSeconds = 10)
{
    Http::Options options;
    options.caBundle = TestCertificate::Get().cert;
    options.timeoutSeconds = timeoutSeconds;
    auto request = Http::Get(url, options);
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds + 2);
    while (!request->IsDone() && std::chrono::steady_clock::now() < until)
        Http::Poll(0.001);
    return request;
}

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A client that behaves as no well-behaved one does: over a plain socket or TLS (the server's
// certificate unchecked: this client is the attacker), with every wait bounded, so that a server
// that holds it up cannot hold the test up for long.
class RawClient {
public:
    RawClient(int port, bool tls, double patience = 1)
    {
        mFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        SetPatience(patience);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(mFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
            return;
        if (!tls) {
            mOk = true;
            return;
        }
        mSsl = SSL_new(Context());
        SSL_set_fd(mSsl, mFd);
        mOk = SSL_connect(mSsl) == 1;
    }
    ~RawClient()
    {
        SSL_free(mSsl);
        if (mFd >= 0)
            close(mFd);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Ok() const { return mOk; }
    // Sends bytes through TLS (or the plain socket); false once the server has gone.
    bool Send(std::string_view bytes)
    {
        if (!mOk)
            return false;
        while (!bytes.empty()) {
            const int n = mSsl ? SSL_write(mSsl, bytes.data(), static_cast<int>(bytes.size()))
                               : static_cast<int>(send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL));
            if (n <= 0)
                return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    // Bytes straight onto the socket, under TLS: the start of a record that never ends.
    bool SendRaw(std::string_view bytes) { return send(mFd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size()); }
    // What the server sends until it closes the connection, or until patience runs out.
    std::string Receive(double patience, bool* closed = nullptr)
    {
        SetPatience(patience);
        std::string got;
        char buffer[4096];
        for (;;) {
            const int n = mSsl ? SSL_read(mSsl, buffer, sizeof buffer) : static_cast<int>(recv(mFd, buffer, sizeof buffer, 0));
            if (n <= 0) {
                const bool timedOut = errno == EAGAIN || errno == EWOULDBLOCK;
                if (closed)
                    *closed = !timedOut;
                return got;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
    }

private:
    static SSL_CTX* Context()
    {
        static SSL_CTX* ctx = [] {
            SSL_CTX* c = SSL_CTX_new(TLS_client_method());
            SSL_CTX_set_verify(c, SSL_VERIFY_NONE, nullptr);
            return c;
        }();
        return ctx;
    }
    void SetPatience(double seconds)
    {
        timeval tv {};
        tv.tv_sec = static_cast<time_t>(seconds);
        tv.tv_usec = static_cast<suseconds_t>((seconds - static_cast<double>(tv.tv_sec)) * 1e6);
        setsockopt(mFd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        setsockopt(mFd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    }

    int mFd = -1;
    SSL* mSsl = nullptr;
    bool mOk = false;
};

// What a test holds against the server: its connections, and threads that keep them busy.
struct Hostility {
    std::vector<std::unique_ptr<RawClient>> clients;
    std::vector<std::thread> threads;
    std::atomic<bool> stop {false};
    ~Hostility()
    {
        stop = true;
        for (auto& t : threads)
            t.join();
    }
    // Opens up to n clients, giving up after a few seconds in all (a server that does not take
    // them keeps the ones it took).
    void Open(int port, int n, bool tls, const std::function<void(RawClient&)>& first = {})
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < n && Since(start) < 8; ++i) {
            auto c = std::make_unique<RawClient>(port, tls);
            if (!c->Ok())
                continue;
            if (first)
                first(*c);
            clients.push_back(std::move(c));
        }
    }
};

// Room for a thousand connections in this process, whatever the shell's soft limit.
void RaiseDescriptorLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

constexpr const char* ANSWER = R"({"errorCode": 0, "isReal": 0, "count": 0, "url": ""})";

} // namespace

TEST(VeltoSwitch, RefusesBadCommandLinesAndAnswerFiles)
{
    TempDir dir {"velto-switch-args"};
    std::ofstream(dir / "good.json") << R"({"errorCode":0})";
    std::ofstream(dir / "broken.json") << "{\n\"errorCode\": 0,\n}";
    std::ofstream(dir / "list.json") << "[1]";
    ASSERT_EQ(mkfifo((dir / "fifo.json").c_str(), 0600), 0);
    std::ofstream(dir / "nul.json", std::ios::binary) << "{\"errorCode\":0}\n" << std::string(1, '\0') << "garbage";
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
        {"--answer '" + (dir / "fifo.json").string() + "' " + cert, "fifo.json: the answer file is not a regular file"},
        {"--answer '" + (dir / "nul.json").string() + "' " + cert, "nul.json:2: not JSON: a NUL byte"},
        {"--answer '" + (dir / "good.json").string() + "' --cert /nonexistent.pem --key /nonexistent.pem", "cannot use the certificate"},
        {good + " --delay -1", "--delay needs a whole number from 0 to 600, not '-1'"},
        {good + " --status 99", "--status needs a whole number from 200 to 599"},
        {good + " --port 70000", "--port needs a whole number from 0 to 65535"},
        {good + " --frobnicate", "unknown option '--frobnicate'"},
        {good + " --log-max-bytes 100", "--log-max-bytes needs a whole number from 4096"},
        {good + " --max-connections 0", "--max-connections needs a whole number from 1"},
    };
    for (const Case& c : cases) {
        // A server that waits on what it reads, or starts serving, is stopped after a while.
        ProcessResult r = RunVelto(c.args, "timeout 20", VELTO_SWITCH_BINARY);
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
        {{"--nul-tail"}, "/velto.php", 200, answer + std::string(1, '\0') + " not json {{{"},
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

// Each kind of hostile client the switch must shrug off, held against it while the game's own
// request is made: the request is answered at once, the server's memory stays small, and SIGTERM
// stops it at once. The figures are printed; the bounds asserted only catch a server that is held
// up (the game gives up on an answer after 10 seconds) or grows without bound.
struct HostileCase {
    const char* id;
    const char* name;
    std::function<void(int port, Hostility& h)> hold;
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.id; }

class VeltoSwitchHostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(VeltoSwitchHostile, NeverKeepsTheGameWaiting)
{
    std::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();
    SwitchServer server(ANSWER);
    // Once before, so that the figure is the server's and not the client's first start.
    ASSERT_EQ(Fetch(server.Url())->Error(), "");
    {
        Hostility hostility;
        GetParam().hold(server.Port(), hostility);
        const size_t held = hostility.clients.size();

        const auto start = std::chrono::steady_clock::now();
        auto request = Fetch(server.Url() + "?bundleid=com.velto.game&build=1");
        const double answeredIn = Since(start);
        const long long peak = server.PeakMemory();
        const double stoppedIn = server.Stop();
        std::printf("[ figures  ] %s: %zu held; the game's request answered in %.1f ms; peak memory %.1f MB; "
                    "SIGTERM to exit %.1f ms\n",
            GetParam().name, held, answeredIn * 1000, static_cast<double>(peak) / 1048576.0, stoppedIn * 1000);
        ASSERT_TRUE(request->IsDone());
        EXPECT_EQ(request->Error(), "") << "not answered within the 10 s the game waits";
        EXPECT_EQ(request->Body(), ANSWER);
#ifndef __SANITIZE_ADDRESS__
        // (Under AddressSanitizer freed memory is held back on purpose, so only the plain build says.)
        EXPECT_LT(peak, 100ll << 20) << "the server's memory grew with what a client sent";
#endif
        EXPECT_GE(stoppedIn, 0) << "SIGTERM did not stop the server within 10 s";
    }
}

namespace {

std::string HeaderLines(size_t count)
{
    std::string lines;
    for (size_t i = 0; i < count; ++i)
        lines += "X-Filler-" + std::to_string(i) + ": aaaaaaaaaaaaaaaaaaaa\r\n";
    return lines;
}

// Clients that stream far more than any request needs, from threads of their own until the
// server cuts them off (or the test ends).
void Flood(int port, Hostility& h, int clients, const std::string& head, const std::string& chunk, size_t chunks)
{
    for (int i = 0; i < clients; ++i) {
        auto c = std::make_unique<RawClient>(port, true, 5);
        if (!c->Ok())
            continue;
        RawClient* client = c.get();
        h.clients.push_back(std::move(c));
        h.threads.emplace_back([client, &h, head, chunk, chunks] {
            if (!client->Send(head))
                return;
            for (size_t sent = 0; sent < chunks && !h.stop && client->Send(chunk); ++sent) {
            }
        });
    }
    // Long enough for a server that reads it all to have read most of it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Clients, VeltoSwitchHostile,
    ::testing::Values(
        HostileCase {"IdleConnections", "500 idle connections",
            [](int port, Hostility& h) { h.Open(port, 500, false); }},
        HostileCase {"DrippingHeaders", "500 TLS connections dripping a header line a second",
            [](int port, Hostility& h) {
                h.Open(port, 500, true, [](RawClient& c) { c.Send("GET /velto.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"); });
                h.threads.emplace_back([&h] {
                    for (int tick = 0; !h.stop; ++tick) {
                        if (tick % 100 == 0)
                            for (auto& c : h.clients)
                                c->Send("X-Drip: " + std::to_string(tick) + "\r\n");
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                });
            }},
        HostileCase {"HeaderFlood", "four GETs of a million header lines each",
            [](int port, Hostility& h) {
                Flood(port, h, 4, "GET /velto.php HTTP/1.1\r\nHost: 127.0.0.1\r\n", HeaderLines(1000), 1000);
            }},
        HostileCase {"HugePosts", "four 300 MB POSTs",
            [](int port, Hostility& h) {
                Flood(port, h, 4, "POST /velto.php HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 314572800\r\n\r\n",
                    std::string(1 << 16, 'x'), 4800);
            }},
        HostileCase {"FullHeadsAtTheCap", "a thousand connections, each with a head just under the cap and a TLS record cut short",
            [](int port, Hostility& h) {
                const std::string head = "GET /velto.php HTTP/1.1\r\nX-Big: " + std::string(8000, 'b') + "\r\n";
                // A record header announcing 16 KB, then only a little of it: the server must
                // keep the whole record's buffer for it.
                const std::string cut = std::string("\x17\x03\x03\x40\x00", 5) + std::string(100, 'r');
                h.Open(port, 1000, true, [&](RawClient& c) {
                    c.Send(head);
                    c.SendRaw(cut);
                });
            }}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.id); });

TEST(VeltoSwitch, RefusesWhatItWillNotReadAndClosesAtOnce)
{
    std::signal(SIGPIPE, SIG_IGN);
    SwitchServer server(ANSWER);
    struct Case {
        const char* what;
        std::string request;
        std::string statusLine;
    };
    const Case cases[] = {
        {"65 header lines", "GET /velto.php HTTP/1.1\r\n" + HeaderLines(65) + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"a head of more than 8 KiB", "GET /velto.php HTTP/1.1\r\nX-Big: " + std::string(9000, 'b') + "\r\n\r\n",
            "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"a POST of 300 MB, its body not sent", "POST /velto.php HTTP/1.1\r\nContent-Length: 314572800\r\n\r\n",
            "HTTP/1.1 405 Method Not Allowed\r\n"},
        {"a PUT", "PUT /velto.php HTTP/1.1\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 405 Method Not Allowed\r\n"},
        {"a GET with a body", "GET /velto.php HTTP/1.1\r\nContent-Length: 5\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"a chunked GET", "GET /velto.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
        {"not HTTP/1.x", "GET /velto.php HTTP/2.0\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
    };
    for (const Case& c : cases) {
        RawClient client(server.Port(), true, 5);
        ASSERT_TRUE(client.Ok());
        client.Send(c.request);
        bool closed = false;
        const std::string answer = client.Receive(5, &closed);
        EXPECT_EQ(answer.substr(0, c.statusLine.size()), c.statusLine) << c.what << ": " << answer;
        EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos) << c.what;
        EXPECT_TRUE(closed) << c.what << ": the connection was left open";
    }
}

TEST(VeltoSwitch, ClosesConnectionsThatDoNotFinishTheirRequestInTime)
{
    std::signal(SIGPIPE, SIG_IGN);
    SwitchServer server(ANSWER);
    struct Case {
        const char* what;
        bool tls;
        std::string firstBytes;
        bool drip;
    };
    const Case cases[] = {
        {"a connection that says nothing", false, "", false},
        {"a TLS handshake and then nothing", true, "", false},
        {"half a request line", true, "GET /velto.ph", false},
        {"a header line every half second", true, "GET /velto.php HTTP/1.1\r\n", true},
    };
    // All at once: each takes the server's whole deadline.
    std::vector<std::thread> clients;
    std::vector<double> took(std::size(cases), -1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        clients.emplace_back([&, i] {
            const Case& c = cases[i];
            RawClient client(server.Port(), c.tls, 5);
            if (!client.Ok())
                return;
            const auto start = std::chrono::steady_clock::now();
            client.Send(c.firstBytes);
            bool closed = false;
            // Dripping on for up to 20 s: a server without a deadline for the whole request keeps it.
            for (int line = 0; line < 40 && !closed; ++line) {
                client.Receive(c.drip ? 0.5 : 20, &closed);
                if (c.drip && !closed)
                    closed = !client.Send("X-Drip: " + std::to_string(line) + "\r\n");
            }
            if (closed)
                took[i] = Since(start);
        });
    }
    for (auto& t : clients)
        t.join();
    for (size_t i = 0; i < std::size(cases); ++i) {
        std::printf("[ figures  ] %s: closed by the server after %.2f s\n", cases[i].what, took[i]);
        EXPECT_GE(took[i], 0) << cases[i].what << ": still open after 20 s";
        EXPECT_LT(took[i], 10) << cases[i].what;
    }
}

TEST(VeltoSwitch, KeepsItsRequestLogWithinItsSize)
{
    SwitchServer server(ANSWER, {"--log-max-bytes", "4096"});
    httplib::SSLClient client("127.0.0.1", server.Port());
    client.set_ca_cert_path(TestCertificate::Get().cert.c_str());
    client.enable_server_certificate_verification(true);
    for (int i = 0; i < 300; ++i) {
        auto res = client.Get("/velto.php?request=" + std::to_string(i));
        ASSERT_TRUE(res) << httplib::to_string(res.error());
    }
    ASSERT_TRUE(server.Logged("?request=299 200"));
    const std::string current = server.RequestLog();
    const std::string previous = ReadFile(server.Dir() / "requests.log.1");
    EXPECT_LE(current.size(), 4096u);
    EXPECT_GT(previous.size(), 3000u) << "the full log was kept as requests.log.1";
    EXPECT_LE(previous.size(), 4096u);
    EXPECT_EQ(previous.back(), '\n') << "lines are never cut in two";
}

TEST(VeltoSwitch, AnswersByteForByteAsItAlwaysHas)
{
    // The bytes the switch has always sent (they were cpp-httplib's): the status line, the headers
    // in the order of their names, and the body as the file holds it.
    SwitchServer server(ANSWER);
    const std::string body = ANSWER;
    const std::string length = "Content-Length: " + std::to_string(body.size()) + "\r\n";
    const std::string head = "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\nCache-Control: no-store\r\n";
    struct Case {
        std::string request;
        std::string answer;
    };
    const Case cases[] = {
        {"GET /velto.php?bundleid=com.velto.game&build=1 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
            head + "Connection: close\r\n" + length + "Content-Type: application/json\r\n\r\n" + body},
        // Kept alive for a second, then closed.
        {"GET /velto.php?bundleid=com.velto.game&build=1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n",
            head + length + "Content-Type: application/json\r\nKeep-Alive: timeout=1, max=100\r\n\r\n" + body},
        {"HEAD /velto.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n",
            "HTTP/1.1 200 OK\r\nAccept-Ranges: bytes\r\nAccess-Control-Allow-Origin: *\r\nCache-Control: no-store\r\nConnection: close\r\n" +
                length + "Content-Type: application/json\r\n\r\n"},
        {"GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nKeep-Alive: timeout=1, max=100\r\n\r\n"},
        {"GET /index.html HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 404 Not Found\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"},
    };
    for (const Case& c : cases) {
        RawClient client(server.Port(), true, 5);
        ASSERT_TRUE(client.Ok());
        client.Send(c.request);
        bool closed = false;
        EXPECT_EQ(client.Receive(5, &closed), c.answer) << c.request;
        EXPECT_TRUE(closed) << c.request;
    }
}

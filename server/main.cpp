// velto-switch: the remote start-up switch the game asks before its start screen. It answers
// GET /velto.php over HTTPS with the JSON object of an answer file, logs every request, and has test
// modes (slow, error status, malformed body, errorCode, array body) for trying the client.
#include "SwitchAnswer.h"

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <string>
#include <filesystem>
#include <thread>

namespace {

const char* kUsage =
    "usage: velto-switch --answer FILE --cert FILE --key FILE [options]\n"
    "  --host ADDR        address to listen on (default 127.0.0.1)\n"
    "  --port N           port (default 7000; 0 picks a free one)\n"
    "  --threads N        worker threads (default 8)\n"
    "  --log FILE         also append the request log to FILE\n"
    "test modes:\n"
    "  --delay S          answer after S seconds\n"
    "  --hold FILE        answer only once FILE exists (a test lets a held answer go)\n"
    "  --status N         answer with HTTP status N\n"
    "  --malformed        a body that is not JSON\n"
    "  --array            the answer wrapped in a JSON array\n"
    "  --error-code N     the answer with \"errorCode\" set to N\n";

struct Options {
    std::string answerFile, cert, key, host = "127.0.0.1", logFile, holdFile;
    int port = 7000;
    int threads = 8;
    velto::server::SwitchModes modes;
};

[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "velto-switch: " << message << '\n';
    std::exit(2);
}

long long ParseWhole(const char* text, const char* option, long long min, long long max)
{
    long long v = 0;
    auto [ptr, ec] = std::from_chars(text, text + std::strlen(text), v);
    if (ec != std::errc() || *ptr != '\0' || v < min || v > max)
        Fail(std::string(option) + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
            ", not '" + text + "'");
    return v;
}

Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> const char* {
            if (i + 1 >= argc)
                Fail(arg + " needs a value");
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            std::exit(0);
        } else if (arg == "--answer") {
            o.answerFile = value();
        } else if (arg == "--cert") {
            o.cert = value();
        } else if (arg == "--key") {
            o.key = value();
        } else if (arg == "--host") {
            o.host = value();
        } else if (arg == "--port") {
            o.port = static_cast<int>(ParseWhole(value(), "--port", 0, 65535));
        } else if (arg == "--threads") {
            o.threads = static_cast<int>(ParseWhole(value(), "--threads", 1, 256));
        } else if (arg == "--log") {
            o.logFile = value();
        } else if (arg == "--delay") {
            o.modes.delaySeconds = static_cast<double>(ParseWhole(value(), "--delay", 0, 600));
        } else if (arg == "--hold") {
            o.holdFile = value();
        } else if (arg == "--status") {
            o.modes.status = static_cast<int>(ParseWhole(value(), "--status", 200, 599));
        } else if (arg == "--malformed") {
            o.modes.malformed = true;
        } else if (arg == "--array") {
            o.modes.array = true;
        } else if (arg == "--error-code") {
            o.modes.setErrorCode = true;
            o.modes.errorCode = ParseWhole(value(), "--error-code", INT64_MIN, INT64_MAX);
        } else {
            std::cerr << "velto-switch: unknown option '" << arg << "'\n" << kUsage;
            std::exit(2);
        }
    }
    if (o.answerFile.empty() || o.cert.empty() || o.key.empty()) {
        std::cerr << kUsage;
        std::exit(2);
    }
    return o;
}

// Log lines never carry a client's control characters as they are.
std::string Printable(const std::string& text)
{
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string UtcNow()
{
    std::time_t t = std::time(nullptr);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

// Sleeps that a shutdown cuts short, so a slow answer never holds the server open.
struct Stopper {
    std::mutex m;
    std::condition_variable cv;
    bool stopping = false;
    // false once the server is stopping.
    bool SleepFor(double seconds)
    {
        std::unique_lock lock(m);
        return !cv.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return stopping; });
    }
    void Stop()
    {
        {
            std::lock_guard lock(m);
            stopping = true;
        }
        cv.notify_all();
    }
};

} // namespace

int main(int argc, char** argv)
{
    Options o = Parse(argc, argv);
    std::string fileText;
    try {
        fileText = velto::server::ReadAnswerFile(o.answerFile);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    const velto::server::SwitchAnswer answer = velto::server::MakeAnswer(fileText, o.modes);

    std::ofstream logFile;
    if (!o.logFile.empty()) {
        logFile.open(o.logFile, std::ios::app);
        if (!logFile)
            Fail(o.logFile + ": cannot open the log file");
    }
    std::mutex logMutex;
    auto logLine = [&](const std::string& line) {
        std::lock_guard lock(logMutex);
        std::cerr << line << '\n';
        if (logFile.is_open())
            logFile << line << std::endl;
    };

    // SIGINT and SIGTERM are taken by the main thread alone (sigwait below), so every worker
    // thread is created with them blocked.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    httplib::SSLServer server(o.cert.c_str(), o.key.c_str());
    if (!server.is_valid())
        Fail("cannot use the certificate " + o.cert + " with the key " + o.key);
    // Without TCP_NODELAY a small answer waits for the peer's delayed ACK (about 40 ms); idle
    // keep-alive connections would otherwise hold every worker thread for the default 5 seconds.
    server.set_tcp_nodelay(true);
    server.set_keep_alive_timeout(1);
    server.set_keep_alive_max_count(100);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    const int threads = o.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };

    Stopper stopper;
    server.Get("/velto.php", [&](const httplib::Request&, httplib::Response& res) {
        if (o.modes.delaySeconds > 0)
            stopper.SleepFor(o.modes.delaySeconds);
        // A test that runs on virtual time cannot race a real clock: it lets the answer go itself.
        std::error_code ec;
        while (!o.holdFile.empty() && !std::filesystem::exists(o.holdFile, ec) && stopper.SleepFor(0.01)) {
        }
        res.status = answer.status;
        res.set_header("Cache-Control", "no-store");
        // The browser version of the game is a page of another origin: its fetch may read the
        // answer only when the answer says so. The answer is the same public text for everyone
        // and no credentials are involved, so any origin may.
        res.set_header("Access-Control-Allow-Origin", "*");
        res.set_content(answer.body, answer.contentType.c_str());
    });
    server.set_logger([&](const httplib::Request& req, const httplib::Response& res) {
        logLine(UtcNow() + " " + Printable(req.remote_addr) + ":" + std::to_string(req.remote_port) + " " +
            Printable(req.method) + " " + Printable(req.target) + " " + std::to_string(res.status) + " " +
            std::to_string(res.body.size()) + " B");
    });

    int port = o.port;
    if (port == 0) {
        port = server.bind_to_any_port(o.host.c_str());
        if (port <= 0)
            Fail("cannot listen on " + o.host);
    } else if (!server.bind_to_port(o.host.c_str(), port)) {
        Fail("cannot listen on " + o.host + ":" + std::to_string(port) + " (is another switch running?)");
    }
    std::thread listener([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::cout << "velto-switch: listening on https://" << o.host << ":" << port << "/velto.php" << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    stopper.Stop();
    server.stop();
    listener.join();
    return 0;
}

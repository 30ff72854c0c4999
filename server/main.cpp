// velto-switch: the remote start-up switch the game asks before its start screen. It answers
// GET /velto.php over HTTPS with the JSON object of an answer file, logs every request, and has test
// modes (slow, error status, malformed body, errorCode, array body) for trying the client.
#include "RequestLog.h"
#include "SwitchAnswer.h"
#include "SwitchService.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <charconv>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <netdb.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The defaults named here are plain text, not derived: 7000 and the host repeat the initializers
// of Options below, and 4 loops and 1000 connections those of SwitchService::Options. A change to
// one needs the same change here.
const char* kUsage =
    "usage: velto-switch --answer FILE --cert FILE --key FILE [options]\n"
    "  --host ADDR            address to listen on (default 127.0.0.1)\n"
    "  --port N               port (default 7000; 0 picks a free one)\n"
    "  --threads N            event loops (default 4)\n"
    "  --max-connections N    connections held at once (default 1000)\n"
    "  --log FILE             write the request log to FILE instead of stderr\n"
    "  --log-max-bytes N      start FILE anew (the old one kept as FILE.1) past N bytes (default 16 MiB)\n"
    "test modes:\n"
    "  --delay S          answer after S seconds\n"
    "  --hold FILE        answer only once FILE exists (a test lets a held answer go)\n"
    "  --status N         answer with HTTP status N\n"
    "  --malformed        a body that is not JSON\n"
    "  --array            the answer wrapped in a JSON array\n"
    "  --nul-tail         the answer followed by a NUL byte and text that is not JSON\n"
    "  --error-code N     the answer with \"errorCode\" set to N\n";

// What Parse fills in; an option not given keeps the initializer. logMaxBytes is signed because
// ParseWhole returns long long, and main can cast it to uint64_t since Parse accepts nothing under
// 4096.
struct Options {
    std::string answerFile, cert, key, host = "127.0.0.1", logFile;
    int port = 7000;
    long long logMaxBytes = static_cast<long long>(velto::server::RequestLog::DEFAULT_MAX_BYTES);
    velto::server::SwitchService::Options service;
    velto::server::SwitchModes modes;
};

// Being noreturn, it lets callers carry on below a failed check as if it had passed. std::exit
// does not unwind the stack, so locals of the calling functions are not destroyed.
[[noreturn]] void Fail(const std::string& message)
{
    std::cerr << "velto-switch: " << message << '\n';
    std::exit(2);
}

// The whole text must be the number: from_chars takes no leading space or plus sign and stops at
// the first character that does not fit. "80x" leaves ptr on the x and is refused; an empty text
// or one too large for long long sets ec. Both bounds are inclusive.
long long ParseWhole(const char* text, const char* option, long long min, long long max)
{
    long long v = 0;
    auto [ptr, ec] = std::from_chars(text, text + std::strlen(text), v);
    if (ec != std::errc() || *ptr != '\0' || v < min || v > max)
        Fail(std::string(option) + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
            ", not '" + text + "'");
    return v;
}

// Reads the words from left to right, so an option given twice keeps its last value. Bad input
// ends the process with status 2 and help with status 0; a return therefore means that the three
// required files were named.
Options Parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Taking a value moves i on, so the loop does not read that word as an option. The word is
        // taken whatever it looks like: "--log --array" logs to a file called --array and leaves
        // the array mode off.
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
            o.service.threads = static_cast<int>(ParseWhole(value(), "--threads", 1, 256));
        } else if (arg == "--max-connections") {
            o.service.maxConnections = static_cast<size_t>(ParseWhole(value(), "--max-connections", 1, 100000));
        } else if (arg == "--log") {
            o.logFile = value();
        } else if (arg == "--log-max-bytes") {
            o.logMaxBytes = ParseWhole(value(), "--log-max-bytes", 4096, 1LL << 40);
        } else if (arg == "--delay") {
            // Whole seconds only, though the field is a double: "1.5" stops the parse at the point
            // and is refused.
            o.service.delaySeconds = static_cast<double>(ParseWhole(value(), "--delay", 0, 600));
        } else if (arg == "--hold") {
            o.service.holdFile = value();
        } else if (arg == "--status") {
            o.modes.status = static_cast<int>(ParseWhole(value(), "--status", 200, 599));
        } else if (arg == "--malformed") {
            o.modes.malformed = true;
        } else if (arg == "--array") {
            o.modes.array = true;
        } else if (arg == "--nul-tail") {
            o.modes.nulTail = true;
        } else if (arg == "--error-code") {
            // A flag of its own is needed because the whole 64-bit range is accepted, 0 included,
            // which leaves no number free to mean "not given".
            o.modes.setErrorCode = true;
            o.modes.errorCode = ParseWhole(value(), "--error-code", INT64_MIN, INT64_MAX);
        } else {
            std::cerr << "velto-switch: unknown option '" << arg << "'\n" << kUsage;
            std::exit(2);
        }
    }
    // An empty value counts as missing here, so --cert "" ends in the usage text too.
    if (o.answerFile.empty() || o.cert.empty() || o.key.empty()) {
        std::cerr << kUsage;
        std::exit(2);
    }
    return o;
}

// The caller owns the context returned and must free it once nothing serves from it.
SSL_CTX* MakeContext(const Options& o)
{
    SSL_CTX* ctx = SSL_CTX_new(TLS_server_method());
    if (!ctx)
        Fail("cannot start TLS");
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    // An idle connection keeps no read or write buffer, and a write cut short is taken up again
    // from wherever its bytes now are.
    SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_ENABLE_PARTIAL_WRITE);
    // The server's session cache is bounded (resumption is the clients' business, through tickets).
    SSL_CTX_sess_set_cache_size(ctx, 1024);
    // The order matters: the key is checked against the certificate only after both have loaded,
    // so a key belonging to another certificate stops the start instead of failing later
    // handshakes.
    if (SSL_CTX_use_certificate_chain_file(ctx, o.cert.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(ctx, o.key.c_str(), SSL_FILETYPE_PEM) != 1 || SSL_CTX_check_private_key(ctx) != 1)
        Fail("cannot use the certificate " + o.cert + " with the key " + o.key);
    return ctx;
}

// A listening, non-blocking socket on host:port; port 0 picks a free one, which port then holds.
int ListenOn(const std::string& host, int& port)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
        Fail("cannot listen on " + host + ": not an address");
    int fd = -1;
    // Ends at the first address that can be bound. A name that resolves to an IPv6 and an IPv4
    // address is thus served on one of them, the second being tried only if the first fails.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        const int one = 1;
        // Lets a restarted switch bind its port while connections of the previous run are still in
        // TIME_WAIT.
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (bind(fd, a->ai_addr, a->ai_addrlen) != 0 || listen(fd, 4096) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    freeaddrinfo(found);
    if (fd < 0) {
        if (port == 0)
            Fail("cannot listen on " + host);
        Fail("cannot listen on " + host + ":" + std::to_string(port) + " (is another switch running?)");
    }
    sockaddr_storage bound {};
    socklen_t length = sizeof bound;
    // With port 0 the kernel chooses at bind, so the number has to be asked for afterwards. The
    // family decides which struct holds it, in network byte order: a request for 0 may come back
    // as 43211, which main then prints.
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    port = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(bound).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(bound).sin_port);
    return fd;
}

// Every connection is a descriptor: as many as the system lets this process have.
void RaiseDescriptorLimit()
{
    rlimit limit {};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        // A process may raise its soft limit up to the hard one without privileges. If this fails
        // the start goes on under the old limit.
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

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

    // Declared outside the try, and before the service, so that it outlives the loops that are
    // handed a reference to it.
    std::unique_ptr<velto::server::RequestLog> log;
    try {
        log = std::make_unique<velto::server::RequestLog>(o.logFile, static_cast<uint64_t>(o.logMaxBytes));
    } catch (const std::exception& e) {
        Fail(e.what());
    }

    // SIGINT and SIGTERM are taken by the main thread alone (sigwait below), so every loop thread
    // is created with them blocked; a client that goes away while it is answered is no signal.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Must come before Start, since threads inherit the mask of their creator. A signal that
    // arrives from here on stays pending, so sigwait returns at once even if it came during
    // start-up.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    RaiseDescriptorLimit();

    SSL_CTX* ctx = MakeContext(o);
    int port = o.port;
    const int listenFd = ListenOn(o.host, port);
    int received = 0;
    {
        // The inner block destroys the service before the context is freed below. The service
        // takes over listenFd, so main does not close it.
        velto::server::SwitchService service(ctx, listenFd, answer, o.service, *log);
        service.Start();
        // Printed once the loops are started, and flushed by endl, so a program reading this
        // through a pipe gets the real port without delay.
        std::cout << "velto-switch: listening on https://" << o.host << ":" << port << "/velto.php" << std::endl;
        sigwait(&signals, &received);
        service.Stop();
    }
    SSL_CTX_free(ctx);
    return 0;
}

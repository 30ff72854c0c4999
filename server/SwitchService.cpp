#include "SwitchService.h"

#include "RequestHead.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace velto::server {

namespace {

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The reason phrases of the status line, as the switch has always sent them.
std::string_view Reason(int status)
{
    static const std::pair<int, std::string_view> REASONS[] = {
        {200, "OK"}, {201, "Created"}, {202, "Accepted"}, {203, "Non-Authoritative Information"}, {204, "No Content"},
        {205, "Reset Content"}, {206, "Partial Content"}, {207, "Multi-Status"}, {208, "Already Reported"}, {226, "IM Used"},
        {300, "Multiple Choice"}, {301, "Moved Permanently"}, {302, "Found"}, {303, "See Other"}, {304, "Not Modified"},
        {305, "Use Proxy"}, {306, "unused"}, {307, "Temporary Redirect"}, {308, "Permanent Redirect"}, {400, "Bad Request"},
        {401, "Unauthorized"}, {402, "Payment Required"}, {403, "Forbidden"}, {404, "Not Found"}, {405, "Method Not Allowed"},
        {406, "Not Acceptable"}, {407, "Proxy Authentication Required"}, {408, "Request Timeout"}, {409, "Conflict"},
        {410, "Gone"}, {411, "Length Required"}, {412, "Precondition Failed"}, {413, "Payload Too Large"},
        {414, "URI Too Long"}, {415, "Unsupported Media Type"}, {416, "Range Not Satisfiable"}, {417, "Expectation Failed"},
        {418, "I'm a teapot"}, {421, "Misdirected Request"}, {422, "Unprocessable Entity"}, {423, "Locked"},
        {424, "Failed Dependency"}, {425, "Too Early"}, {426, "Upgrade Required"}, {428, "Precondition Required"},
        {429, "Too Many Requests"}, {431, "Request Header Fields Too Large"}, {451, "Unavailable For Legal Reasons"},
        {501, "Not Implemented"}, {502, "Bad Gateway"}, {503, "Service Unavailable"}, {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"}, {506, "Variant Also Negotiates"}, {507, "Insufficient Storage"},
        {508, "Loop Detected"}, {510, "Not Extended"}, {511, "Network Authentication Required"},
    };
    for (const auto& [code, reason] : REASONS)
        if (code == status)
            return reason;
    return "Internal Server Error";
}

std::string StatusLine(int status) { return "HTTP/1.1 " + std::to_string(status) + " " + std::string(Reason(status)) + "\r\n"; }

// Header lines are in the order of their names, and a connection that stays open says for how long.
std::string Ending(bool close) { return close ? "" : "Keep-Alive: timeout=1, max=100\r\n"; }

std::string AnswerBytes(const SwitchAnswer& answer, bool head, bool close)
{
    std::string out = StatusLine(answer.status);
    if (head)
        out += "Accept-Ranges: bytes\r\n";
    // The browser version of the game is a page of another origin: its fetch may read the answer
    // only when the answer says so. The answer is the same public text for everyone and no
    // credentials are involved, so any origin may.
    out += "Access-Control-Allow-Origin: *\r\nCache-Control: no-store\r\n";
    if (close)
        out += "Connection: close\r\n";
    out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\nContent-Type: " + answer.contentType + "\r\n";
    out += Ending(close) + "\r\n";
    if (!head)
        out += answer.body;
    return out;
}

// An answer without a body: 404 for any other path, and the refusals, which always close.
std::string EmptyBytes(int status, bool close, std::string_view extra = {})
{
    std::string out = StatusLine(status);
    out += extra;
    if (close)
        out += "Connection: close\r\n";
    out += "Content-Length: 0\r\n" + Ending(close) + "\r\n";
    return out;
}

std::string Peer(const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = "?";
    int port = 0;
    if (address.ss_family == AF_INET) {
        const auto& a = reinterpret_cast<const sockaddr_in&>(address);
        inet_ntop(AF_INET, &a.sin_addr, text, sizeof text);
        port = ntohs(a.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& a = reinterpret_cast<const sockaddr_in6&>(address);
        inet_ntop(AF_INET6, &a.sin6_addr, text, sizeof text);
        port = ntohs(a.sin6_port);
    }
    return std::string(text) + ":" + std::to_string(port);
}

} // namespace

struct SwitchService::Shared {
    SSL_CTX* ctx = nullptr;
    int listenFd = -1;
    int stopFd = -1;
    Options options;
    RequestLog* log = nullptr;
    size_t capPerLoop = 0;
    SwitchAnswer answer;
    // The answer's bytes for GET and HEAD, on a connection that stays open and on one that closes.
    std::string get[2], head[2];
};

namespace {

enum class State {
    Handshake, // TLS handshake under way
    Reading,   // reading a request head
    Waiting,   // a complete request, its answer held back (--delay, --hold)
    Writing,   // sending an answer
};

struct Connection {
    int fd = -1;
    SSL* ssl = nullptr;
    State state = State::Handshake;
    uint32_t events = 0;
    std::string peer;
    std::string in;      // received bytes not yet taken as a head
    size_t scanned = 0;  // bytes of `in` already known to hold no line end
    std::string out;     // the answer being sent
    size_t sent = 0;
    bool closeAfter = false;
    std::string logLine; // written once the answer has gone out
    double waitingSince = 0; // when the request now awaited began to be awaited
    double deadline = 0;
    double idleUntil = 0;    // a kept-alive connection with no byte of a new request by then closes
    double answerAt = 0;
    int served = 0;
    bool handshaken = false;
};

class Loop {
public:
    explicit Loop(SwitchService::Shared& shared)
        : mShared(shared)
    {
        mEpoll = epoll_create1(EPOLL_CLOEXEC);
        if (mEpoll < 0)
            throw std::runtime_error("cannot create an event loop");
        epoll_event stop {};
        stop.events = EPOLLIN;
        stop.data.fd = mShared.stopFd;
        epoll_ctl(mEpoll, EPOLL_CTL_ADD, mShared.stopFd, &stop);
        Listen(true);
    }

    ~Loop()
    {
        for (auto& [fd, c] : mConnections) {
            SSL_free(c->ssl);
            ::close(fd);
        }
        ::close(mEpoll);
    }

    void Run()
    {
        epoll_event events[128];
        double nextSweep = Now();
        for (;;) {
            const double now = Now();
            const int timeout = std::max(0, static_cast<int>((nextSweep - now) * 1000) + 1);
            const int n = epoll_wait(mEpoll, events, 128, timeout);
            if (n < 0 && errno != EINTR)
                return;
            for (int i = 0; i < n; ++i) {
                const int fd = events[i].data.fd;
                if (fd == mShared.stopFd)
                    return;
                if (fd == mShared.listenFd) {
                    Accept();
                    continue;
                }
                auto it = mConnections.find(fd);
                if (it != mConnections.end())
                    Serve(*it->second, events[i].events);
            }
            if (Now() >= nextSweep) {
                Sweep();
                // Held answers are let go within 10 ms of their time; deadlines are kept to 50 ms.
                nextSweep = Now() + (mWaiting > 0 ? 0.01 : 0.05);
            }
        }
    }

private:
    void Listen(bool on)
    {
        if (on == mListening)
            return;
        if (on) {
            epoll_event ev {};
            // One loop is woken for each new connection, not all of them.
            ev.events = EPOLLIN | EPOLLEXCLUSIVE;
            ev.data.fd = mShared.listenFd;
            if (epoll_ctl(mEpoll, EPOLL_CTL_ADD, mShared.listenFd, &ev) != 0)
                return;
        } else {
            epoll_ctl(mEpoll, EPOLL_CTL_DEL, mShared.listenFd, nullptr);
        }
        mListening = on;
    }

    // The connection that has waited longest, over a second, for its request to be complete.
    Connection* Evictable(double now)
    {
        Connection* oldest = nullptr;
        for (auto& [fd, c] : mConnections) {
            if (c->state != State::Handshake && c->state != State::Reading)
                continue;
            if (now - c->waitingSince < 1.0)
                continue;
            if (!oldest || c->waitingSince < oldest->waitingSince)
                oldest = c.get();
        }
        return oldest;
    }

    void Accept()
    {
        for (int batch = 0; batch < 64; ++batch) {
            const double now = Now();
            if (mConnections.size() >= mShared.capPerLoop) {
                Connection* victim = Evictable(now);
                if (!victim) {
                    // Full of connections that are young or being answered: the others take the
                    // new ones meanwhile, or the kernel queues them.
                    Listen(false);
                    return;
                }
                Close(*victim, false);
            }
            sockaddr_storage address {};
            socklen_t length = sizeof address;
            const int fd = accept4(mShared.listenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Out of descriptors: stop taking connections until one closes or the next sweep.
                    Listen(false);
                    mRetryListen = true;
                }
                return;
            }
            // Without TCP_NODELAY a small answer waits for the peer's delayed ACK (about 40 ms).
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            c->ssl = SSL_new(mShared.ctx);
            if (!c->ssl) {
                ::close(fd);
                continue;
            }
            SSL_set_fd(c->ssl, fd);
            c->peer = Peer(address);
            c->waitingSince = now;
            c->deadline = now + SwitchService::REQUEST_SECONDS;
            epoll_event ev {};
            ev.events = EPOLLIN;
            ev.data.fd = fd;
            if (epoll_ctl(mEpoll, EPOLL_CTL_ADD, fd, &ev) != 0) {
                SSL_free(c->ssl);
                ::close(fd);
                continue;
            }
            c->events = EPOLLIN;
            mConnections.emplace(fd, std::move(c));
        }
    }

    void Want(Connection& c, uint32_t events)
    {
        if (c.events == events)
            return;
        epoll_event ev {};
        ev.events = events;
        ev.data.fd = c.fd;
        epoll_ctl(mEpoll, EPOLL_CTL_MOD, c.fd, &ev);
        c.events = events;
    }

    // Waits for what OpenSSL asks for; false when the connection failed and was closed.
    bool Retry(Connection& c, int result)
    {
        switch (SSL_get_error(c.ssl, result)) {
        case SSL_ERROR_WANT_READ:
            Want(c, EPOLLIN);
            return true;
        case SSL_ERROR_WANT_WRITE:
            Want(c, EPOLLOUT);
            return true;
        default:
            ERR_clear_error();
            Close(c, false);
            return false;
        }
    }

    void Serve(Connection& c, uint32_t events)
    {
        if ((events & (EPOLLHUP | EPOLLERR)) && !(events & EPOLLIN)) {
            Close(c, false);
            return;
        }
        switch (c.state) {
        case State::Handshake:
            Handshake(c);
            return;
        case State::Reading:
            Read(c);
            return;
        case State::Writing:
            Write(c);
            return;
        case State::Waiting:
            return;
        }
    }

    void Handshake(Connection& c)
    {
        const int r = SSL_accept(c.ssl);
        if (r != 1) {
            Retry(c, r);
            return;
        }
        c.handshaken = true;
        c.state = State::Reading;
        Read(c);
    }

    void Read(Connection& c)
    {
        char buffer[4096];
        for (;;) {
            if (TakeHead(c))
                return;
            if (c.in.size() >= RequestHead::MAX_BYTES)
                return; // TakeHead has refused it
            const int n = SSL_read(c.ssl, buffer, static_cast<int>(std::min(sizeof buffer, RequestHead::MAX_BYTES + 1 - c.in.size())));
            if (n <= 0) {
                Retry(c, n);
                return;
            }
            if (c.in.empty() && c.served > 0) {
                // The first byte of a kept-alive connection's next request: it has the whole
                // request time from now on, and no more idle allowance.
                c.waitingSince = Now();
                c.deadline = c.waitingSince + SwitchService::REQUEST_SECONDS;
            }
            c.in.append(buffer, static_cast<size_t>(n));
        }
    }

    // Takes a whole head from what has arrived and answers it; false while the head is incomplete.
    bool TakeHead(Connection& c)
    {
        if (c.in.empty())
            return false;
        // Nothing new can end a line unless a line end has arrived (or the cap is reached).
        if (c.in.find('\n', c.scanned) == std::string::npos && c.in.size() < RequestHead::MAX_BYTES) {
            c.scanned = c.in.size();
            return false;
        }
        RequestHead head;
        size_t consumed = 0;
        const RequestHead::Parse parse = RequestHead::Read(c.in, head, consumed);
        c.scanned = 0;
        const bool lastAllowed = c.served + 1 >= SwitchService::KEEP_ALIVE_MAX;
        switch (parse) {
        case RequestHead::Parse::Incomplete:
            c.scanned = c.in.size();
            return false;
        case RequestHead::Parse::TooLarge:
            Refuse(c, head, 431);
            return true;
        case RequestHead::Parse::Malformed:
            Refuse(c, head, 400);
            return true;
        case RequestHead::Parse::Complete:
            break;
        }
        const bool isGet = head.method == "GET";
        const bool isHead = head.method == "HEAD";
        // Answering may close the connection: nothing of it is touched after an answer.
        if (head.Path() != "/velto.php") {
            const bool close = head.wantsClose || head.announcesBody || lastAllowed;
            c.in.erase(0, consumed);
            Answer(c, head, 404, EmptyBytes(404, close), 0, close);
            return true;
        }
        if (!isGet && !isHead) {
            Refuse(c, head, 405);
            return true;
        }
        if (head.announcesBody) {
            Refuse(c, head, 400);
            return true;
        }
        const bool close = head.wantsClose || lastAllowed;
        const std::string& bytes = isHead ? mShared.head[close] : mShared.get[close];
        c.in.erase(0, consumed);
        const SwitchService::Options& o = mShared.options;
        if (o.delaySeconds > 0 || !o.holdFile.empty()) {
            c.state = State::Waiting;
            c.answerAt = Now() + o.delaySeconds;
            c.out = bytes;
            c.closeAfter = close;
            c.logLine = LogLine(c, head, mShared.answer.status, mShared.answer.body.size());
            ++mWaiting;
            Want(c, 0);
            return true;
        }
        Answer(c, head, mShared.answer.status, bytes, mShared.answer.body.size(), close);
        return true;
    }

    std::string LogLine(const Connection& c, const RequestHead& head, int status, size_t bodyBytes) const
    {
        auto shown = [](const std::string& s) { return s.empty() ? std::string("-") : RequestLog::Printable(s); };
        return RequestLog::UtcNow() + " " + c.peer + " " + shown(head.method) + " " + shown(head.target) + " " +
            std::to_string(status) + " " + std::to_string(bodyBytes) + " B";
    }

    // A request that is not answered: the connection closes after the refusal, and whatever the
    // client sends after it is never read.
    void Refuse(Connection& c, const RequestHead& head, int status)
    {
        const std::string_view extra = status == 405 ? std::string_view("Allow: GET, HEAD\r\n") : std::string_view();
        Answer(c, head, status, EmptyBytes(status, true, extra), 0, true);
    }

    void Answer(Connection& c, const RequestHead& head, int status, const std::string& bytes, size_t bodyBytes, bool close)
    {
        c.logLine = LogLine(c, head, status, bodyBytes);
        c.out = bytes;
        c.closeAfter = close;
        Send(c);
    }

    void Send(Connection& c)
    {
        c.state = State::Writing;
        c.sent = 0;
        c.deadline = Now() + SwitchService::REQUEST_SECONDS;
        Write(c);
    }

    void Write(Connection& c)
    {
        while (c.sent < c.out.size()) {
            const int n = SSL_write(c.ssl, c.out.data() + c.sent, static_cast<int>(c.out.size() - c.sent));
            if (n <= 0) {
                Retry(c, n);
                return;
            }
            c.sent += static_cast<size_t>(n);
        }
        mShared.log->Write(c.logLine);
        if (c.closeAfter) {
            Close(c, true);
            return;
        }
        ++c.served;
        c.out.clear();
        c.logLine.clear();
        c.state = State::Reading;
        const double now = Now();
        c.waitingSince = now;
        c.deadline = now + SwitchService::REQUEST_SECONDS;
        c.idleUntil = c.in.empty() ? now + SwitchService::KEEP_ALIVE_SECONDS : c.deadline;
        Want(c, EPOLLIN);
        Read(c);
    }

    void Close(Connection& c, bool politely)
    {
        if (c.state == State::Waiting)
            --mWaiting;
        // A close_notify when the client has been answered; never waited for.
        if (politely && c.handshaken)
            SSL_shutdown(c.ssl);
        ERR_clear_error();
        SSL_free(c.ssl);
        epoll_ctl(mEpoll, EPOLL_CTL_DEL, c.fd, nullptr);
        const int fd = c.fd;
        ::close(fd);
        mConnections.erase(fd); // c is gone from here on
        if (!mListening && !mRetryListen && mConnections.size() < mShared.capPerLoop)
            Listen(true);
    }

    void Sweep()
    {
        const double now = Now();
        if (mRetryListen) {
            mRetryListen = false;
            if (mConnections.size() < mShared.capPerLoop)
                Listen(true);
        }
        // Full, but with a connection that a newcomer may now take the place of: take newcomers
        // again (Accept makes the room when one comes).
        if (!mListening && !mRetryListen && Evictable(now))
            Listen(true);
        bool held = false;
        if (mWaiting > 0 && !mShared.options.holdFile.empty()) {
            std::error_code ec;
            held = !std::filesystem::exists(mShared.options.holdFile, ec);
        }
        std::vector<Connection*> expired, due;
        for (auto& [fd, c] : mConnections) {
            if (c->state == State::Waiting) {
                if (now >= c->answerAt && !held)
                    due.push_back(c.get());
                continue;
            }
            const bool idle = c->state == State::Reading && c->in.empty() && c->served > 0 && now >= c->idleUntil;
            if (now >= c->deadline || idle)
                expired.push_back(c.get());
        }
        for (Connection* c : expired)
            Close(*c, false);
        for (Connection* c : due) {
            --mWaiting;
            Send(*c);
        }
    }

    SwitchService::Shared& mShared;
    int mEpoll = -1;
    bool mListening = false;
    bool mRetryListen = false;
    size_t mWaiting = 0;
    std::unordered_map<int, std::unique_ptr<Connection>> mConnections;
};

} // namespace

SwitchService::SwitchService(SSL_CTX* ctx, int listenFd, const SwitchAnswer& answer, const Options& options, RequestLog& log)
    : mShared(std::make_unique<Shared>())
{
    Shared& s = *mShared;
    s.ctx = ctx;
    s.listenFd = listenFd;
    s.options = options;
    s.options.threads = std::max(1, options.threads);
    s.log = &log;
    s.capPerLoop = std::max<size_t>(1, (options.maxConnections + static_cast<size_t>(s.options.threads) - 1) / static_cast<size_t>(s.options.threads));
    s.answer = answer;
    for (int close = 0; close < 2; ++close) {
        s.get[close] = AnswerBytes(answer, false, close != 0);
        s.head[close] = AnswerBytes(answer, true, close != 0);
    }
    s.stopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s.stopFd < 0)
        throw std::runtime_error("cannot create the stop signal");
}

SwitchService::~SwitchService()
{
    Stop();
    ::close(mShared->stopFd);
    ::close(mShared->listenFd);
}

void SwitchService::Start()
{
    for (int i = 0; i < mShared->options.threads; ++i) {
        auto loop = std::make_shared<Loop>(*mShared);
        mThreads.emplace_back([loop] { loop->Run(); });
    }
}

void SwitchService::Stop()
{
    // The stop signal stays readable, so every loop sees it (an eventfd write cannot fail here).
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(mShared->stopFd, &one, sizeof one);
    for (auto& t : mThreads)
        t.join();
    mThreads.clear();
}

} // namespace velto::server

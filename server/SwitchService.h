#pragma once

#include "RequestLog.h"
#include "SwitchAnswer.h"

#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;

namespace velto::server {

// The switch's HTTPS front: a few event loops (epoll, non-blocking OpenSSL) that share one listening
// socket, each holding many connections at once. A connection costs its loop a few kilobytes and
// nothing more while it is idle, slow or half-sent, so no client can hold what answers the others:
//  - the TLS handshake and the whole request head must arrive within REQUEST_SECONDS of the
//    connection (or of the answer before, on a kept-alive connection, which may idle for
//    KEEP_ALIVE_SECONDS), else the connection is closed;
//  - a head is at most RequestHead::MAX_BYTES and MAX_LINES long (431 beyond);
//  - a body is never read: GET and HEAD may not announce one (400), other methods are refused
//    (405) at once, and the connection is closed;
//  - at most maxConnections are held; beyond that a new connection takes the place of the one
//    that has waited longest for its request to be complete (once it has waited a second), and
//    with none such the new ones wait in the kernel's queue.
// Stop() ends every loop at once, whatever is connected.
class SwitchService {
public:
    static constexpr double REQUEST_SECONDS = 5;
    static constexpr double KEEP_ALIVE_SECONDS = 1;
    static constexpr int KEEP_ALIVE_MAX = 100;

    struct Options {
        int threads = 4;
        size_t maxConnections = 1000;
        double delaySeconds = 0;  // answer this long after the request (a slow switch)
        std::string holdFile;     // answer only once this file exists
    };

    // listenFd: a bound, listening, non-blocking socket, which the service then owns; ctx: the
    // server's TLS context, which it shares.
    SwitchService(SSL_CTX* ctx, int listenFd, const SwitchAnswer& answer, const Options& options, RequestLog& log);
    ~SwitchService();
    SwitchService(const SwitchService&) = delete;
    SwitchService& operator=(const SwitchService&) = delete;

    // Starts the loops; they serve until Stop.
    void Start();
    // Ends the loops and closes every connection; returns once every loop has ended.
    void Stop();

    struct Shared;

private:
    std::unique_ptr<Shared> mShared;
    std::vector<std::thread> mThreads;
};

} // namespace velto::server

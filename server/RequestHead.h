#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velto::server {

// What the switch reads of a request: its head (the request line and the header lines up to the
// blank line), and of the headers only what decides the answer. A body is never read.
struct RequestHead {
    // A head longer than this, or with more header lines, is refused (431) without reading further:
    // the game's request has a few hundred bytes and a handful of lines.
    static constexpr size_t MAX_BYTES = 8192;
    static constexpr size_t MAX_LINES = 64;

    enum class Parse {
        Incomplete, // no blank line yet, and within the caps: read on
        Complete,   // a whole head, `consumed` bytes long
        TooLarge,   // over a cap before its end
        Malformed,  // not an HTTP/1.x request head
    };

    std::string method;
    std::string target;
    std::string version;
    // Content-Length above 0, or any Transfer-Encoding: the client means to send a body.
    bool announcesBody = false;
    // The client asked for the connection to end after this answer ("Connection: close", or
    // HTTP/1.0 without "Connection: keep-alive").
    bool wantsClose = false;

    // The path of the target, without its query.
    std::string_view Path() const;

    // Reads a head from the start of bytes (what has arrived so far). On Complete the head's fields
    // are set and consumed is its length, blank line included.
    static Parse Read(std::string_view bytes, RequestHead& head, size_t& consumed);
};

} // namespace velto::server

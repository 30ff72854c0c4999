#pragma once

#include <curl/curl.h>

#include <string>

namespace velto {

// libcurl, loaded when the first request is made rather than when the program starts: curl brings
// two dozen libraries with it (its TLS stack, Kerberos, LDAP, SSH, IDN …), which cost every start
// some 10 ms before main is reached (measured with scripts/bench: exec to main 25 ms linked,
// against 15 ms for a program that links only SDL2, SDL_ttf and SDL_image), while only the splash
// screen's start-up switch asks the network. The build compiles in only its header.
class CurlLibrary {
public:
    // The library, loaded on the first call (or taken from Preload's thread once it is done);
    // nullptr when it cannot be (the reason in error, on that call and every later one).
    static const CurlLibrary* Get(std::string& error);
    // Starts loading it on a thread of its own, for a start that will ask the network soon: the
    // first request then finds it loaded. Does nothing once it is loading or loaded.
    static void Preload();

    decltype(&curl_global_init) global_init = nullptr;
    decltype(&curl_global_cleanup) global_cleanup = nullptr;
    decltype(&curl_multi_init) multi_init = nullptr;
    decltype(&curl_multi_cleanup) multi_cleanup = nullptr;
    decltype(&curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&curl_multi_perform) multi_perform = nullptr;
    decltype(&curl_multi_poll) multi_poll = nullptr;
    decltype(&curl_multi_info_read) multi_info_read = nullptr;
    decltype(&curl_easy_init) easy_init = nullptr;
    decltype(&curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&curl_easy_setopt) easy_setopt = nullptr;
    decltype(&curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&curl_easy_strerror) easy_strerror = nullptr;

private:
    CurlLibrary() = default;
    bool Load(std::string& error);
};

} // namespace velto

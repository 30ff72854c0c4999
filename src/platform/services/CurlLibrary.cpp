#include "platform/services/CurlLibrary.h"

#include <dlfcn.h>

#include <future>
#include <mutex>
#include <type_traits>

namespace velto {

namespace {

struct Loaded {
    const CurlLibrary* library = nullptr;
    std::string failure;
};

std::mutex gMutex;
// Set once the loading has begun (here or on Preload's thread); read under the mutex.
std::shared_future<Loaded> gLoading;

} // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error)
{
    Preload();
    std::shared_future<Loaded> loading;
    {
        std::lock_guard lock(gMutex);
        loading = gLoading;
    }
    const Loaded& loaded = loading.get();
    if (!loaded.library)
        error = loaded.failure;
    return loaded.library;
}

void CurlLibrary::Preload()
{
    std::lock_guard lock(gMutex);
    if (gLoading.valid())
        return;
    gLoading = std::async(std::launch::async, [] {
        static CurlLibrary library;
        Loaded loaded;
        if (library.Load(loaded.failure))
            loaded.library = &library;
        return loaded;
    }).share();
}

bool CurlLibrary::Load(std::string& error)
{
    void* handle = nullptr;
    for (const char* name : {"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"})
        if ((handle = dlopen(name, RTLD_LAZY | RTLD_LOCAL)))
            break;
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load libcurl: ") + (why ? why : "not found");
        return false;
    }
    bool complete = true;
    auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        complete = complete && function;
    };
    resolve(global_init, "curl_global_init");
    resolve(global_cleanup, "curl_global_cleanup");
    resolve(multi_init, "curl_multi_init");
    resolve(multi_cleanup, "curl_multi_cleanup");
    resolve(multi_add_handle, "curl_multi_add_handle");
    resolve(multi_remove_handle, "curl_multi_remove_handle");
    resolve(multi_perform, "curl_multi_perform");
    resolve(multi_poll, "curl_multi_poll");
    resolve(multi_info_read, "curl_multi_info_read");
    resolve(easy_init, "curl_easy_init");
    resolve(easy_cleanup, "curl_easy_cleanup");
    resolve(easy_setopt, "curl_easy_setopt");
    resolve(easy_getinfo, "curl_easy_getinfo");
    resolve(easy_strerror, "curl_easy_strerror");
    if (!complete) {
        error = "cannot load libcurl: a function is missing";
        dlclose(handle);
        return false;
    }
    // Kept loaded for the life of the process: requests and curl's own state outlive any caller.
    return true;
}

} // namespace velto

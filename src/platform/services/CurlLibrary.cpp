/*
 * Loads libcurl at run time and hands out its functions as pointers in one table for the process.
 * Preload starts the load on another thread and leaves a shared future behind; Get starts it if
 * nobody has, waits on that future and gives each caller the same result, a failure included.
 */
#include "platform/services/CurlLibrary.h"

#include "platform/services/SharedLibrary.h"

#include <future>
#include <mutex>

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
        // The mutex covers only the copy of the future. The wait comes after its release, so a
        // Preload on another thread is not held up by it.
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
    // A future from std::async waits for its task when it is destroyed; keeping it in gLoading
    // lets Preload return at once.
    gLoading = std::async(std::launch::async, [] {
        // Static, because the result carries a pointer to it that outlives this thread.
        static CurlLibrary library;
        Loaded loaded;
        if (library.Load(loaded.failure))
            loaded.library = &library;
        return loaded;
    }).share();
}

bool CurlLibrary::Load(std::string& error)
{
    // Bound lazily: curl's two dozen libraries load faster so.
    SharedLibrary library;
    if (!library.Open({"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"}, true, "libcurl", error))
        return false;
    library.Resolve(global_init, "curl_global_init");
    library.Resolve(global_cleanup, "curl_global_cleanup");
    library.Resolve(multi_init, "curl_multi_init");
    library.Resolve(multi_cleanup, "curl_multi_cleanup");
    library.Resolve(multi_add_handle, "curl_multi_add_handle");
    library.Resolve(multi_remove_handle, "curl_multi_remove_handle");
    library.Resolve(multi_perform, "curl_multi_perform");
    library.Resolve(multi_poll, "curl_multi_poll");
    library.Resolve(multi_info_read, "curl_multi_info_read");
    library.Resolve(easy_init, "curl_easy_init");
    library.Resolve(easy_cleanup, "curl_easy_cleanup");
    library.Resolve(easy_setopt, "curl_easy_setopt");
    library.Resolve(easy_getinfo, "curl_easy_getinfo");
    library.Resolve(easy_strerror, "curl_easy_strerror");
    return library.Complete("libcurl", error);
}

} // namespace velto

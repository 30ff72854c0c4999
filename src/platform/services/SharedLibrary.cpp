/*
 * Loads a library at run time: Open obtains the handle, Symbol looks names up through it for
 * Resolve, and Complete, called last, keeps the handle only if no lookup failed.
 */
#include "platform/services/SharedLibrary.h"

#include <dlfcn.h>

namespace velto {

bool SharedLibrary::Open(std::initializer_list<const char*> names, bool bindLazily, const std::string& what, std::string& error)
{
    for (const char* name : names)
        if ((mHandle = dlopen(name, (bindLazily ? RTLD_LAZY : RTLD_NOW) | RTLD_LOCAL)))
            return true;
    // dlerror holds the latest failure, so after several names only the last one's reason is
    // reported.
    const char* why = dlerror();
    error = "cannot load " + what + ": " + (why ? why : "not found");
    return false;
}

void* SharedLibrary::Symbol(const char* name) const { return mHandle ? dlsym(mHandle, name) : nullptr; }

bool SharedLibrary::Complete(const std::string& what, std::string& error)
{
    // mComplete starts true, so without the handle test a failed Open with no lookups would pass.
    if (mComplete && mHandle)
        return true;
    error = "cannot load " + what + ": a function is missing";
    if (mHandle)
        dlclose(mHandle);
    mHandle = nullptr;
    return false;
}

} // namespace velto

#include "platform/sdl/MixerLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace velto {

const MixerLibrary* MixerLibrary::Get(std::string& error)
{
    static std::string failure;
    static const MixerLibrary* library = [] {
        static MixerLibrary loaded;
        return loaded.Load(failure) ? &loaded : nullptr;
    }();
    if (!library)
        error = failure;
    return library;
}

bool MixerLibrary::Load(std::string& error)
{
    void* handle = nullptr;
    for (const char* name : {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.so", "libSDL2_mixer.so"})
        if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)))
            break;
    if (!handle) {
        const char* why = dlerror();
        error = std::string("cannot load SDL_mixer: ") + (why ? why : "not found");
        return false;
    }
    bool complete = true;
    auto resolve = [&](auto& function, const char* name) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        complete = complete && function;
    };
    resolve(OpenAudio, "Mix_OpenAudio");
    resolve(CloseAudio, "Mix_CloseAudio");
    resolve(AllocateChannels, "Mix_AllocateChannels");
    resolve(LoadWAV_RW, "Mix_LoadWAV_RW");
    resolve(FreeChunk, "Mix_FreeChunk");
    resolve(PlayChannelTimed, "Mix_PlayChannelTimed");
    resolve(HaltChannel, "Mix_HaltChannel");
    resolve(Volume, "Mix_Volume");
    resolve(Playing, "Mix_Playing");
    if (!complete) {
        error = "cannot load SDL_mixer: a function is missing";
        dlclose(handle);
        return false;
    }
    // Kept loaded for the life of the process, as the mixer's own threads may outlive a caller.
    return true;
}

} // namespace velto

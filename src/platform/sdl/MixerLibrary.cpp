/*
 * Binds SDL_mixer at run time by filling a table of function pointers from the shared library. Get
 * makes one attempt per process; Load opens the library, looks up each function and reports
 * whether the table is complete.
 */
#include "platform/sdl/MixerLibrary.h"

#include "platform/services/SharedLibrary.h"

namespace velto {

const MixerLibrary* MixerLibrary::Get(std::string& error)
{
    static std::string failure;
    // The initialiser runs once, even if threads race to the first call, so a failure is final:
    // its text stays in failure for later callers.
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
    SharedLibrary library;
    if (!library.Open({"libSDL2_mixer-2.0.so.0", "libSDL2_mixer-2.0.so", "libSDL2_mixer.so"}, false, "SDL_mixer", error))
        return false;
    library.Resolve(OpenAudio, "Mix_OpenAudio");
    library.Resolve(CloseAudio, "Mix_CloseAudio");
    library.Resolve(AllocateChannels, "Mix_AllocateChannels");
    library.Resolve(LoadWAV_RW, "Mix_LoadWAV_RW");
    library.Resolve(FreeChunk, "Mix_FreeChunk");
    library.Resolve(PlayChannelTimed, "Mix_PlayChannelTimed");
    library.Resolve(HaltChannel, "Mix_HaltChannel");
    library.Resolve(Volume, "Mix_Volume");
    library.Resolve(Playing, "Mix_Playing");
    // Kept loaded for the life of the process, as the mixer's own threads may outlive a caller.
    return library.Complete("SDL_mixer", error);
}

} // namespace velto

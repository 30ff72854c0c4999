#pragma once

#include <SDL_mixer.h>

#include <string>

namespace velto {

// SDL_mixer, loaded when sound is first wanted rather than when the program starts: the mixer
// brings a score of libraries with it (fluidsynth, jack, modplug, glib …), and a silent run
// (screenshots, tests) or the first frame of the game need none of them. The build compiles in
// only its header. Measured with scripts/bench: linked at start-up instead, exec to the first frame
// 54.5 ms against 47.5 ms, peak memory 37.8 MB against 35.7 MB.
class MixerLibrary {
public:
    // The library, loaded on the first call; nullptr when it cannot be (the reason in error, on
    // that call and every later one).
    static const MixerLibrary* Get(std::string& error);

    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV_RW) LoadWAV_RW = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;

private:
    MixerLibrary() = default;
    bool Load(std::string& error);
};

} // namespace velto

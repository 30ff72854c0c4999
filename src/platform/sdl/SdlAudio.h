#pragma once

#include "platform/scene/Object.h"

#include <map>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace velto {

class AudioSource;
class MixerLibrary;

// Sound through SDL_mixer: every audio source gets a mixer channel of its own, so playing a source
// again restarts it instead of overlapping, and clips are loaded once. Without an audio device the
// game runs silently; that is said once in the log, and playing then does nothing.
class SdlAudio {
public:
    // Opens the audio device when enabled; a disabled or failed device means silence.
    explicit SdlAudio(bool enabled);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool HasDevice() const { return mOpen; }
    // Plays the source's clip from its start on the source's own channel.
    void Play(AudioSource& source);
    void Stop(AudioSource& source);
    // Whether the source's channel is sounding; false when silent.
    bool IsPlaying(const AudioSource& source) const;
    // The mixer channel the source plays on, or -1 when it has none yet.
    int ChannelOf(const AudioSource& source) const;
    // The mixer channels handed out so far.
    int ChannelCount() const { return static_cast<int>(mVoices.size()); }

private:
    Mix_Chunk* Chunk(const std::string& clip);
    int Channel(AudioSource& source);

    struct Voice {
        Ref<AudioSource> source;
        const AudioSource* owner = nullptr; // for finding it again; only compared, never followed
    };
    const MixerLibrary* mMix = nullptr;
    bool mOpen = false;
    bool mSubsystem = false;
    std::vector<Voice> mVoices; // index = mixer channel
    std::map<std::string, Mix_Chunk*> mChunks;
};

} // namespace velto

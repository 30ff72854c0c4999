#include "SdlAudio.h"

#include "platform/AudioSource.h"
#include "platform/Content.h"
#include "platform/Log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace velto {

SdlAudio::SdlAudio(bool enabled)
{
    if (!enabled)
        return;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Write(std::string("sound: no audio device (") + SDL_GetError() + "); the game runs silently");
        return;
    }
    mSubsystem = true;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Write(std::string("sound: no audio device (") + Mix_GetError() + "); the game runs silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystem = false;
        return;
    }
    mOpen = true;
    Mix_AllocateChannels(16);
}

SdlAudio::~SdlAudio()
{
    if (mOpen) {
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : mChunks)
            if (chunk)
                Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (mSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Chunk(const std::string& clip)
{
    auto it = mChunks.find(clip);
    if (it != mChunks.end())
        return it->second;
    Mix_Chunk* chunk = nullptr;
    auto file = Content::SoundFile(clip);
    if (file.empty())
        Log::Write("sound: no clip '" + clip + "' in " + Content::Dir().string());
    else if (!(chunk = Mix_LoadWAV(file.c_str())))
        Log::Write("sound: cannot read " + file.string() + ": " + Mix_GetError());
    mChunks.emplace(clip, chunk);
    return chunk;
}

int SdlAudio::ChannelOf(const AudioSource& source) const
{
    for (size_t i = 0; i < mVoices.size(); ++i)
        if (mVoices[i].owner == &source && mVoices[i].source.Get() == &source)
            return static_cast<int>(i);
    return -1;
}

int SdlAudio::Channel(AudioSource& source)
{
    if (int c = ChannelOf(source); c >= 0)
        return c;
    // A channel whose source is gone is free again.
    for (size_t i = 0; i < mVoices.size(); ++i) {
        if (!mVoices[i].source) {
            Mix_HaltChannel(static_cast<int>(i));
            mVoices[i] = {Ref<AudioSource>(&source), &source};
            return static_cast<int>(i);
        }
    }
    mVoices.push_back({Ref<AudioSource>(&source), &source});
    int count = static_cast<int>(mVoices.size());
    if (count > Mix_AllocateChannels(-1))
        Mix_AllocateChannels(std::max(count, Mix_AllocateChannels(-1) * 2));
    return count - 1;
}

void SdlAudio::Play(AudioSource& source)
{
    if (!mOpen)
        return;
    Mix_Chunk* chunk = Chunk(source.Clip());
    if (!chunk)
        return;
    int channel = Channel(source);
    Mix_Volume(channel, static_cast<int>(std::lround(std::clamp(source.Volume(), 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Playing on a sounding channel cuts it and starts the clip again from its beginning.
    Mix_PlayChannel(channel, chunk, 0);
}

void SdlAudio::Stop(AudioSource& source)
{
    if (!mOpen)
        return;
    if (int c = ChannelOf(source); c >= 0)
        Mix_HaltChannel(c);
}

bool SdlAudio::IsPlaying(const AudioSource& source) const
{
    if (!mOpen)
        return false;
    int c = ChannelOf(source);
    return c >= 0 && Mix_Playing(c) != 0;
}

} // namespace velto

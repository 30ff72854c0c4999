/*
 * Plays audio sources on SDL_mixer channels. The constructor brings up SDL's audio subsystem, the
 * mixer library and the device in that order, and mOpen becomes true only if all three succeed.
 * Play, Stop and IsPlaying test mOpen before they touch mMix, which may be null. Play takes the
 * loaded clip from mChunks and a channel from mVoices, whose index is the channel number.
 */
#include "platform/sdl/SdlAudio.h"

#include "platform/sdl/MixerLibrary.h"

#include "platform/scene/AudioSource.h"
#include "platform/scene/Content.h"
#include "platform/services/Log.h"

#include <SDL.h>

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
    // Remembered apart from mOpen so that each successful SDL_InitSubSystem is matched by exactly
    // one SDL_QuitSubSystem, here on failure or in the destructor.
    mSubsystem = true;
    std::string error;
    mMix = MixerLibrary::Get(error);
    if (!mMix) {
        Log::Write("sound: " + error + "; the game runs silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystem = false;
        return;
    }
    if (mMix->OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Write(std::string("sound: no audio device (") + SDL_GetError() + "); the game runs silently");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystem = false;
        return;
    }
    mOpen = true;
    mMix->AllocateChannels(16);
}

SdlAudio::~SdlAudio()
{
    if (mOpen) {
        // -1 means every channel. Playback stops before the chunks it reads are freed, and the
        // chunks go while the mixer is still open.
        mMix->HaltChannel(-1);
        for (auto& [clip, chunk] : mChunks)
            if (chunk)
                mMix->FreeChunk(chunk);
        mMix->CloseAudio();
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
    // A clip with no file was reported when it was set (AudioSource::SetClip).
    auto file = Content::SoundFile(clip);
    if (!file.empty() && !(chunk = mMix->LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1)))
        Log::Error("sound: cannot read " + file.string() + ": " + SDL_GetError());
    // A null chunk is stored too, so a clip that failed to load is tried and logged once, not at
    // each Play.
    mChunks.emplace(clip, chunk);
    return chunk;
}

int SdlAudio::ChannelOf(const AudioSource& source) const
{
    // The address alone is not enough: a new source may be created where a destroyed one lay. The
    // Ref must still lead to the same object.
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
            // The gone source's clip may still be sounding; it is cut before the channel changes
            // hands.
            mMix->HaltChannel(static_cast<int>(i));
            mVoices[i] = {Ref<AudioSource>(&source), &source};
            return static_cast<int>(i);
        }
    }
    mVoices.push_back({Ref<AudioSource>(&source), &source});
    int count = static_cast<int>(mVoices.size());
    // Asking for -1 channels only returns the current number. The 17th voice finds 16, so max(17,
    // 32) makes it 32.
    if (count > mMix->AllocateChannels(-1))
        mMix->AllocateChannels(std::max(count, mMix->AllocateChannels(-1) * 2));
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
    // The source's volume is read at each Play, clamped and scaled to the mixer's range: 0.5
    // becomes 64 of 128.
    mMix->Volume(channel, static_cast<int>(std::lround(std::clamp(source.Volume(), 0.0f, 1.0f) * MIX_MAX_VOLUME)));
    // Playing on a sounding channel cuts it and starts the clip again from its beginning.
    mMix->PlayChannelTimed(channel, chunk, 0, -1);
}

void SdlAudio::Stop(AudioSource& source)
{
    if (!mOpen)
        return;
    // The voice keeps its entry, so the next Play uses the same channel. A source that never
    // played is given none.
    if (int c = ChannelOf(source); c >= 0)
        mMix->HaltChannel(c);
}

bool SdlAudio::IsPlaying(const AudioSource& source) const
{
    if (!mOpen)
        return false;
    int c = ChannelOf(source);
    return c >= 0 && mMix->Playing(c) != 0;
}

} // namespace velto

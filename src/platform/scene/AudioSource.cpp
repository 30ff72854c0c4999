/*
 * Binds a source's clip and volume to named properties and passes Play and Stop on to the current
 * runtime; without one, both do nothing.
 */
#include "platform/scene/AudioSource.h"

#include "platform/scene/Backend.h"
#include "platform/scene/Binder.h"
#include "platform/scene/Content.h"
#include "platform/scene/Runtime.h"

namespace velto {

void AudioSource::Bind(Binder<AudioSource>& b)
{
    b.Property("clip", &AudioSource::SetClip);
    b.Property("volume", &AudioSource::SetVolume);
}

void AudioSource::SetClip(const std::string& clip)
{
    // Stored before the check, so the name stays set even if that fails.
    mClip = clip;
    if (!clip.empty())
        Content::CheckSound(clip);
}

void AudioSource::Play()
{
    if (auto* runtime = Runtime::CurrentOrNull())
        runtime->PlaySound(*this);
}

void AudioSource::Stop()
{
    if (auto* runtime = Runtime::CurrentOrNull())
        runtime->GetBackend().StopSound(*this);
}

} // namespace velto

#include "platform/web/WebAudio.h"

#include "platform/scene/AudioSource.h"
#include "platform/scene/Content.h"
#include "platform/web/Browser.h"

#include <cstdint>

namespace velto {

namespace {
// A voice is named by its source's address: only compared, never followed.
uintptr_t Voice(const AudioSource& source) { return reinterpret_cast<uintptr_t>(&source); }
} // namespace

void WebAudio::Play(AudioSource& source)
{
    auto file = Content::SoundFile(source.Clip());
    if (file.empty()) {
        velto_sound_stop(Voice(source));
        return; // reported when the clip was set
    }
    velto_sound_play(Voice(source), file.c_str(), source.Volume());
}

void WebAudio::Stop(AudioSource& source) { velto_sound_stop(Voice(source)); }

} // namespace velto

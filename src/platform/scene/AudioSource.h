#pragma once

#include "platform/scene/Component.h"

#include <string>

namespace velto {

// A sound source holding one clip ("Sounds/click"). There is one voice per source: playing a source
// that is still sounding starts it again from the beginning, so two quick plays never overlap.
class AudioSource : public Component {
public:
    static void Bind(Binder<AudioSource>& b);

    const std::string& Clip() const { return mClip; }
    // A clip that no sound file stands behind is reported as an error (it then plays nothing).
    void SetClip(const std::string& clip);
    float Volume() const { return mVolume; }
    // Plays the clip from its start (restarting it if it is sounding).
    void Play();
    void Stop();

private:
    void SetVolume(float volume) { mVolume = volume; }
    std::string mClip;
    float mVolume = 1.0f;
};

} // namespace velto

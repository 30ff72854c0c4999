#pragma once

#include "platform/scene/Backend.h"
#include "platform/scene/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace velto {

class AudioSource;

// The test backend: no window, no sound device. It counts what it was asked to draw and keeps one
// voice per sound source (with the clip's length read from its WAV header), so tests can see that a
// replayed sound restarts instead of overlapping.
class HeadlessBackend : public Backend {
public:
    struct Voice {
        Ref<AudioSource> source;
        std::string clip;
        double startedAt = 0;  // game time
        double length = 0;     // seconds; 0 when unknown (then it sounds until stopped)
    };

    void PollEvents(Runtime&) override {}
    void Present(Scene&, bool changed) override;
    void PlaySound(AudioSource& source) override;
    void StopSound(AudioSource& source) override;
    void SetOrientation(Orientation orientation) override { mOrientation = orientation; }
    Orientation GetOrientation() const override { return mOrientation; }
    std::string Name() const override { return "headless"; }

    // The voices still sounding at the current game time.
    std::vector<Voice> ActiveVoices() const;
    int Presents() const { return mPresents; }
    // Called with the scene each time a frame is drawn (what a test wants to see of what is drawn).
    std::function<void(const Scene& scene)> onPresent;
    int Redraws() const { return mRedraws; }
    int Plays() const { return mPlays; }

private:
    std::vector<Voice> mVoices;
    Orientation mOrientation = Orientation::Any;
    int mPresents = 0;
    int mRedraws = 0;
    int mPlays = 0;
};

// Reads the length in seconds of a PCM WAV file; 0 when it is not one.
double WavLength(const std::string& file);

} // namespace velto

#pragma once

#include "platform/scene/Geometry.h"

#include <string>

namespace velto {

class AudioSource;
class Runtime;
class Scene;

enum class Orientation { Any, Portrait, Landscape };

// What a backend does for the frame loop: deliver input and application events, draw, and play
// sounds. The headless backend does none of it for real; the SDL backend opens a window (or draws
// off screen for screenshots).
class Backend {
public:
    virtual ~Backend() = default;
    // Hands the events that came since the last frame to the runtime, translated into velto's own
    // (Runtime::QueuePointer, QueueKey, QueuePause, RequestQuit): a backend decides nothing about
    // them, the runtime does.
    virtual void PollEvents(Runtime& runtime) = 0;
    // Draws the frame; changed is false when nothing visible changed since the last present.
    virtual void Present(Scene& scene, bool changed) = 0;
    // Plays the source's clip from its start on the source's one voice.
    virtual void PlaySound(AudioSource& source) = 0;
    virtual void StopSound(AudioSource& source) = 0;
    virtual void SetOrientation(Orientation orientation) = 0;
    virtual Orientation GetOrientation() const = 0;
    virtual std::string Name() const = 0;
};

} // namespace velto

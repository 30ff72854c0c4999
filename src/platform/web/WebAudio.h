#pragma once

namespace velto {

class AudioSource;

// Sound through Web Audio: the page decodes every sound of the content before the game starts,
// and each audio source plays on a voice of its own, so playing it again restarts it instead of
// overlapping. Browsers let a page sound only after the player's first tap or key; until then (and
// while the page is hidden) playing does nothing.
class WebAudio {
public:
    void Play(AudioSource& source);
    void Stop(AudioSource& source);
};

} // namespace velto

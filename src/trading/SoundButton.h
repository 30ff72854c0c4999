#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Image.h"

namespace velto {

// The speaker button of the start screen and the game screen: the player's sound on or off, kept
// in the settings store ("jingyinFlag") for every later screen and start. With the sound off the
// game plays nothing aloud, while everything it plays still counts as played (the transcript
// lists it).
class SoundButton : public Behaviour {
public:
    static void Bind(Binder<SoundButton>& b);

    // The speaker picture: with sound waves while the sound is on, crossed out while it is off.
    Ref<Image> mIcon;
    static constexpr const char* ON_SPRITE = "Sprites/UI/SoundOn";
    static constexpr const char* OFF_SPRITE = "Sprites/UI/SoundOff";

    // Applies the stored choice to the game's sound when the screen is created, before anything
    // on it plays, and again whenever another process or tab changes the store.
    void Awake() override;
    void OnDestroy() override;
    // Switches the sound off or back on, keeps the choice, and clicks once the sound is back.
    void toggleSound();

private:
    void Show(bool on);
    int mStoreListener = 0;
};

} // namespace velto

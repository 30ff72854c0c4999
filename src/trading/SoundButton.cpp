/*
 * Keeps three things in step: the stored flag, the runtime's sound switch and the icon. The flag
 * is inverted, 0 meaning sound on.
 */
#include "trading/SoundButton.h"

#include "model/SettingsKeys.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Settings.h"
#include "trading/Utils.h"

namespace velto {

VELTO_COMPONENT(SoundButton);

void SoundButton::Bind(Binder<SoundButton>& b)
{
    b.Handler("toggleSound", &SoundButton::toggleSound);
    b.Field("mIcon", &SoundButton::mIcon);
}

void SoundButton::Awake()
{
    Show(Settings::GetInt(SettingsKeys::JINGYIN_FLAG) == 0);
    // The listener holds a Ref instead of a bare pointer, so a call that finds the button gone
    // does nothing.
    mStoreListener = Settings::AddChangeListener([button = Ref<SoundButton>(this)] {
        if (SoundButton* b = button.Get())
            b->Show(Settings::GetInt(SettingsKeys::JINGYIN_FLAG) == 0);
    });
}

void SoundButton::OnDestroy() { Settings::RemoveChangeListener(mStoreListener); }

void SoundButton::toggleSound()
{
    const bool on = !Runtime::Current().SoundOn();
    // A choice the store cannot keep still holds for this session; the store says why in the log.
    Settings::SetInt(SettingsKeys::JINGYIN_FLAG, on ? 0 : 1);
    // The sound must be on again before the click below, or that click would not be heard.
    Show(on);
    if (on)
        Utils::PlayClickAudio();
}

void SoundButton::Show(bool on)
{
    Runtime::Current().SetSoundOn(on);
    if (Image* icon = mIcon.Get())
        icon->SetSprite(on ? ON_SPRITE : OFF_SPRITE);
}

} // namespace velto

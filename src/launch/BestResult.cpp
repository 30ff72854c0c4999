/*
 * Copies the stored score into a label, first in Awake and then from a settings listener that
 * stays registered until OnDestroy.
 */
#include "launch/BestResult.h"

#include "model/SettingsKeys.h"
#include "platform/scene/Element.h"
#include "platform/services/Settings.h"
#include "platform/services/TextFormat.h"

namespace velto {

VELTO_COMPONENT(BestResult);

void BestResult::Bind(Binder<BestResult>& b) { b.Field("mValue", &BestResult::mValue); }

void BestResult::Awake()
{
    Show();
    // Captures a Ref instead of this, so a call finding the component gone does nothing.
    mStoreListener = Settings::AddChangeListener([result = Ref<BestResult>(this)] {
        if (BestResult* r = result.Get())
            r->Show();
    });
}

void BestResult::OnDestroy() { Settings::RemoveChangeListener(mStoreListener); }

void BestResult::Show()
{
    // 0 is what the store holds until the first summary has kept a best.
    const int32_t best = Settings::GetInt(SettingsKeys::SCORE);
    if (Text* value = mValue.Get())
        value->SetText(TextFormat::G(best));
    // Also brings a hidden element back when the listener reads a best other than 0.
    GetElement()->SetActive(best != 0);
}

} // namespace velto

/*
 * Puts a house ad over the current screen. Present builds the template, adds it to the scene as a
 * root and passes the impression's serial number to the component found on it, which turns that
 * number into a caption and a picture. The lists it picks from are filled through the bindings.
 */
#include "launch/HouseAdOverlay.h"

#include "platform/scene/Content.h"
#include "platform/scene/Scene.h"
#include "platform/services/Log.h"
#include "platform/services/TextFormat.h"

namespace velto {

VELTO_COMPONENT(HouseAdOverlay);

void HouseAdOverlay::Bind(Binder<HouseAdOverlay>& b)
{
    b.Handler("CloseAd", &HouseAdOverlay::CloseAd);
    b.Field("mCreative", &HouseAdOverlay::mCreative);
    b.Field("mCaption", &HouseAdOverlay::mCaption);
    b.Field("mSprites", &HouseAdOverlay::mSprites);
    b.Field("mCaptions", &HouseAdOverlay::mCaptions);
}

void HouseAdOverlay::ShowCreative(uint64_t k)
{
    // Also keeps the modulo below from dividing by zero.
    if (mCaptions.empty())
        return;
    const size_t index = static_cast<size_t>(k % mCaptions.size());
    if (Text* caption = mCaption.Get())
        caption->SetText(mCaptions[index]);
    // The captions alone set the cycle, so the picture list needs its own check: with 3 captions
    // and 2 sprites, serial 5 gives index 2, which changes the caption and leaves the picture as
    // it was.
    if (Image* creative = mCreative.Get(); creative && index < mSprites.size())
        creative->SetSprite(mSprites[index]);
}

void HouseAdOverlay::CloseAd() { Element::Destroy(GetElement()); }

void HouseAdOverlay::Present(const AdImpression& impression)
{
    Scene* scene = Scene::CurrentOrNull();
    if (!scene)
        return;
    try {
        auto root = Content::BuildTemplate("Prefabs/HouseAd");
        Element* overlay = scene->AddRoot(std::move(root));
        if (auto* view = overlay ? overlay->GetComponent<HouseAdOverlay>() : nullptr)
            view->ShowCreative(impression.serial);
        Log::Write("house ad shown: " + impression.unitId + " #" + TextFormat::G(static_cast<int64_t>(impression.serial)));
    } catch (const ContentError& e) {
        Log::Error(std::string("HouseAdOverlay: ") + e.what());
    }
}

} // namespace velto

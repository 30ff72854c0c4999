#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Element.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"
#include "platform/services/AdService.h"

#include <string>
#include <vector>

namespace velto {

// A shown house ad: the template "Prefabs/HouseAd", put over the current screen as a root of its
// own (so it lies above everything and takes the input behind it), showing one of our creatives
// with its caption and a close control. It goes when closed, or with the screen.
class HouseAdOverlay : public Behaviour {
public:
    static void Bind(Binder<HouseAdOverlay>& b);

    Ref<Image> mCreative;
    Ref<Text> mCaption;
    // The creatives, a picture and a caption each; the serial number of an ad picks one in turn.
    std::vector<std::string> mSprites;
    std::vector<std::string> mCaptions;

    // Shows creative k (modulo the number of captions).
    void ShowCreative(uint64_t k);
    // The close control.
    void CloseAd();

    // The ad service's presenter: builds the overlay over the current screen.
    static void Present(const AdImpression& impression);
};

} // namespace velto

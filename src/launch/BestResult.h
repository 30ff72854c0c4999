#pragma once

#include "platform/scene/Behaviour.h"
#include "platform/scene/Text.h"

namespace velto {

// The best result of every life so far on the start screen, as the end-of-life summary writes it.
// Before the first life has ended there is none, and the element hides itself before it is drawn.
// A life that ends in another window or tab meanwhile shows here as soon as the store tells.
class BestResult : public Behaviour {
public:
    static void Bind(Binder<BestResult>& b);

    // The label that shows the figure.
    Ref<Text> mValue;

    // Reads the stored best ("score") when the screen is created, and again whenever another
    // process or tab changes the store.
    void Awake() override;
    void OnDestroy() override;

private:
    void Show();
    int mStoreListener = 0;
};

} // namespace velto

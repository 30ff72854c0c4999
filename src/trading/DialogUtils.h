#pragma once

#include "platform/scene/Content.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/Element.h"
#include "platform/services/Context.h"

#include <string>
#include <string_view>

namespace velto {

// The screen's single message box ("DialogInfo" under "Canvas", its label "Content"): how a refused
// purchase, a missing precondition or a granted reward is told to the player.
class DialogUtils {
public:
    // Puts text into the message box and shows it (it may already be shown; the new text replaces the
    // old). The box is found once and cached; a cached box that went away with its screen is looked
    // up afresh. On a screen without one, the message is dropped silently.
    static void showTipsDialog(const std::string& text);

    // The screen's message box: the last child named "DialogInfo" of "Canvas" (every child of that
    // name is taken in turn, so the last one wins), or nullptr. The one lookup of it, for this
    // cache and for the game screen's own.
    static Element* FindDialogInfo();

    // The cached message box element (empty until a call found one, or once it has gone away).
    static ContextValue<Ref<Element>> dialogInfo;

    // Creates the UI template at path as the last child of parent (so it is drawn above its
    // siblings) and returns its component T, whose Awake has run and whose Start has not: the
    // caller fills its public fields now. Throws ContentError when the template cannot be built or
    // its root carries no T; nullptr when parent is gone.
    template <class T>
    static T* Open(std::string_view path, Element* parent)
    {
        Element* root = Content::Instantiate(path, parent);
        if (!root)
            return nullptr;
        T* component = root->GetComponent<T>();
        if (!component)
            throw ContentError(std::string(path) + ": the template's root '" + root->Name() + "' has no " +
                               std::string(ComponentTypeOf<T>::Name()));
        return component;
    }
    // The screen's "Canvas" root, or nullptr.
    static Element* Canvas();
};

} // namespace velto

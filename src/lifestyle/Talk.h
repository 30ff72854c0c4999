#pragma once

#include "lifestyle/StoryItem.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velto {

// The story player on a scene element (the templates "Prefabs/Story0" and "Prefabs/Story1"). Each
// element shows one scene, line by line, a tap a line; after the last line it hands the rest of the
// story to a new element made from the next scene's template and destroys itself. At the end of the
// story it runs the end action, or loads "Main" when there is none.
class Talk : public Behaviour {
public:
    static void Bind(Binder<Talk>& b);

    // The scenes still to be shown, the current one first; the one list passes from element to
    // element. A creator that wants its own story replaces it after instantiating, before Start.
    std::shared_ptr<std::vector<StoryItem>> mStoryItemList;
    Ref<Image> mBackground;
    Ref<Image> mPeaple;
    Ref<Text> mText;
    // Run when the last scene ends; absent: the story loads "Main" instead.
    std::function<void()> mEndCallback;
    // The line of the current scene on display.
    int32_t curTextIndex = 0;

    // Fills the list with the introduction unless a creator has handed one over already.
    void Awake() override;
    // Shows line 0 of the first scene with its pictures.
    void Start() override;
    // Reads on once when this frame's input asks for it (ReadsOn).
    void Update() override;

    // Shows the next line, or leaves the scene for the next one or for the end of the story.
    void Next();
    // Bound to nothing that matters: a tap is read by Update.
    void OnClick();

    // Whether this frame's input reads a story on: a mouse press that began this frame, or a first
    // touch that has just begun, or Space or Enter. A held touch does not; the answer is one per
    // frame however many of these came together.
    static bool ReadsOn();
    // The frame in which this scene was first shown.
    uint64_t mShownInFrame = 0;
    // The eleven scenes of the introduction a first-time player sees.
    static std::vector<StoryItem> Introduction();

private:
    void ShowPicture(const Ref<Image>& image, const std::string& name);
};

} // namespace velto

#pragma once

#include "platform/scene/Element.h"
#include "platform/scene/Motion.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

// The behaviours of a scene's tree in tree order, as the scene last made the list: a snapshot that
// stays as it is while handlers change the tree (a behaviour destroyed meanwhile reads as empty).
class BehaviourList {
public:
    using List = std::vector<Ref<Behaviour>>;
    explicit BehaviourList(std::shared_ptr<const List> list) : mList(std::move(list)) {}
    List::const_iterator begin() const { return mList->begin(); }
    List::const_iterator end() const { return mList->end(); }
    size_t size() const { return mList->size(); }

private:
    std::shared_ptr<const List> mList;
};

// The current screen's tree: its root elements, the objects destroyed this frame (freed at the end
// of the frame) and a pending screen load.
class Scene {
public:
    Scene();
    ~Scene();

    // The scene of the running game. The caller's promise: a scene exists (the runtime made one);
    // code that may run without one uses CurrentOrNull.
    static Scene& Current();
    static Scene* CurrentOrNull();

    const std::string& ScreenName() const { return mScreenName; }
    size_t RootCount() const { return mRoots.size(); }
    Element* GetRoot(size_t index) const { return index < mRoots.size() ? mRoots[index].get() : nullptr; }
    const std::vector<std::shared_ptr<Element>>& Roots() const { return mRoots; }
    // The root element with exactly this name, or nullptr.
    Element* FindRoot(std::string_view name) const;
    // A path from the roots: "Canvas/DialogInfo/Content" (ElementPath).
    Element* FindPath(std::string_view path) const;

    // Asks for the screen content/scenes/NAME.json to replace the whole tree at the end of the frame.
    // Process-wide singletons survive. The last request of a frame wins.
    void LoadScreen(std::string name);
    bool HasPendingLoad() const { return !mPendingScreen.empty(); }

    // Loads a screen now (used for the first screen and by the frame loop for pending loads): the
    // old tree is destroyed, the new one is built and its visible behaviours wake. Throws
    // ContentError for a bad file.
    void LoadScreenNow(const std::string& name);
    // Builds a screen from an already parsed file (tests use fixture files).
    void LoadScreenFile(const std::filesystem::path& file, const std::string& name);
    // Destroys every root.
    void Clear();

    // Adds a root element (a built tree) and wakes its behaviours if it is active.
    Element* AddRoot(std::shared_ptr<Element> root);

    // Called when a screen has been built and is about to wake (before its behaviours' Awake), so
    // a transcript names the screen before anything it does.
    std::function<void(const std::string& name)> onScreenLoading;

    // Keeps a destroyed object's memory until the end of the frame.
    void Bury(std::shared_ptr<Object> object) { mGraveyard.push_back(std::move(object)); }
    // Frees what was destroyed this frame and performs a pending screen load. Returns the name of
    // the screen loaded, or an empty string.
    std::string EndOfFrame();

    // Every live behaviour of the tree, depth first (a snapshot: safe to iterate while handlers
    // change the tree). The scene keeps the list and makes it again only after the tree changed
    // shape, so a frame that adds and removes nothing walks no tree to find its behaviours.
    BehaviourList Behaviours() const;

    // The transitions running on this scene's interface (drawn only).
    Motion& GetMotion() { return mMotion; }
    const Motion& GetMotion() const { return mMotion; }

    // Visual change counter: bumped by every change a renderer must show.
    static uint64_t Version();
    static void MarkChanged();
    // Shape change counter: bumped when an element or a component is added to a tree or removed
    // from one (the behaviour list is made again after it).
    static void MarkShapeChanged();

private:
    friend class Element;
    void RemoveRoot(Element* root, std::vector<std::shared_ptr<Object>>& graveyard);

    std::string mScreenName;
    std::string mPendingScreen;
    std::vector<std::shared_ptr<Element>> mRoots;
    std::vector<std::shared_ptr<Object>> mGraveyard;
    Motion mMotion;
    Scene* mPreviousCurrent = nullptr;
    // The behaviour list and the shape it was made for.
    mutable std::shared_ptr<const BehaviourList::List> mBehaviours;
    mutable uint64_t mBehavioursShape = 0;
};

} // namespace velto

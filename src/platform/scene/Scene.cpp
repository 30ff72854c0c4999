/*
 * Keeps the tree of the screen on show and replaces it as a whole. LoadScreen only stores a name;
 * EndOfFrame frees what the frame destroyed, then builds the requested screen, clears the old tree
 * and wakes the new one. The current scene and two change counters live in the context, shared by
 * its scenes: one counts visible changes, the other changes of the tree's shape, which Behaviours
 * compares before it reuses its list.
 */
#include "platform/scene/Scene.h"

#include "platform/scene/Behaviour.h"
#include "platform/scene/Content.h"
#include "platform/scene/ElementPath.h"
#include "platform/services/Context.h"
#include "platform/services/Log.h"

#include <algorithm>

namespace velto {

namespace {

// The running game's scene (its context's) and the count of its visible changes.
struct Screen {
    Scene* current = nullptr;
    uint64_t version = 1;
    uint64_t shape = 1;
};

Screen& S() { return Context::Current().Get<Screen>(); }

} // namespace

// The scene that was current before is remembered, and the destructor puts it back only if this
// one is still current then.
Scene::Scene() : mPreviousCurrent(S().current) { S().current = this; }

Scene::~Scene()
{
    mMotion.SetEnabled(false);
    Clear();
    mGraveyard.clear();
    if (S().current == this)
        S().current = mPreviousCurrent;
}

Scene& Scene::Current() { return *S().current; }
Scene* Scene::CurrentOrNull() { return S().current; }

uint64_t Scene::Version() { return S().version; }
void Scene::MarkChanged() { ++S().version; }
void Scene::MarkShapeChanged() { ++S().shape; }

Element* Scene::FindRoot(std::string_view name) const
{
    for (auto& root : mRoots)
        if (root->IsAlive() && root->Name() == name)
            return root.get();
    return nullptr;
}

Element* Scene::FindPath(std::string_view path) const { return ElementPath::Follow(mRoots, path); }

void Scene::LoadScreen(std::string name) { mPendingScreen = std::move(name); }

void Scene::Clear()
{
    // Walks a copy, because destroying a root can erase it from mRoots through RemoveRoot while
    // the loop runs.
    auto roots = mRoots;
    for (auto& root : roots)
        Element::Destroy(root.get());
    mRoots.clear();
}

void Scene::LoadScreenNow(const std::string& name)
{
    LoadScreenFile(Content::ScreenFile(name), name);
}

void Scene::LoadScreenFile(const std::filesystem::path& file, const std::string& name)
{
    // Build first: a bad file leaves the current screen as it was.
    auto roots = Content::BuildScreen(file);
    // The screen left fades out over the new one; what it held goes without motion of its own.
    mMotion.ScreenLeaving(mRoots);
    mMotion.Suppress(true);
    Clear();
    mMotion.Suppress(false);
    mScreenName = name;
    for (auto& root : roots) {
        root->mSceneRoot = this;
        mRoots.push_back(root);
    }
    MarkChanged();
    MarkShapeChanged();
    if (onScreenLoading)
        onScreenLoading(name);
    // The roots are all in place before the first one wakes, so a waking behaviour can find the
    // others. The local list is walked because handlers may add or destroy roots; one destroyed
    // meanwhile is skipped.
    for (auto& root : roots)
        if (root->IsAlive())
            root->Activate();
}

Element* Scene::AddRoot(std::shared_ptr<Element> root)
{
    root->mParent = nullptr;
    root->mSceneRoot = this;
    mRoots.push_back(root);
    MarkChanged();
    MarkShapeChanged();
    root->Activate();
    if (root->IsAlive() && root->ActiveInHierarchy())
        mMotion.Shown(*root);
    return root.get();
}

void Scene::RemoveRoot(Element* root, std::vector<std::shared_ptr<Object>>& graveyard)
{
    auto it = std::find_if(mRoots.begin(), mRoots.end(), [root](auto& r) { return r.get() == root; });
    if (it != mRoots.end()) {
        // The graveyard takes its share before the erase, so the element outlives its removal from
        // the tree.
        graveyard.push_back(*it);
        mRoots.erase(it);
        MarkShapeChanged();
    }
}

std::string Scene::EndOfFrame()
{
    mGraveyard.clear();
    Element::FreeOrphans();
    if (mPendingScreen.empty())
        return {};
    // Emptied before the load, so that a request made by a waking behaviour stays for the next end
    // of frame and a file that fails is not tried again.
    std::string name = std::move(mPendingScreen);
    mPendingScreen.clear();
    try {
        LoadScreenNow(name);
    } catch (const std::exception& e) {
        // A screen that cannot be built leaves the current one standing.
        Log::Error("cannot load screen " + name + ": " + e.what());
        return {};
    }
    mGraveyard.clear();
    return name;
}

BehaviourList Scene::Behaviours() const
{
    const uint64_t shape = S().shape;
    if (!mBehaviours || mBehavioursShape != shape) {
        auto out = std::make_shared<BehaviourList::List>();
        for (auto& root : mRoots) {
            root->ForEachDescendant([&](Element& e) {
                for (auto& c : e.Components())
                    if (auto* b = ComponentCast<Behaviour>(c.get()); b && b->IsAlive())
                        out->emplace_back(b);
            });
        }
        // The new list replaces the pointer and leaves the old list untouched, so a caller still
        // iterating that one keeps its snapshot.
        mBehaviours = std::move(out);
        mBehavioursShape = shape;
    }
    return BehaviourList(mBehaviours);
}

} // namespace velto

/*
 * Keeps the element tree and turns changes to it into lifecycle hooks on the attached behaviours.
 * Visibility is not stored but worked out by walking up to a scene root; SetActive, Activate and
 * Destroy test it and let PropagateActive carry the change down. Creating or adopting a child runs
 * no hooks, so a new tree wakes when Activate is called after it is attached. Destroying unlinks
 * at once but hands ownership to a graveyard, the scene's or the orphans', because a hook of the
 * destroyed object may still be running.
 */
#include "platform/scene/Element.h"

#include "platform/scene/Behaviour.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ElementPath.h"
#include "platform/scene/Scene.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/services/Context.h"

#include <algorithm>

namespace velto {

namespace {

// What was destroyed with no scene around, kept until the running game's next frame ends (or the
// game itself does).
struct Orphans {
    std::vector<std::shared_ptr<Object>> graveyard;
};

std::vector<std::shared_ptr<Object>>& OrphanGraveyard() { return Context::Current().Get<Orphans>().graveyard; }

} // namespace

void Element::FreeOrphans()
{
    // Freeing may destroy more (a component's destructor): what it buries waits for the next time.
    auto freed = std::move(OrphanGraveyard());
    freed.clear();
}

Element::Element(std::string name) : mName(std::move(name)) {}

Element::~Element() = default;

void Element::SetName(std::string name)
{
    mName = std::move(name);
    Scene::MarkChanged();
}

Element* Element::FindChild(std::string_view name) const
{
    for (auto& child : mChildren)
        if (child->Name() == name)
            return child.get();
    return nullptr;
}

Element* Element::Find(std::string_view path) const { return ElementPath::FollowFrom(*this, path); }

const std::vector<std::shared_ptr<Element>>* Element::Siblings() const
{
    if (mParent)
        return &mParent->mChildren;
    return mSceneRoot ? &mSceneRoot->mRoots : nullptr;
}

std::string Element::Path() const { return ElementPath::Of(*this); }

bool Element::ActiveInHierarchy() const
{
    const Element* at = this;
    for (;;) {
        if (!at->mActive || !at->IsAlive())
            return false;
        // The topmost element counts as visible only with a scene behind it, so a detached tree is
        // invisible whatever its flags say.
        if (!at->mParent)
            return at->mSceneRoot != nullptr;
        at = at->mParent;
    }
}

void Element::SetActive(bool active)
{
    if (mActive == active)
        return;
    // Under a hidden parent both answers are false, so the flag changes without any hook running.
    bool wasVisible = ActiveInHierarchy();
    mActive = active;
    bool nowVisible = ActiveInHierarchy();
    Scene::MarkChanged();
    if (wasVisible != nowVisible)
        PropagateActive(nowVisible);
    // A dialog opening or closing by its own flag is animated (drawn only).
    if (Scene* scene = Scene::CurrentOrNull(); scene && wasVisible != nowVisible && IsAlive() && ActiveInHierarchy() == nowVisible) {
        // Visibility was asked again just above because the hooks may have hidden, shown or
        // destroyed this element in the meantime.
        if (nowVisible)
            scene->GetMotion().Shown(*this);
        else if (!active)
            scene->GetMotion().Hidden(*this);
    }
}

void Element::PropagateActive(bool nowVisible)
{
    // The element whose flag changed is walked whatever its flag; below it, an inactive child was
    // not visible before and is not visible now.
    if (!IsAlive())
        return;
    // Snapshots: a hook may add or destroy components and children while we walk.
    auto components = mComponents;
    for (auto& component : components) {
        auto* behaviour = ComponentCast<Behaviour>(component.get());
        if (!behaviour || !behaviour->IsAlive())
            continue;
        if (nowVisible) {
            // An earlier hook may have hidden the element or an ancestor; going on would enable
            // behaviours that are no longer visible.
            if (!ActiveInHierarchy())
                return;
            if (!behaviour->mAwake)
                behaviour->RunAwake();
            // Awake may itself hide the element or destroy the behaviour, so both are checked
            // again before OnEnable.
            if (ActiveInHierarchy() && behaviour->IsAlive())
                behaviour->RunEnable();
        } else {
            behaviour->RunDisable();
        }
    }
    auto children = mChildren;
    // A child that a hook has destroyed no longer has this parent, so the snapshot's stale entry
    // is skipped.
    for (auto& child : children)
        if (child->mParent == this && child->mActive)
            child->PropagateActive(nowVisible);
}

void Element::Activate()
{
    if (ActiveInHierarchy())
        PropagateActive(true);
}

void Element::SetLocalPosition(Vec2 position)
{
    if (mPosition == position)
        return;
    mPosition = position;
    Scene::MarkChanged();
}

void Element::SetSize(Vec2 size)
{
    if (mSize == size)
        return;
    mSize = size;
    Scene::MarkChanged();
}

// Positions are offsets between centres, so adding them up the parents gives the canvas centre: a
// child at (10, 5) in a root at (100, -20) is centred at (110, -15). Parent sizes play no part.
Rect Element::WorldRect() const
{
    Vec2 centre = mPosition;
    for (const Element* p = mParent; p; p = p->mParent) {
        centre.x += p->mPosition.x;
        centre.y += p->mPosition.y;
    }
    return {centre.x, centre.y, mSize.x, mSize.y};
}

void Element::AttachComponent(std::shared_ptr<Component> component, const ComponentType* type)
{
    component->mElement = this;
    component->mType = type;
    mComponents.push_back(std::move(component));
    Scene::MarkChanged();
    Scene::MarkShapeChanged();
}

Component* Element::AddComponent(std::string_view typeName)
{
    const ComponentType* type = TypeRegistry::Get().Find(typeName);
    if (!type)
        throw ContentError("unknown component type '" + std::string(typeName) + "'");
    auto component = type->create();
    Component* raw = component.get();
    AttachComponent(std::move(component), type);
    // On a hidden or detached element no hook runs here; Awake and OnEnable wait until
    // PropagateActive reaches it as visible.
    if (auto* behaviour = ComponentCast<Behaviour>(raw); behaviour && ActiveInHierarchy()) {
        behaviour->RunAwake();
        if (behaviour->IsAlive() && ActiveInHierarchy())
            behaviour->RunEnable();
    }
    return raw;
}

Element* Element::CreateChild(std::string name)
{
    auto child = std::make_shared<Element>(std::move(name));
    Element* raw = child.get();
    AdoptChild(std::move(child));
    return raw;
}

// The child must already be detached, as it is not taken out of any former list here. Clearing
// mSceneRoot makes Siblings and ActiveInHierarchy go by the new parent. No hooks run; the caller
// follows with Activate.
void Element::AdoptChild(std::shared_ptr<Element> child)
{
    child->mParent = this;
    child->mSceneRoot = nullptr;
    mChildren.push_back(std::move(child));
    Scene::MarkChanged();
    Scene::MarkShapeChanged();
}

std::shared_ptr<Element> Element::DetachFromParent()
{
    std::shared_ptr<Element> self;
    if (mParent) {
        auto& siblings = mParent->mChildren;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& s) { return s.get() == this; });
        if (it != siblings.end()) {
            // The copy keeps the element alive through the erase, which may drop the last other
            // owner while mParent is still to be cleared.
            self = *it;
            siblings.erase(it);
        }
        mParent = nullptr;
    }
    return self;
}

// All OnDestroy hooks of this element run before the second loop marks its components destroyed,
// so they can still find each other through GetComponent. The components go to the graveyard one
// by one; child elements do not, since they stay in mChildren and live as long as the top element
// that Destroy buries.
void Element::DestroyTree(std::vector<std::shared_ptr<Object>>& graveyard)
{
    auto components = mComponents;
    for (auto& component : components) {
        if (auto* behaviour = ComponentCast<Behaviour>(component.get()))
            behaviour->RunDestroy();
    }
    for (auto& component : components) {
        if (auto* behaviour = ComponentCast<Behaviour>(component.get()))
            behaviour->StopAllRoutines();
        component->MarkDestroyed();
        graveyard.push_back(component);
    }
    MarkDestroyed();
    auto children = mChildren;
    for (auto& child : children)
        child->DestroyTree(graveyard);
}

void Element::Destroy(Element* element)
{
    if (!element || !element->IsAlive())
        return;
    Scene* scene = Scene::CurrentOrNull();
    auto& graveyard = scene ? scene->mGraveyard : OrphanGraveyard();
    // Hiding comes first because PropagateActive does nothing on an element already marked
    // destroyed, and OnDisable should see the tree still linked. The motion is told earlier still,
    // while the element is visible.
    if (element->ActiveInHierarchy()) {
        if (scene)
            scene->GetMotion().Destroying(*element);
        element->PropagateActive(false);
    }
    element->DestroyTree(graveyard);
    // An element with neither a parent nor a scene is not buried; its memory stays with whoever
    // holds it.
    if (element->mParent) {
        graveyard.push_back(element->DetachFromParent());
    } else if (element->mSceneRoot) {
        element->mSceneRoot->RemoveRoot(element, graveyard);
    }
    Scene::MarkChanged();
    Scene::MarkShapeChanged();
}

} // namespace velto

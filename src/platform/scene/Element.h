#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

class Behaviour;
class Scene;

// A named node of the scene tree: ordered children, an own active flag, a local position of its
// centre relative to the parent's centre, a size, and components. An element is visible when it and
// all its ancestors are active.
class Element : public Object {
public:
    explicit Element(std::string name);
    ~Element() override;

    const std::string& Name() const { return mName; }
    void SetName(std::string name);

    // The parent, or nullptr for a root of the scene (and for a detached, destroyed element).
    Element* Parent() const { return mParent; }
    size_t ChildCount() const { return mChildren.size(); }
    Element* GetChild(size_t index) const { return index < mChildren.size() ? mChildren[index].get() : nullptr; }
    const std::vector<std::shared_ptr<Element>>& Children() const { return mChildren; }
    // The list this element is one of: its parent's children, or the roots of its scene; nullptr
    // for a detached element.
    const std::vector<std::shared_ptr<Element>>* Siblings() const;
    // First direct child with exactly this name (ordinal comparison), or nullptr.
    Element* FindChild(std::string_view name) const;
    // Follows a relative path of child names, "Image/TotalAge"; "Name[k]" picks the k-th child of
    // that name (ElementPath). Empty path or "." is this element.
    Element* Find(std::string_view path) const;
    // Slash-separated names from the root, with "[k]" where siblings share the name.
    std::string Path() const;

    bool ActiveSelf() const { return mActive; }
    bool ActiveInHierarchy() const;
    // Shows or hides the element. Behaviours below that become visible wake (Awake on first time,
    // then OnEnable); those that stop being visible get OnDisable and lose their routines.
    void SetActive(bool active);

    Vec2 LocalPosition() const { return mPosition; }
    void SetLocalPosition(Vec2 position);
    Vec2 Size() const { return mSize; }
    void SetSize(Vec2 size);
    // The element's rectangle on the canvas (centre origin, y up).
    Rect WorldRect() const;

    const std::vector<std::shared_ptr<Component>>& Components() const { return mComponents; }
    template <class T>
    T* GetComponent() const
    {
        for (auto& c : mComponents)
            if (auto* t = ComponentCast<T>(c.get()); t && t->IsAlive())
                return t;
        return nullptr;
    }
    // First component of type T on this element or below it (depth first, visible or not).
    template <class T>
    T* GetComponentInChildren() const
    {
        if (auto* t = GetComponent<T>())
            return t;
        for (auto& child : mChildren)
            if (auto* t = child->GetComponentInChildren<T>())
                return t;
        return nullptr;
    }

    // Attaches a new component of a registered type; for code that builds elements by hand.
    Component* AddComponent(std::string_view typeName);
    template <class T>
    T* AddComponent();

    // Creates a new, active child at the end of the child list. Behaviours added to it later wake
    // when Activate is called on it (the content loader does this for whole trees).
    Element* CreateChild(std::string name);
    // Moves a detached element (a freshly built tree) under this one at the end of the child list.
    void AdoptChild(std::shared_ptr<Element> child);

    // Removes the element and everything below it from the tree at once: it is no longer found,
    // drawn or updated, its behaviours get OnDisable/OnDestroy and lose their routines. Its memory is
    // freed at the end of the frame, so a handler may destroy its own element.
    static void Destroy(Element* element);

    // Runs Awake/OnEnable for the behaviours of a visible tree that has just been built or attached.
    void Activate();
    // Frees the elements destroyed while no scene was current (the end of a frame does it).
    static void FreeOrphans();

    // For the content loader: set up a tree that is not yet attached (no hooks run).
    void SetActiveForBuild(bool active) { mActive = active; }
    void AttachComponentForBuild(std::shared_ptr<Component> component, const ComponentType* type)
    {
        AttachComponent(std::move(component), type);
    }

    template <class F>
    void ForEachDescendant(F&& f)
    {
        f(*this);
        for (size_t i = 0; i < mChildren.size(); ++i)
            mChildren[i]->ForEachDescendant(f);
    }

private:
    friend class Scene;
    void AttachComponent(std::shared_ptr<Component> component, const ComponentType* type);
    void PropagateActive(bool nowVisible);
    void DestroyTree(std::vector<std::shared_ptr<Object>>& graveyard);
    std::shared_ptr<Element> DetachFromParent();

    std::string mName;
    Element* mParent = nullptr;
    Scene* mSceneRoot = nullptr; // set on roots owned by the scene
    std::vector<std::shared_ptr<Element>> mChildren;
    std::vector<std::shared_ptr<Component>> mComponents;
    bool mActive = true;
    Vec2 mPosition;
    Vec2 mSize {100, 100};
};

} // namespace velto

template <class T>
T* velto::Element::AddComponent()
{
    return static_cast<T*>(AddComponent(ComponentTypeOf<T>::Name()));
}

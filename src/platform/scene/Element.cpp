#include "platform/scene/Element.h"

#include "platform/scene/Behaviour.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <charconv>

namespace velto {

namespace {

// Splits "Name[k]" into the name and k (0 when there is no index). False for a malformed index.
bool SplitIndexed(std::string_view segment, std::string_view& name, size_t& index)
{
    index = 0;
    name = segment;
    if (segment.empty() || segment.back() != ']')
        return true;
    size_t open = segment.rfind('[');
    if (open == std::string_view::npos)
        return true;
    std::string_view digits = segment.substr(open + 1, segment.size() - open - 2);
    if (digits.empty())
        return false;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return false;
    name = segment.substr(0, open);
    return true;
}

std::vector<std::shared_ptr<Object>> gOrphanGraveyard; // destroyed with no scene around

} // namespace

Element* FindIndexedChild(const std::vector<std::shared_ptr<Element>>& children, std::string_view segment)
{
    std::string_view name;
    size_t index = 0;
    if (!SplitIndexed(segment, name, index))
        return nullptr;
    for (auto& child : children) {
        if (child->Name() == name) {
            if (index == 0)
                return child.get();
            --index;
        }
    }
    return nullptr;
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

Element* Element::Find(std::string_view path) const
{
    const Element* at = this;
    while (!path.empty() && at) {
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (segment.empty() || segment == ".")
            continue;
        at = FindIndexedChild(at->mChildren, segment);
    }
    return const_cast<Element*>(at);
}

std::string Element::Path() const
{
    const std::vector<std::shared_ptr<Element>>* siblings = nullptr;
    if (mParent)
        siblings = &mParent->mChildren;
    else if (mSceneRoot)
        siblings = &mSceneRoot->mRoots;
    std::string segment = mName;
    if (siblings) {
        size_t same = 0, position = 0;
        for (auto& s : *siblings) {
            if (s->mName == mName) {
                if (s.get() == this)
                    position = same;
                ++same;
            }
        }
        if (same > 1)
            segment += "[" + std::to_string(position) + "]";
    }
    return mParent ? mParent->Path() + "/" + segment : segment;
}

bool Element::ActiveInHierarchy() const
{
    const Element* at = this;
    for (;;) {
        if (!at->mActive || !at->IsAlive())
            return false;
        if (!at->mParent)
            return at->mSceneRoot != nullptr;
        at = at->mParent;
    }
}

void Element::SetActive(bool active)
{
    if (mActive == active)
        return;
    bool wasVisible = ActiveInHierarchy();
    mActive = active;
    bool nowVisible = ActiveInHierarchy();
    Scene::MarkChanged();
    if (wasVisible != nowVisible)
        PropagateActive(wasVisible, nowVisible);
}

void Element::PropagateActive(bool wasVisible, bool nowVisible)
{
    (void)wasVisible;
    // The element whose flag changed is walked whatever its flag; below it, an inactive child was
    // not visible before and is not visible now.
    if (!IsAlive())
        return;
    // Snapshots: a hook may add or destroy components and children while we walk.
    auto components = mComponents;
    for (auto& component : components) {
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (!behaviour || !behaviour->IsAlive())
            continue;
        if (nowVisible) {
            if (!ActiveInHierarchy())
                return;
            if (!behaviour->mAwake)
                behaviour->RunAwake();
            if (ActiveInHierarchy() && behaviour->IsAlive())
                behaviour->RunEnable();
        } else {
            behaviour->RunDisable();
        }
    }
    auto children = mChildren;
    for (auto& child : children)
        if (child->mParent == this && child->mActive)
            child->PropagateActive(wasVisible, nowVisible);
}

void Element::Activate()
{
    if (ActiveInHierarchy())
        PropagateActive(false, true);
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
}

Component* Element::AddComponent(std::string_view typeName)
{
    const ComponentType* type = TypeRegistry::Get().Find(typeName);
    if (!type)
        throw ContentError("unknown component type '" + std::string(typeName) + "'");
    auto component = type->create();
    Component* raw = component.get();
    AttachComponent(std::move(component), type);
    if (auto* behaviour = dynamic_cast<Behaviour*>(raw); behaviour && ActiveInHierarchy()) {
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

void Element::AdoptChild(std::shared_ptr<Element> child)
{
    child->mParent = this;
    child->mSceneRoot = nullptr;
    mChildren.push_back(std::move(child));
    Scene::MarkChanged();
}

std::shared_ptr<Element> Element::DetachFromParent()
{
    std::shared_ptr<Element> self;
    if (mParent) {
        auto& siblings = mParent->mChildren;
        auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& s) { return s.get() == this; });
        if (it != siblings.end()) {
            self = *it;
            siblings.erase(it);
        }
        mParent = nullptr;
    }
    return self;
}

void Element::DestroyTree(std::vector<std::shared_ptr<Object>>& graveyard)
{
    auto components = mComponents;
    for (auto& component : components) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()))
            behaviour->RunDestroy();
    }
    for (auto& component : components) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get()))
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
    auto& graveyard = scene ? scene->mGraveyard : gOrphanGraveyard;
    if (element->ActiveInHierarchy())
        element->PropagateActive(true, false);
    element->DestroyTree(graveyard);
    if (element->mParent) {
        graveyard.push_back(element->DetachFromParent());
    } else if (element->mSceneRoot) {
        element->mSceneRoot->RemoveRoot(element, graveyard);
    }
    Scene::MarkChanged();
}

} // namespace velto

#pragma once

#include <memory>

namespace velto {

// Base of everything in the scene tree (elements and their components). Objects are owned through
// shared pointers by the tree; everyone else holds a Ref, which reads empty once the object has
// been destroyed, even while its memory is still waiting to be freed at the end of the frame.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once the object has been destroyed (removed from the tree).
    bool IsAlive() const { return !mDestroyed; }

protected:
    void MarkDestroyed() { mDestroyed = true; }

private:
    bool mDestroyed = false;
};

// A weak reference to an element or a component. It reads as empty (nullptr, false) when the object
// was never set, has been destroyed, or has been freed; it never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }

    void Reset(T* object = nullptr)
    {
        if (object)
            mPtr = std::shared_ptr<T>(object->shared_from_this(), object);
        else
            mPtr.reset();
    }
    // The object, or nullptr when it is gone.
    T* Get() const
    {
        auto p = mPtr.lock();
        return p && p->IsAlive() ? p.get() : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }

private:
    std::weak_ptr<T> mPtr;
};

} // namespace velto

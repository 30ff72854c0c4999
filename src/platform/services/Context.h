#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace velto {

// Everything one running game keeps beside its scene: the clocks, the random sequence, the
// settings store in use, the ad service, the network requests, the input of the frame, the game's
// single instances (Boss::Instance() …). The static facades of the services and the game
// (Clock::GameTime(), Settings::GetInt(), Boss::Instance() …) read the current context. Each
// runtime owns one, current while it lives and whenever it runs, so a second runtime in the same
// process (a test's) cannot disturb the first; what it held goes with it. With no runtime, a
// default one of the process serves (the balance bot and unit tests of the model use it).
class Context {
public:
    Context();
    // Lets go of everything the context holds, the last made first, with itself current meanwhile.
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The context made current last that still is, else the process's default one.
    static Context& Current() { return sCurrent ? *sCurrent : Default(); }

    // Makes a context current until the scope ends. Scopes may end in any order: the current
    // context is always the one of the latest scope still open.
    class Scope {
    public:
        explicit Scope(Context& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Context* mContext;
    };

    // The one T of this context, made on first use: default constructed, or from make() (which
    // may call a constructor only T's own code can).
    template <class T>
    T& Get()
    {
        return Get<T>([] { return T(); });
    }
    template <class T, class Make>
    T& Get(Make make)
    {
        // The game asks for its single instances all the time: the last one found is kept at hand,
        // by the number of the context it is of (which no other context ever has). Only that test
        // is inline; finding or making it is not, so the test costs a few instructions.
        if (Cached<T>::id == mId)
            return *Cached<T>::object;
        return Lookup<T>(make);
    }
    // The current context's T, as Current().Get<T>(make) gives it, for the game's single instances
    // that the rules ask for all the time (Boss::Instance() …): the test of the one kept at hand
    // reads two numbers and no context.
    template <class T, class Make>
    [[gnu::always_inline]] static T& CurrentGet(Make make)
    {
        if (Cached<T>::id == sCurrentId)
            return *Cached<T>::object;
        return Current().Lookup<T>(make);
    }
    template <class T>
    static T& CurrentGet()
    {
        return CurrentGet<T>([] { return T(); });
    }
    // The T in a slot of its own (ContextValue), made on first use: a copy of initial, or default
    // constructed.
    template <class T>
    T& At(size_t slot, const T* initial = nullptr)
    {
        if (void* object = Find(slot))
            return *static_cast<T*>(object);
        if constexpr (std::is_copy_constructible_v<T>) {
            if (initial)
                return Made<T>(slot, std::make_unique<Holder<T>>([initial] { return T(*initial); }));
        }
        return Made<T>(slot, std::make_unique<Holder<T>>([] { return T(); }));
    }

    // A slot number no one else uses.
    static size_t NewSlot();
    // The context's number, which no other context has had or will have.
    uint64_t Id() const { return mId; }

private:
    struct DefaultTag {};
    explicit Context(DefaultTag) : mId(1) {}
    // The process's own, made on first use (and kept to the very end of the process).
    static Context& Default();
    static uint64_t NewId();
    struct Slot {
        virtual ~Slot() = default;
    };
    template <class T>
    struct Holder : Slot {
        template <class Make>
        explicit Holder(Make&& make) : value(std::forward<Make>(make)()) {}
        T value;
    };
    // The T found last, and the number of the context it is of.
    template <class T>
    struct Cached {
        static inline uint64_t id = 0;
        static inline T* object = nullptr;
    };
    template <class T, class Make>
    [[gnu::noinline]] T& Lookup(Make& make)
    {
        const size_t slot = SlotOf<T>();
        void* object = Find(slot);
        T& value = object ? *static_cast<T*>(object) : Made<T>(slot, std::make_unique<Holder<T>>(make));
        Cached<T>::id = mId;
        Cached<T>::object = &value;
        return value;
    }
    template <class T>
    static size_t SlotOf()
    {
        static const size_t slot = NewSlot();
        return slot;
    }
    void* Find(size_t slot) const { return slot < mObjects.size() ? mObjects[slot] : nullptr; }
    template <class T>
    T& Made(size_t slot, std::unique_ptr<Holder<T>> holder)
    {
        T& value = holder->value;
        Keep(slot, std::move(holder), &value);
        return value;
    }
    void Keep(size_t slot, std::unique_ptr<Slot> holder, void* object);

    std::vector<std::unique_ptr<Slot>> mSlots;
    std::vector<void*> mObjects; // what each slot holds, for the quick way to it
    std::vector<size_t> mMade;   // slots in the order they were made
    uint64_t mId;
    static Context* sCurrent; // the default context when no scope is open, once it is made
    static uint64_t sCurrentId; // its number (one no context has before it is made)
    static void MakeCurrent(Context* context);
};

// A variable of the game that is one per running game, as a class's static member is one per
// process: Config::IS_REAL, the message box the game screen has found. Read it with * or ->.
template <class T>
class ContextValue {
public:
    ContextValue() : mSlot(Context::NewSlot()) {}
    // Each running game's value starts as a copy of initial.
    explicit ContextValue(T initial) : mSlot(Context::NewSlot()), mInitial(std::move(initial)), mHasInitial(true) {}
    T& operator*() const
    {
        Context& context = Context::Current();
        if (mCachedId != context.Id()) {
            mCached = &context.At<T>(mSlot, mHasInitial ? &mInitial : nullptr);
            mCachedId = context.Id();
        }
        return *mCached;
    }
    T* operator->() const { return &**this; }

private:
    size_t mSlot;
    mutable uint64_t mCachedId = 0;
    mutable T* mCached = nullptr;
    T mInitial {};
    bool mHasInitial = false;
};

} // namespace velto

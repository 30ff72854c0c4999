#pragma once

#include "platform/compat/Coroutine.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace velto {

class HttpRequest;

// A routine: a C++20 coroutine owned by a behaviour and driven by the frame loop.
//
//     Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds{0.5f}; } }
//     ...  StartRoutine(Blink());
//
// A started routine runs at once up to its first suspension. It dies with its behaviour (destroyed
// or deactivated): a routine whose owner is gone is never resumed, so an awaited wait can never
// resume into freed state.
class Routine {
public:
    enum class WaitKind { None, Seconds, Frame, Until };

    struct promise_type {
        WaitKind wait = WaitKind::None;
        double wakeTime = 0;   // game time at which a Seconds wait is over
        uint64_t wakeFrame = 0; // frame at which a Frame wait is over
        std::function<bool()> until; // a condition that ends an Until wait (polled every frame)

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : mHandle(handle) {}
    Routine(Routine&& other) noexcept : mHandle(std::exchange(other.mHandle, {})) {}
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            Release();
            mHandle = std::exchange(other.mHandle, {});
        }
        return *this;
    }
    ~Routine() { Release(); }

    // Hands the coroutine over to its owner (used by Behaviour::StartRoutine).
    Handle Take() { return std::exchange(mHandle, {}); }

private:
    void Release()
    {
        if (mHandle)
            mHandle.destroy();
        mHandle = {};
    }
    Handle mHandle;
};

// co_await WaitForSeconds{s}: resumes after s seconds of game time (in the first frame whose game
// time has reached the wake time).
struct WaitForSeconds {
    float seconds = 0;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// co_await WaitUntil{condition}: resumes in the first frame in which the condition holds (checked
// once per frame in the routine phase). Awaitable services (HTTP requests) build on it.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

// co_await WaitFor(request): resumes in the frame in which the HTTP request completed (at once when
// it already has). The wait holds the request, so it stays valid even if the routine lets go of it.
WaitUntil WaitFor(std::shared_ptr<const HttpRequest> request);

} // namespace velto

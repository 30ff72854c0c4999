/*
 * Builds SDL events by hand and pushes them on SDL's queue, where the program's own event loop
 * picks them up. The functions keep no state of their own: each call fills zeroed events,
 * addresses window events to the backend's window and returns without waiting for them to be
 * handled. A gesture is therefore made by the caller, as a down, its motions and an up in
 * sequence.
 */
#include "support/SdlEvents.h"

#include "platform/sdl/SdlBackend.h"

#include <SDL.h>

namespace velto::test {

namespace {

// SDL never gives a real window the id 0, so it stands for no window here.
Uint32 WindowId(const SdlBackend& backend) { return backend.Window() ? SDL_GetWindowID(backend.Window()) : 0; }

} // namespace

void SdlEvents::MouseButton(const SdlBackend& backend, float x, float y, bool down)
{
    SDL_Event e {};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = WindowId(backend);
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    // SDL's mouse events hold whole numbers, so the fraction is cut off: 10.9 becomes 10.
    e.button.x = static_cast<Sint32>(x);
    e.button.y = static_cast<Sint32>(y);
    SDL_PushEvent(&e);
}

void SdlEvents::MouseMotion(const SdlBackend& backend, float x, float y)
{
    SDL_Event e {};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId(backend);
    e.motion.which = 0;
    e.motion.x = static_cast<Sint32>(x);
    e.motion.y = static_cast<Sint32>(y);
    SDL_PushEvent(&e);
}

void SdlEvents::Finger(const SdlBackend& backend, int64_t finger, FingerPhase phase, float x, float y)
{
    SDL_Event e {};
    e.type = phase == FingerPhase::Down ? SDL_FINGERDOWN : phase == FingerPhase::Up ? SDL_FINGERUP : SDL_FINGERMOTION;
    // All fingers share one touch device id and are told apart by fingerId, so a caller must use
    // the same finger number from down to up.
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = phase == FingerPhase::Up ? 0.0f : 1.0f;
    e.tfinger.windowID = WindowId(backend);
    SDL_PushEvent(&e);
}

void SdlEvents::Key(const SdlBackend& backend, const std::string& keyName)
{
    // A name SDL does not know gives SDLK_UNKNOWN, and both events are still pushed with that key.
    SDL_Keycode key = SDL_GetKeyFromName(keyName.c_str());
    // Down stands before up, so one call leaves a complete key press on the queue in the right
    // order.
    for (Uint32 type : {static_cast<Uint32>(SDL_KEYDOWN), static_cast<Uint32>(SDL_KEYUP)}) {
        SDL_Event e {};
        e.type = type;
        e.key.windowID = WindowId(backend);
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = key;
        // Derived from the keycode through the current layout, so code that reads either field
        // sees the same key.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        SDL_PushEvent(&e);
    }
}

void SdlEvents::Window(const SdlBackend& backend, WindowChange change)
{
    // The window fields are filled only for SDL_WINDOWEVENT; application events such as SDL_QUIT
    // concern no single window and leave windowEvent at its default.
    auto push = [&](Uint32 type, Uint8 windowEvent = 0) {
        SDL_Event e {};
        e.type = type;
        if (type == SDL_WINDOWEVENT) {
            e.window.windowID = WindowId(backend);
            e.window.event = windowEvent;
        }
        SDL_PushEvent(&e);
    };
    switch (change) {
    case WindowChange::Minimised: push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_MINIMIZED); break;
    case WindowChange::Restored: push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_RESTORED); break;
    case WindowChange::FocusLost: push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST); break;
    case WindowChange::FocusGained: push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED); break;
    // SDL sends SIZE_CHANGED for every change of size, while RESIZED comes only for changes from
    // outside the program.
    case WindowChange::Resized: push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED); break;
    case WindowChange::Exposed: push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_EXPOSED); break;
    case WindowChange::Background:
        // SDL announces a move to the background in two steps, will and then did; a handler may
        // act on either, so both are pushed in that order.
        push(SDL_APP_WILLENTERBACKGROUND);
        push(SDL_APP_DIDENTERBACKGROUND);
        break;
    case WindowChange::Foreground:
        push(SDL_APP_WILLENTERFOREGROUND);
        push(SDL_APP_DIDENTERFOREGROUND);
        break;
    case WindowChange::Quit: push(SDL_QUIT); break;
    }
}

} // namespace velto::test

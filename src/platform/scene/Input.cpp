/*
 * Keeps the pointer, touch and key state that game code polls, one set for each context.
 * BeginFrame must run before the frame's events are fed in, since it clears the one-frame flags
 * those events set; held and position carry over between frames.
 */
#include "platform/scene/Input.h"

#include "platform/services/Context.h"

#include <array>

namespace velto {

namespace {
struct State {
    bool down = false, held = false, up = false;
    Vec2 position;
    std::vector<Touch> touches;
    std::array<bool, KeyNames::COUNT> keysDown {};
};
// The running game's input (its context's).
State& S() { return Context::Current().Get<State>(); }
} // namespace

// Only button 0 exists here; any other number reads as not pressed.
bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
Vec2 Input::MousePosition() { return S().position; }
int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index)
{
    auto& t = S().touches;
    // An index outside the list gives a default Touch, whose phase is Began, so check TouchCount
    // first.
    return index >= 0 && index < static_cast<int>(t.size()) ? t[index] : Touch {};
}

bool Input::GetKeyDown(Key key) { return S().keysDown[static_cast<size_t>(key)]; }

void Input::BeginFrame()
{
    auto& s = S();
    s.down = false;
    s.up = false;
    s.keysDown.fill(false);
    // Touches that ended are gone; the ones still held are stationary until they move.
    std::vector<Touch> kept;
    // An ended touch stays in the list for the rest of its frame, so game code can see the Ended
    // phase before it is dropped here. The order of the others is kept.
    for (auto& t : s.touches) {
        if (t.phase == TouchPhase::Ended)
            continue;
        t.phase = TouchPhase::Stationary;
        kept.push_back(t);
    }
    s.touches = std::move(kept);
}

void Input::PointerDown(Vec2 position)
{
    auto& s = S();
    s.down = true;
    s.held = true;
    s.position = position;
}

void Input::PointerMove(Vec2 position) { S().position = position; }

void Input::PointerUp(Vec2 position)
{
    // The down flag is left alone, so a press and release within one frame reads as both down and
    // up, but not held.
    auto& s = S();
    s.up = true;
    s.held = false;
    s.position = position;
}

void Input::TouchEvent(const Touch& touch)
{
    auto& touches = S().touches;
    for (auto& t : touches) {
        // A known id is updated in place and keeps its index. If a touch begins and ends in one
        // frame, only the Ended state remains to be read.
        if (t.id == touch.id) {
            t = touch;
            return;
        }
    }
    touches.push_back(touch);
}

void Input::KeyDown(Key key) { S().keysDown[static_cast<size_t>(key)] = true; }

} // namespace velto

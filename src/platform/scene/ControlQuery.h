#pragma once

#include "platform/scene/Geometry.h"

#include <functional>
#include <vector>

namespace velto {

class Button;
class Element;
enum class ButtonRole;
class Scene;
class Slider;
struct Call;

// Which control takes a tap, and which controls are bound to a handler: the one answer for the
// pointer, the keys and the scripts, so a key or a scripted press reaches exactly what a tap could.
class ControlQuery {
public:
    using Matcher = std::function<bool(const Call& call)>;

    // The least a button takes taps over, each way (canvas units: 44 CSS pixels on a phone 390
    // CSS pixels wide), and the least room between two buttons' targets.
    static constexpr float MIN_TARGET = 122;
    static constexpr float MIN_TARGET_GAP = 24;
    // Where an element takes the pointer: its rectangle, grown about its centre to MIN_TARGET
    // each way for a button whose face is drawn smaller (a close button, a small pill).
    static Rect TargetRect(const Element& e);

    // The element that takes a pointer at a canvas point: the topmost visible element with a
    // raycast target (an image, a button or a slider) whose target rectangle holds the point.
    static Element* HitTest(const Scene& scene, Vec2 point);
    // The control a pointer at the point goes to: the nearest button or slider at or above the
    // element hit there, interactable or not; nullptr when there is none.
    static Element* ControlAt(const Scene& scene, Vec2 point);
    // Whether a tap at the centre of the button's element reaches that button.
    static bool Reachable(const Scene& scene, const Button& button);

    // The visible buttons with a binding that matches, in draw order (interactable or not).
    static std::vector<Button*> ButtonsBoundTo(const Scene& scene, const Matcher& matches);
    // The visible sliders with a value-change binding that matches, in draw order.
    static std::vector<Slider*> SlidersBoundTo(const Scene& scene, const Matcher& matches);
    // The last (topmost) visible, interactable button with a matching binding that a tap at its
    // centre would reach; nullptr when there is none. What a key of the key map presses.
    static Button* TopmostReachable(const Scene& scene, const Matcher& matches);
    // The same for the buttons the content gave a role (what Escape, Back and Enter press).
    static Button* TopmostReachable(const Scene& scene, ButtonRole role);
};

} // namespace velto

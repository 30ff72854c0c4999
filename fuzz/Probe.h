#pragma once

// Probe: the fuzz build's stand-in for the game's behaviours (the fuzz build has no game). It has
// a field of every kind the binder reads and a handler of every argument kind, under the names the
// test fixtures' probe uses, so the fixture screens load here and serve as seeds. Its handlers
// change the tree the way game code does: show and hide, destroy, instantiate, load a screen.
#include "platform/scene/Behaviour.h"
#include "platform/scene/Geometry.h"
#include "platform/scene/Image.h"
#include "platform/scene/Text.h"

#include <string>
#include <vector>

namespace velto::fuzz {

class Probe : public Behaviour {
public:
    static void Bind(Binder<Probe>& b);

    std::string tag = "probe";
    int value = 0;
    float scale = 1;
    bool flag = false;
    Color tint;
    std::vector<std::string> names;
    Ref<Text> label;
    Ref<Image> picture;
    Ref<Element> target;
    std::vector<Ref<Element>> rows;

    void Start() override;
    void Update() override;

    void Click(int n);
    // Runs a routine that waits, then writes the label.
    void StartWait();
    void ShowPanel();
    // Hides or shows the target (or the element's first child).
    void Toggle();
    void SelfDestruct();
    // Creates the template under this element; a bad name is logged, as game code would see it.
    void Spawn(const std::string& path);
    void Load(const std::string& screen);
    void Throw(const std::string& what);
    void Slide(float v);

private:
    Routine WaitThenWrite(float seconds);
    int mUpdates = 0;
};

} // namespace velto::fuzz

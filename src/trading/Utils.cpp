/*
 * Plays a named sound source from the current scene's "Canvas". If the scene, the canvas, the
 * named child or its AudioSource is absent, the call silently does nothing.
 */
#include "Utils.h"

#include "platform/scene/AudioSource.h"
#include "platform/scene/Scene.h"

namespace velto {

namespace {

void PlayFromCanvas(const char* name)
{
    Scene* scene = Scene::CurrentOrNull();
    Element* canvas = scene ? scene->FindRoot("Canvas") : nullptr;
    Element* holder = canvas ? canvas->FindChild(name) : nullptr;
    if (auto* source = holder ? holder->GetComponent<AudioSource>() : nullptr)
        source->Play();
}

} // namespace

void Utils::PlayClickAudio() { PlayFromCanvas("ClickAudio"); }

void Utils::PlayCloseAudio() { PlayFromCanvas("CloseAudio"); }

} // namespace velto

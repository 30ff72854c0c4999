/*
 * Gives a component's registered type name, "?" before it has a type, and passes redraw requests
 * to Scene.
 */
#include "platform/scene/Component.h"

#include "platform/scene/ComponentType.h"
#include "platform/scene/Scene.h"

namespace velto {

std::string_view Component::TypeName() const { return mType ? std::string_view(mType->name) : std::string_view("?"); }

void Component::ShowChange() { Scene::MarkChanged(); }

} // namespace velto

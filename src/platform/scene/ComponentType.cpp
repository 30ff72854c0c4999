/*
 * Finds a component type's handlers and fields by name, filling both tables on the first lookup of
 * either kind.
 */
#include "platform/scene/ComponentType.h"

#include <utility>

namespace velto {

// The pointer is cleared before the binder is called, so the binder runs once and a lookup made
// from inside it does not start it again.
void ComponentType::Bind() const
{
    // A registered type is made (and kept) by the registry, never a const object itself.
    if (bind)
        std::exchange(bind, nullptr)(const_cast<ComponentType&>(*this));
}

const HandlerInfo* ComponentType::FindHandler(std::string_view handler) const
{
    Bind();
    auto it = handlers.find(handler);
    // The pointer stays valid as other handlers are added, since a std::map does not move its
    // nodes; a Call keeps it.
    return it == handlers.end() ? nullptr : &it->second;
}

const FieldInfo* ComponentType::FindField(std::string_view field) const
{
    Bind();
    auto it = fields.find(field);
    return it == fields.end() ? nullptr : &it->second;
}

void ComponentType::AddHandler(std::string_view key, ArgKind arg, HandlerInfo::Caller call, MemberBytes method)
{
    HandlerInfo& info = handlers[std::string(key)];
    info.name = std::string(key);
    info.arg = arg;
    info.call = call;
    info.method = method;
}

void ComponentType::AddField(std::string_view key, FieldInfo::Setter set, MemberBytes member, bool deferred, bool sliderValue)
{
    FieldInfo& info = fields[std::string(key)];
    info.name = std::string(key);
    info.set = set;
    info.member = member;
    info.deferred = deferred;
    info.sliderValue = sliderValue;
}

} // namespace velto

#include "platform/scene/ComponentType.h"

namespace velto {

const HandlerInfo* ComponentType::FindHandler(std::string_view handler) const
{
    auto it = handlers.find(handler);
    return it == handlers.end() ? nullptr : &it->second;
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

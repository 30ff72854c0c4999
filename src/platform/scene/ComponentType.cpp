#include "platform/scene/ComponentType.h"

namespace velto {

const HandlerInfo* ComponentType::FindHandler(std::string_view handler) const
{
    auto it = handlers.find(handler);
    return it == handlers.end() ? nullptr : &it->second;
}

} // namespace velto

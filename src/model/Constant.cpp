/*
 * Builds icon paths and looks up goods names by number; the goods lookups check the range first,
 * so a bad number gives an empty string instead of reading outside the table.
 */
#include "model/Constant.h"

namespace velto {

std::string Constant::GetIconPath(std::string_view name)
{
    std::string path = "Sprites/";
    path += name;
    return path;
}

std::string Constant::GetMarketItemIconPath(int32_t type)
{
    if (type < 0 || type >= static_cast<int32_t>(MARKET_ITEM_NAME.size()))
        return {};
    return GetIconPath(MARKET_ITEM_NAME[static_cast<size_t>(type)]);
}

std::string Constant::GetMarketItemName(int32_t type)
{
    if (type < 0 || type >= static_cast<int32_t>(MARKET_ITEM_NAME.size()))
        return {};
    return std::string(MARKET_ITEM_NAME[static_cast<size_t>(type)]);
}

} // namespace velto

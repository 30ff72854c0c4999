#include "model/SettingsKeys.h"

namespace velto {

std::string SettingsKeys::Tianfu(int32_t k)
{
    return "tianfu" + std::to_string(k);
}

} // namespace velto

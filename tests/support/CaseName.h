#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace velto::test {

// A test case's label as GoogleTest takes it for a name: letters and digits kept, the rest '_'.
inline std::string CaseName(std::string_view label)
{
    std::string name;
    for (char c : label)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace velto::test

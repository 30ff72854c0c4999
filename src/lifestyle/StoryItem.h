#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velto {

// One scene of a story: the template that shows it, its pictures and its lines.
struct StoryItem {
    // Shown by the template "Prefabs/Story" + type.
    int32_t type = 0;
    // Pictures loaded as "Sprites/" + name; empty: none.
    std::string background;
    std::string peaple;
    // A display name; kept with the scene, shown nowhere.
    std::string name;
    // The lines, in reading order: one tap reads on to the next.
    std::vector<std::string> textList;
};

} // namespace velto

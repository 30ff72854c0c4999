#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velto {

class Element;
class Scene;

// Element paths, as screens, scripts and messages write them: names separated by "/", each name
// optionally followed by "[k]" to pick the k-th of the siblings that share it (from 0). The one
// place that reads and writes them, for the scene's lookups, the content loader and the scripts.
class ElementPath {
public:
    struct Segment {
        std::string_view name;
        size_t index = 0;     // among the siblings of that name
        bool indexed = false; // whether the text gave "[k]"
    };
    // Whether a path can name an element of this name: not empty, not ".", no "/", and no
    // trailing "[…]" that would read as an index. The content loader refuses any other name.
    static bool UsableName(std::string_view name);

    // Splits "Name[k]" into its name and k (0 without an index). False for a malformed index
    // ("Row[x]", "Row[]").
    static bool ParseSegment(std::string_view text, Segment& out);

    // The element named by one segment among siblings, or nullptr.
    static Element* Pick(const std::vector<std::shared_ptr<Element>>& siblings, std::string_view segment);
    // Follows a relative path from a list of siblings: its first segment picks among them, the
    // rest among children. Empty segments and "." stay where they are; an empty path is nullptr.
    static Element* Follow(const std::vector<std::shared_ptr<Element>>& siblings, std::string_view path);
    // Follows a relative path from an element ("Image/TotalAge"); empty or "." is the element.
    static Element* FollowFrom(const Element& from, std::string_view path);

    // The element's own segment: its name, with "[k]" where siblings share it.
    static std::string SegmentOf(const Element& element);
    // The full path from the root of the tree it is in.
    static std::string Of(const Element& element);

    // An element by its full path or by a unique tail of it ("DialogInfo/Content"): when several
    // elements end so, the one that is visible, if only one is. nullptr with the reason in error.
    static Element* FindByTail(const Scene& scene, std::string_view path, std::string& error);
};

} // namespace velto

/*
 * Reads and writes slash-separated element paths. ParseSegment is the shared reader of a single
 * segment and Pick turns one into an element; Follow and FollowFrom go downwards with them, while
 * FindByTail visits the whole scene and matches each element upwards from the path's end.
 * SegmentOf and Of do the reverse, adding an index just where siblings share a name.
 */
#include "platform/scene/ElementPath.h"

#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"

#include <algorithm>
#include <charconv>

namespace velto {

namespace {

// "A//B" gives "A", an empty segment and "B"; a slash at the end adds nothing, and an empty path
// gives an empty list. The views point into the caller's text.
std::vector<std::string_view> Split(std::string_view path)
{
    std::vector<std::string_view> out;
    while (!path.empty()) {
        size_t slash = path.find('/');
        out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos)
            break;
        path = path.substr(slash + 1);
    }
    return out;
}

// Whether the element, and its ancestors for the segments before, end the path.
bool TailMatches(const Element& e, const std::vector<std::string_view>& segments)
{
    const Element* at = &e;
    for (size_t i = segments.size(); i-- > 0;) {
        ElementPath::Segment s;
        if (!at || !ElementPath::ParseSegment(segments[i], s) || at->Name() != s.name)
            return false;
        const auto* siblings = at->Siblings();
        // The index is checked only when written: "Row" matches any sibling of that name, "Row[0]"
        // just the first.
        if (s.indexed && (!siblings || ElementPath::Pick(*siblings, segments[i]) != at))
            return false;
        at = at->Parent();
    }
    return true;
}

} // namespace

bool ElementPath::UsableName(std::string_view name)
{
    if (name.empty() || name == "." || name.find('/') != std::string_view::npos)
        return false;
    // Any name with a "[" that ends in "]" is refused, even "Row[x]", because ParseSegment would
    // take its end for an index.
    return name.back() != ']' || name.find('[') == std::string_view::npos;
}

bool ElementPath::ParseSegment(std::string_view text, Segment& out)
{
    out = {text, 0, false};
    if (text.empty() || text.back() != ']')
        return true;
    size_t open = text.rfind('[');
    if (open == std::string_view::npos)
        return true;
    // For "Row[2]" the bracket is at 3 and the size is 6, so one character, "2", is taken from
    // position 4. The last "[" counts, so "A[b][2]" names "A[b]" with index 2.
    std::string_view digits = text.substr(open + 1, text.size() - open - 2);
    size_t index = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // The number must fill the brackets: "1x" stops early, "-1" does not parse as unsigned, and a
    // value too large for size_t reports an error.
    if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size())
        return false;
    out = {text.substr(0, open), index, true};
    return true;
}

Element* ElementPath::Pick(const std::vector<std::shared_ptr<Element>>& siblings, std::string_view segment)
{
    Segment s;
    if (!ParseSegment(segment, s))
        return nullptr;
    for (auto& e : siblings) {
        if (e->IsAlive() && e->Name() == s.name) {
            // The index counts down over living siblings of that name, so "Row[1]" passes one Row
            // and returns the next; without an index it is 0 and the first is taken.
            if (s.index == 0)
                return e.get();
            --s.index;
        }
    }
    return nullptr;
}

Element* ElementPath::Follow(const std::vector<std::shared_ptr<Element>>& siblings, std::string_view path)
{
    size_t slash = path.find('/');
    Element* first = Pick(siblings, path.substr(0, slash));
    if (!first || slash == std::string_view::npos)
        return first;
    return FollowFrom(*first, path.substr(slash + 1));
}

Element* ElementPath::FollowFrom(const Element& from, std::string_view path)
{
    const Element* at = &from;
    // Allowing start to equal the size lets an empty path make one harmless pass. After the last
    // segment start is size + 1, which ends the loop. Skipping empty segments makes "A//B" the
    // same as "A/B".
    for (size_t start = 0; start <= path.size();) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view segment = path.substr(start, slash - start);
        start = slash + 1;
        if (segment.empty() || segment == ".")
            continue;
        at = Pick(at->Children(), segment);
        if (!at)
            return nullptr;
    }
    return const_cast<Element*>(at);
}

std::string ElementPath::SegmentOf(const Element& element)
{
    std::string segment = element.Name();
    const auto* siblings = element.Siblings();
    if (!siblings)
        return segment;
    size_t same = 0, position = 0;
    for (auto& s : *siblings) {
        if (s->Name() == element.Name()) {
            if (s.get() == &element)
                position = same;
            ++same;
        }
    }
    // The second of three elements named "Row" becomes "Row[1]", a lone one stays "Row". A
    // detached element has no siblings to count and returned its bare name above.
    if (same > 1)
        segment += "[" + std::to_string(position) + "]";
    return segment;
}

std::string ElementPath::Of(const Element& element)
{
    std::string path = SegmentOf(element);
    for (const Element* p = element.Parent(); p; p = p->Parent())
        path = SegmentOf(*p) + "/" + path;
    return path;
}

Element* ElementPath::FindByTail(const Scene& scene, std::string_view path, std::string& error)
{
    auto segments = Split(path);
    if (segments.empty()) {
        error = "empty path";
        return nullptr;
    }
    std::vector<Element*> all, visible;
    for (size_t i = 0; i < scene.RootCount(); ++i)
        scene.GetRoot(i)->ForEachDescendant([&](Element& e) {
            if (TailMatches(e, segments)) {
                all.push_back(&e);
                if (e.ActiveInHierarchy())
                    visible.push_back(&e);
            }
        });
    // A single match is returned even if hidden; visibility only decides between several. A root
    // "A" gets no preference over "B/A" when the path is "A", as both end in it.
    if (all.size() == 1)
        return all[0];
    if (all.empty()) {
        error = "no element '" + std::string(path) + "'";
        return nullptr;
    }
    if (visible.size() == 1)
        return visible[0];
    error = "'" + std::string(path) + "' is ambiguous:";
    // At most five full paths are listed, each usable as a more exact path.
    for (size_t i = 0; i < all.size() && i < 5; ++i)
        error += " " + Of(*all[i]);
    return nullptr;
}

} // namespace velto

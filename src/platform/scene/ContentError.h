#pragma once

#include <stdexcept>

namespace velto {

// An error in the content (a screen or template file): names the file, the element path and the
// name that did not resolve. Thrown when the file is loaded, never later.
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace velto

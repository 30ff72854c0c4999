#pragma once

#include "platform/services/JsonTree.h"

namespace velto {

// A value as a content file gives it, for the field readers: the one place besides the loader
// that sees the file format. Component headers only name it.
class FieldValue {
public:
    explicit FieldValue(JsonTree::Value json) : mJson(json) {}
    JsonTree::Value Json() const { return mJson; }

private:
    JsonTree::Value mJson;
};

} // namespace velto

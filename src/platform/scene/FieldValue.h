#pragma once

#include <nlohmann/json.hpp>

namespace velto {

// A value as a content file gives it, for the field readers: the one place besides the loader
// that sees the file format. Component headers only name it.
class FieldValue {
public:
    explicit FieldValue(const nlohmann::json& json) : mJson(json) {}
    const nlohmann::json& Json() const { return mJson; }

private:
    const nlohmann::json& mJson;
};

} // namespace velto

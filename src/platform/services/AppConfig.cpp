#include "platform/services/AppConfig.h"

#include "platform/services/TextFile.h"

#include <cstdint>
#include <limits>
#include <stdexcept>

namespace velto {

namespace {

nlohmann::json& Values()
{
    static nlohmann::json values = nlohmann::json::object();
    return values;
}

nlohmann::json ReadObject(const std::filesystem::path& file)
{
    nlohmann::json j = TextFile::ReadJson(file, TextFile::CONFIG_BYTES, file.string());
    if (!j.is_object())
        throw std::runtime_error(file.string() + ": the configuration must be a JSON object of keys and values");
    return j;
}

bool SameKind(const nlohmann::json& a, const nlohmann::json& b)
{
    if (a.is_number() && b.is_number())
        return a.is_number_integer() == b.is_number_integer() || a.is_number_float();
    return a.type() == b.type();
}

// How a value's kind reads in an error message: whole numbers and fractions are both JSON numbers.
std::string KindName(const nlohmann::json& value)
{
    if (value.is_number_integer())
        return "a whole number";
    if (value.is_number())
        return "a number with a fraction";
    return std::string(value.is_array() || value.is_object() ? "an " : "a ") + value.type_name();
}

bool FitsInt(const nlohmann::json& value)
{
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    const int64_t v = value.get<int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

} // namespace

std::filesystem::path AppConfig::DefaultFile(const std::filesystem::path& contentDir) { return contentDir / "config" / "velto.json"; }

void AppConfig::Load(const std::filesystem::path& defaults, const std::filesystem::path& overrides)
{
    // Without a default file (a fixture content folder) the configuration starts empty.
    std::error_code ec;
    nlohmann::json values = std::filesystem::exists(defaults, ec) ? ReadObject(defaults) : nlohmann::json::object();
    if (!overrides.empty()) {
        nlohmann::json over = ReadObject(overrides);
        for (auto& [key, value] : over.items()) {
            if (!values.contains(key))
                throw std::runtime_error(overrides.string() + ": unknown key '" + key + "'");
            if (!SameKind(values[key], value))
                throw std::runtime_error(overrides.string() + ": key '" + key + "' must be " + KindName(values[key]) +
                    ", not " + KindName(value));
            if (value.is_number_integer() && !FitsInt(value))
                throw std::runtime_error(overrides.string() + ": key '" + key + "' is too large: " + value.dump());
            values[key] = value;
        }
    }
    Values() = std::move(values);
}

std::string AppConfig::GetString(std::string_view key, const std::string& def)
{
    auto it = Values().find(key);
    return it != Values().end() && it->is_string() ? it->get<std::string>() : def;
}

int AppConfig::GetInt(std::string_view key, int def)
{
    auto it = Values().find(key);
    return it != Values().end() && it->is_number_integer() && FitsInt(*it) ? it->get<int>() : def;
}

double AppConfig::GetDouble(std::string_view key, double def)
{
    auto it = Values().find(key);
    return it != Values().end() && it->is_number() ? it->get<double>() : def;
}

const nlohmann::json& AppConfig::All() { return Values(); }

} // namespace velto

/*
 * Holds the program's settings as one JSON object, built by Load from a default file and an
 * optional override file, and read by key through typed getters. Range and https declarations only
 * fill lists that Load checks, so they must come before it. Load works on a local object and
 * replaces the shared values as its last step, so a thrown error leaves the earlier settings in
 * force. For a missing key or a value of another kind, the getters return the caller's default.
 */
#include "platform/services/AppConfig.h"

#include "platform/services/Http.h"
#include "platform/services/JsonTree.h"
#include "platform/services/TextFile.h"

#include <cstdint>
#include <limits>
#include <set>
#include <stdexcept>
#include <vector>

namespace velto {

namespace {

std::vector<AppConfig::Range>& Ranges()
{
    // Built at first use, so a declaration made during static initialisation of another source
    // file finds it ready.
    static std::vector<AppConfig::Range> ranges;
    return ranges;
}

std::string Number(double v)
{
    nlohmann::json j = v;
    // Whole limits lose their fraction, so a message says 5 and not 5.0.
    if (v == static_cast<double>(static_cast<long long>(v)))
        j = static_cast<long long>(v);
    return j.dump();
}

// Throws when a declared key holds a number outside its range.
void CheckRange(const AppConfig::Range& range, const nlohmann::json& value, const std::string& file)
{
    if (!value.is_number())
        return;
    const double v = value.get<double>();
    // The lower limit may be exclusive, the upper one is included: with a range of more than 0 up
    // to 1, 0 is refused and 1 passes.
    const bool low = range.minExclusive ? !(v > range.min) : !(v >= range.min);
    if (!low && v <= range.max)
        return;
    throw std::runtime_error(file + ": key '" + std::string(range.key) + "' must be " +
        (range.minExclusive ? "more than " + Number(range.min) + " and at most " : "from " + Number(range.min) + " to ") +
        Number(range.max) + ", not " + value.dump());
}

std::vector<std::string_view>& HttpsKeys()
{
    // Views only: the text of a declared key must outlive this list.
    static std::vector<std::string_view> keys;
    return keys;
}

// Throws when a declared address key holds anything but an https address.
void CheckHttps(std::string_view key, const nlohmann::json& value, const std::string& file)
{
    if (!value.is_string() || Http::IsHttps(value.get<std::string>()))
        return;
    throw std::runtime_error(file + ": key '" + std::string(key) + "' must be an https:// address (the game asks it over TLS only), not " +
        value.dump());
}

nlohmann::json& Values()
{
    static nlohmann::json values = nlohmann::json::object();
    return values;
}

nlohmann::json ReadObject(const std::filesystem::path& file)
{
    // Read as the content is (the JSON library's parser is then not needed before the first frame).
    const std::string shown = file.string();
    nlohmann::json j = JsonTree::Parse(TextFile::Read(file, TextFile::CONFIG_BYTES, shown), shown).Root().ToJson();
    // Lookup by key needs an object, so a top-level array or number is refused.
    if (!j.is_object())
        throw std::runtime_error(file.string() + ": the configuration must be a JSON object of keys and values");
    return j;
}

bool SameKind(const nlohmann::json& a, const nlohmann::json& b)
{
    // The default comes first and decides: 0.5 may be replaced by 2, but 3 not by 3.5. Numbers are
    // compared apart from type(), which differs between signed and unsigned integers.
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

// The kind a key takes, read from its default: a key whose default has a fraction takes whole
// numbers too.
std::string ExpectedKindName(const nlohmann::json& def) { return def.is_number_float() ? "a number" : KindName(def); }

bool FitsInt(const nlohmann::json& value)
{
    // Read as int64_t, 18446744073709551615 would turn into -1 and pass, so unsigned values are
    // compared unsigned.
    if (value.is_number_unsigned())
        return value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max());
    const int64_t v = value.get<int64_t>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The override file's keys laid over the values, each checked against the default it replaces.
void LayOver(nlohmann::json& values, const std::filesystem::path& overrides, std::set<std::string>& overriddenKeys)
{
    nlohmann::json over = ReadObject(overrides);
    for (auto& [key, value] : over.items()) {
        overriddenKeys.insert(key);
        if (!values.contains(key))
            throw std::runtime_error(overrides.string() + ": unknown key '" + key + "'");
        // Tested after contains, because values[key] would add a missing key as null.
        if (!SameKind(values[key], value))
            throw std::runtime_error(overrides.string() + ": key '" + key + "' must be " + ExpectedKindName(values[key]) +
                ", not " + KindName(value));
        if (value.is_number_integer() && !FitsInt(value))
            throw std::runtime_error(overrides.string() + ": key '" + key + "' is too large: " + value.dump());
        // Replaces the whole value; arrays and objects are not merged.
        values[key] = value;
    }
}

} // namespace

std::filesystem::path AppConfig::DefaultFile(const std::filesystem::path& contentDir) { return contentDir / "config" / "velto.json"; }

void AppConfig::Load(const std::filesystem::path& defaults, const std::filesystem::path& overrides)
{
    // Without a default file (a fixture content folder) the configuration starts empty.
    std::error_code ec;
    // The error_code form does not throw; a path that cannot be checked counts as missing. Any key
    // in an override file is then unknown and refused.
    nlohmann::json values = std::filesystem::exists(defaults, ec) ? ReadObject(defaults) : nlohmann::json::object();
    std::set<std::string> overriddenKeys;
    if (!overrides.empty())
        LayOver(values, overrides, overriddenKeys);
    for (std::string_view key : HttpsKeys()) {
        auto it = values.find(key);
        // The file named in the error is the one that supplied the value.
        if (it != values.end())
            CheckHttps(key, *it, (overriddenKeys.contains(std::string(key)) ? overrides : defaults).string());
    }
    for (const auto& range : Ranges()) {
        auto it = values.find(range.key);
        if (it == values.end())
            continue;
        const bool overridden = overriddenKeys.contains(std::string(range.key));
        CheckRange(range, *it, (overridden ? overrides : defaults).string());
    }
    Values() = std::move(values);
}

// A key declared twice must satisfy both ranges.
void AppConfig::DeclareRange(Range range) { Ranges().push_back(range); }

void AppConfig::DeclareHttpsAddress(std::string_view key) { HttpsKeys().push_back(key); }

std::string AppConfig::GetString(std::string_view key, const std::string& def)
{
    auto it = Values().find(key);
    return it != Values().end() && it->is_string() ? it->get<std::string>() : def;
}

int AppConfig::GetInt(std::string_view key, int def)
{
    auto it = Values().find(key);
    // FitsInt needs an integer, so the order of the tests matters. Load checks only overrides
    // against int, so a default that is too large is caught here.
    return it != Values().end() && it->is_number_integer() && FitsInt(*it) ? it->get<int>() : def;
}

bool AppConfig::GetBool(std::string_view key, bool def)
{
    auto it = Values().find(key);
    return it != Values().end() && it->is_boolean() ? it->get<bool>() : def;
}

double AppConfig::GetDouble(std::string_view key, double def)
{
    auto it = Values().find(key);
    // Whole numbers count too: an override of 2 for a default of 0.5 reads as 2.0.
    return it != Values().end() && it->is_number() ? it->get<double>() : def;
}

// Refers to the live values, which the next Load replaces.
const nlohmann::json& AppConfig::All() { return Values(); }

} // namespace velto

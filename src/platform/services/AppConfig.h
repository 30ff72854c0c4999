#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velto {

// The game's configuration: content/config/velto.json, with the keys of an optional --config FILE
// laid over it. Only keys that the default file has may be overridden, each with a value of the
// same kind, so a typo in an override file is an error at start-up rather than a silent default.
class AppConfig {
public:
    // The values a numeric key may take; the game declares its ranges at static initialisation
    // (DeclareRange), and Load refuses a value outside, from the default file or the override file.
    struct Range {
        std::string_view key;
        double min = 0;
        double max = 0;
        bool minExclusive = false; // "more than min" rather than "at least min"
    };
    static void DeclareRange(Range range);
    // A key whose value is a web address that must be https (so TLS and its certificate checks
    // always apply); Load refuses any other scheme, naming the key.
    static void DeclareHttpsAddress(std::string_view key);

    // Loads the defaults and the override file (empty path: none). Throws std::runtime_error naming
    // the file and the key on a bad file.
    static void Load(const std::filesystem::path& defaults, const std::filesystem::path& overrides);
    // The default file under a content folder.
    static std::filesystem::path DefaultFile(const std::filesystem::path& contentDir);

    static std::string GetString(std::string_view key, const std::string& def = {});
    static int GetInt(std::string_view key, int def = 0);
    static bool GetBool(std::string_view key, bool def = false);
    static double GetDouble(std::string_view key, double def = 0);
    static const nlohmann::json& All();
};

} // namespace velto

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
    // Loads the defaults and the override file (empty path: none). Throws std::runtime_error naming
    // the file and the key on a bad file.
    static void Load(const std::filesystem::path& defaults, const std::filesystem::path& overrides);
    // The default file under a content folder.
    static std::filesystem::path DefaultFile(const std::filesystem::path& contentDir);

    static std::string GetString(std::string_view key, const std::string& def = {});
    static int GetInt(std::string_view key, int def = 0);
    static double GetDouble(std::string_view key, double def = 0);
    static const nlohmann::json& All();
};

} // namespace velto

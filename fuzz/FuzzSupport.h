#pragma once

// What the fuzz targets share: a quiet log, a scratch folder of their own (on tmpfs where there is
// one, so the settings store's syncs cost nothing) and the fuzz content folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace velto::fuzz {

class FuzzSupport {
public:
    // Turns the log's stderr copy off (the fuzzer's own output stays readable).
    static void Quiet();
    // A fresh folder for this process, removed when it exits normally (a crash leaves it for a look).
    static const std::filesystem::path& ScratchDir();
    // fuzz/content: the screens, templates, sprites and sounds the targets use.
    static std::filesystem::path ContentDir();
    // Writes bytes to file, replacing it.
    static void WriteFile(const std::filesystem::path& file, std::string_view bytes);
    static std::string ReadFile(const std::filesystem::path& file);
    // Stops the run with a message when a promise does not hold (libFuzzer saves the input).
    [[noreturn]] static void Fail(const std::string& what);
};

} // namespace velto::fuzz

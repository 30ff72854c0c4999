#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velto {

// A frame or a PNG file as plain pixels (0xAARRGGBB, row by row), for screenshots and for
// comparing them with golden images.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Reads a PNG file; nothing when it cannot be read.
    static std::optional<Picture> ReadPng(const std::filesystem::path& file);
    // Writes a PNG file; false with the reason in error.
    bool WritePng(const std::filesystem::path& file, std::string& error) const;
    // Writes pixels (0xAARRGGBB, rows pitch pixels apart) as a PNG file; false with the reason in
    // error. Written fast, as screenshots want: zlib's fastest level and no row filters (the file
    // some tenth larger than at the default settings, in a fraction of the time), without an alpha
    // channel when every pixel is opaque. It reads back as exactly these pixels.
    static bool WritePng(const uint32_t* pixels, int width, int height, int pitch, const std::filesystem::path& file, std::string& error);
};

} // namespace velto

#pragma once

#include <filesystem>
#include <string>

struct SDL_Surface;

namespace velto {

// Draws SVG files into pixels at any size, stretched to it, and in horizontal bands, so that a
// full-screen picture is never held whole beside its texture. Uses SDL_image's vector renderer
// (which leaves out <text>: the art carries no words). Bands are cut at fixed rows, so drawing in
// bands gives the pixels of drawing whole, on every machine.
class SvgRasterizer {
public:
    // Rows per band; a fixed number, so band edges lie at the same rows on every machine.
    static constexpr int BAND_ROWS = 128;

    // Reads the file; false when it cannot be read or has no <svg> root with a size.
    bool Load(const std::filesystem::path& file);
    // The root's own size in its units (width/height, else the viewBox).
    float NaturalWidth() const { return mNaturalWidth; }
    float NaturalHeight() const { return mNaturalHeight; }

    // Rows [top, top + rows) of the picture drawn at width × height pixels, as a surface of
    // width × rows in SDL_PIXELFORMAT_ARGB8888. nullptr on failure. Safe to call from several
    // threads at once.
    SDL_Surface* RasterizeBand(int width, int height, int top, int rows) const;

    // The number of bands of a picture of this height.
    static int BandCount(int height) { return (height + BAND_ROWS - 1) / BAND_ROWS; }

private:
    std::string mAttributes; // the root's attributes other than its size and view box
    std::string mBody;       // everything after the root's start tag
    float mViewX = 0, mViewY = 0, mViewW = 0, mViewH = 0;
    float mNaturalWidth = 0, mNaturalHeight = 0;
};

} // namespace velto

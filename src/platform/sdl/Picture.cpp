/*
 * Turns PNG files into packed 32-bit pixels through SDL_image, and pixels into PNG files through
 * libpng. Reading converts whatever format the file had to ARGB8888 and drops row padding. Both
 * ways of writing end in the static WritePng, where a libpng error comes back by a long jump from
 * PngError.
 */
#include "platform/sdl/Picture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

namespace velto {

std::optional<Picture> Picture::ReadPng(const std::filesystem::path& file)
{
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded)
        return std::nullopt;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!argb)
        return std::nullopt;
    Picture p;
    p.width = argb->w;
    p.height = argb->h;
    p.pixels.resize(static_cast<size_t>(p.width) * p.height);
    // Copied row by row because the surface's pitch is in bytes and may exceed width * 4, while
    // p.pixels has no gaps between rows.
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.pixels[static_cast<size_t>(y) * p.width], static_cast<const Uint8*>(argb->pixels) + y * argb->pitch, p.width * 4);
    SDL_FreeSurface(argb);
    return p;
}

bool Picture::WritePng(const std::filesystem::path& file, std::string& error) const
{
    return WritePng(pixels.data(), width, height, width, file, error);
}

namespace {

// What libpng reports goes into the message; it then jumps back to where the writing started.
void PngError(png_structp png, png_const_charp message)
{
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    // libpng requires that its error handler not return. The jump makes setjmp in WritePng yield
    // 1, which skips the writing block and goes on to the clean-up.
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

} // namespace

bool Picture::WritePng(const uint32_t* pixels, int width, int height, int pitch, const std::filesystem::path& file, std::string& error)
{
    // The early returns close the file through this owner; the normal path releases it so that the
    // result of fclose can be checked.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
    if (!out) {
        error = "cannot write " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    // The scan ends at the first pixel whose top byte is not 0xFF: 0x80112233 gives 0x80, so four
    // channels are written.
    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y)
        for (int x = 0; x < width && opaque; ++x)
            opaque = pixels[static_cast<size_t>(y) * pitch + x] >> 24 == 0xFF;
    const int channels = opaque ? 3 : 4;
    std::string reason;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &reason, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // info is null if either creation failed, so one test covers both.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        error = "cannot write " + file.string() + ": out of memory";
        return false;
    }
    // Built before setjmp, so a jump back passes over no destructor; the one buffer serves each
    // row in turn.
    std::vector<png_byte> row(static_cast<size_t>(width) * channels);
    volatile bool ok = false; // set after setjmp, read after a jump back
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out.get());
        png_set_compression_level(png, 1);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA,
            PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
        png_write_info(png, info);
        for (int y = 0; y < height; ++y) {
            const uint32_t* line = pixels + static_cast<size_t>(y) * pitch;
            png_byte* to = row.data();
            for (int x = 0; x < width; ++x, to += channels) {
                const uint32_t p = line[x];
                // PNG wants the bytes in the order R, G, B, A. Shifting gives that on any byte
                // order: 0x80112233 becomes 11 22 33 80.
                to[0] = static_cast<png_byte>(p >> 16);
                to[1] = static_cast<png_byte>(p >> 8);
                to[2] = static_cast<png_byte>(p);
                if (!opaque)
                    to[3] = static_cast<png_byte>(p >> 24);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    bool written = ok;
    // fclose flushes what stdio still buffers, so a full disk may show only here. It runs even
    // after a libpng error, whose reason is then kept.
    if (std::fclose(out.release()) != 0 && written) {
        reason = std::strerror(errno);
        written = false;
    }
    if (!written)
        error = "cannot write " + file.string() + ": " + reason;
    return written;
}

} // namespace velto

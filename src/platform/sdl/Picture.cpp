#include "platform/sdl/Picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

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
    for (int y = 0; y < p.height; ++y)
        std::memcpy(&p.pixels[static_cast<size_t>(y) * p.width], static_cast<const Uint8*>(argb->pixels) + y * argb->pitch, p.width * 4);
    SDL_FreeSurface(argb);
    return p;
}

bool Picture::WritePng(const std::filesystem::path& file, std::string& error) const
{
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pixels.data()), width, height, 32, width * 4,
        SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        error = SDL_GetError();
        return false;
    }
    bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    if (!ok)
        error = "cannot write " + file.string() + ": " + IMG_GetError();
    SDL_FreeSurface(s);
    return ok;
}

} // namespace velto

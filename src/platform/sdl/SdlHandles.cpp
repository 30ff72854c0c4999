#include "platform/sdl/SdlHandles.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <stdexcept>
#include <string>

namespace velto {

void SdlDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlDeleter::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void SdlDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
void SdlDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

SdlSubsystems::SdlSubsystems(uint32_t flags) : mFlags(flags)
{
    if (SDL_InitSubSystem(flags) != 0)
        throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
}

SdlSubsystems::~SdlSubsystems() { SDL_QuitSubSystem(mFlags); }

TtfLibrary::TtfLibrary()
{
    if (TTF_Init() != 0)
        throw std::runtime_error(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

TtfLibrary::~TtfLibrary() { TTF_Quit(); }

} // namespace velto

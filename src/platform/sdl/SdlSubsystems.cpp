/*
 * Starts the given SDL subsystems and quits the same flags on destruction; a failed start throws,
 * so no destructor runs then.
 */
#include "platform/sdl/SdlSubsystems.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

namespace velto {

SdlSubsystems::SdlSubsystems(uint32_t flags) : mFlags(flags)
{
    if (SDL_InitSubSystem(flags) != 0)
        throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
}

SdlSubsystems::~SdlSubsystems() { SDL_QuitSubSystem(mFlags); }

} // namespace velto

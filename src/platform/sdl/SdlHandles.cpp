/*
 * Gives each SDL handle type its matching destroy call; unique_ptr invokes the deleter only for a
 * non-null pointer, so empty handles need no check.
 */
#include "platform/sdl/SdlHandles.h"

#include <SDL.h>


namespace velto {

void SdlDeleter::operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
void SdlDeleter::operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
void SdlDeleter::operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
void SdlDeleter::operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }

} // namespace velto

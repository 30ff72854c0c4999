#include "platform/sdl/LargeAllocations.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <sys/mman.h>

namespace velto {

namespace {

constexpr size_t HUGE_PAGE = 2u << 20;
// From this size on a block is a picture, not bookkeeping.
constexpr size_t LARGE = 2 * HUGE_PAGE;

void* Allocate(size_t size)
{
    if (size < LARGE)
        return std::malloc(size);
    void* p = nullptr;
    if (posix_memalign(&p, HUGE_PAGE, size) != 0)
        return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(p, size & ~(HUGE_PAGE - 1), MADV_HUGEPAGE); // only a hint: without it, small pages
#endif
    return p;
}

void* AllocateZeroed(size_t count, size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    if (count * size < LARGE)
        return std::calloc(count, size);
    void* p = Allocate(count * size);
    if (p)
        std::memset(p, 0, count * size);
    return p;
}

void* Reallocate(void* p, size_t size) { return std::realloc(p, size); }
void Free(void* p) { std::free(p); }

} // namespace

void LargeAllocations::Install()
{
    SDL_SetMemoryFunctions(Allocate, AllocateZeroed, Reallocate, Free);
    // Picture bands (a few hundred kilobytes, drawn on worker threads and soon freed) are mapped
    // and unmapped each time, instead of staying in the threads' malloc arenas once freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

} // namespace velto

// The C library's strtod, as the page's code calls it (the page is linked with --wrap=strtod): the
// plain decimals that the content and the game write are read exactly without it
// (FloatChars::ExactParse), and anything else by the library's own. The library's strtod reads
// through long-double arithmetic, some 13 KB of code that the first screen then need not
// download: it stays in the part of the code that comes after the first frame.
#include "platform/compat/FloatChars.h"

extern "C" double __real_strtod(const char* text, char** end);

namespace {

// The library's strtod, called through a pointer read at run time: called directly, the optimisers
// would inline it into the wrapper, and its long-double arithmetic would come with it.
double (*volatile gLibraryStrtod)(const char*, char**) = __real_strtod;

} // namespace

extern "C" double __wrap_strtod(const char* text, char** end)
{
    double value = 0;
    const char* after = nullptr;
    if (!velto::FloatChars::ExactParse(text, &after, value))
        return gLibraryStrtod(text, end);
    if (end)
        *end = const_cast<char*>(after);
    return value;
}

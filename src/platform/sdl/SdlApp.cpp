#include "SdlApp.h"

#include <iostream>

namespace velto {

// The window and the renderer are still to come; until then both modes say so plainly.
int RunWindowed(const AppOptions&)
{
    std::cerr << "velto: the windowed game is not built yet; use --headless --script FILE\n";
    return 2;
}

int RunScreenshot(const AppOptions&)
{
    std::cerr << "velto: screenshots are not built yet\n";
    return 2;
}

} // namespace velto

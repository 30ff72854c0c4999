#pragma once

#include "platform/services/AppOptions.h"


namespace velto {

// The game in a window (portrait, scaled to fit the display). Returns the process exit code.
// $VELTO_RENDERER=software draws in software, as screenshots do.
int RunWindowed(const AppOptions& options);
// Renders the real frames off screen, runs the script if one is given, and writes the last frame
// to options.screenshotOut as a PNG. Returns the process exit code.
int RunScreenshot(const AppOptions& options);

} // namespace velto

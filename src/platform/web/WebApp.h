#pragma once

#include "platform/services/AppOptions.h"

namespace velto {

// The game in the page: on the page's canvas, one Runtime frame per browser frame (the browser's
// requestAnimationFrame, on its own frame clock), for as long as the page is open; or, when a script
// is given, the script's run on virtual time as --headless runs it, drawn on the canvas, its
// transcript and errors handed to the page (window.velto). Returns at once, with the exit code of
// the start or of the scripted run; the game goes on after it returns.
int RunWeb(const AppOptions& options);

// Sends the game's log to the page's console from now on, each line at its level (a debug line as
// console.debug, an error as console.error), instead of to stderr, which the page reads as errors.
// Called first thing, so that no line goes the other way.
void SendLogToPage();

} // namespace velto

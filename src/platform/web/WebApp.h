#pragma once

#include "platform/services/AppOptions.h"

namespace velto {

// The game in the page: on the page's canvas, a Runtime frame in a browser's animation frame
// whenever one is due (Runtime::NextFrameIn), for as long as the page is open, and none while
// nothing is: a timer waits for the next deadline, and the page's events (input, a resize, the
// page shown again, a network answer, a picture decoded for a frame that waits for it) ask for a
// frame (WakeFrame); or, when a script is given, the script's run on virtual time as --headless
// runs it, drawn on the canvas, its transcript and errors handed to the page (window.velto).
// Returns at once, with the exit code of the start or of the scripted run; the game goes on after
// it returns.
int RunWeb(const AppOptions& options);

// Something came that the game may have to answer (an event of the page, a network answer): the
// next animation frame runs a frame. Does nothing before the game runs or in a scripted run.
void WakeFrame();

// Sends the game's log to the page's console from now on, each line at its level (a debug line as
// console.debug, an error as console.error), instead of to stderr, which the page reads as errors.
// Called first thing, so that no line goes the other way.
void SendLogToPage();

} // namespace velto

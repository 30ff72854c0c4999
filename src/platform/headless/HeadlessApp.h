#pragma once

#include "platform/services/AppOptions.h"

#include <ostream>

namespace velto {

// velto --headless --script FILE: loads the first screen, runs its first frame, then the script,
// printing the transcript to out and failures to err. Returns 0 or 1.
int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err);

// velto settings list|get KEY|set KEY VALUE. Returns the process exit code.
int RunSettingsCommand(const AppOptions& options, int argc, char** argv, std::ostream& out, std::ostream& err);

} // namespace velto

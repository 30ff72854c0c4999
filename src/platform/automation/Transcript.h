#pragma once

#include "platform/services/TextSink.h"

namespace velto {

class Runtime;

// Prints a readable account of a run, one line per event as it happens: every log line, every
// sound played ("sound ClickAudio") and every screen loaded ("screen Main"). Attach it before the
// first screen loads so that screen's own start-up is in it too. Only what its runtime logs is in it,
// whatever other runtime of the process logs meanwhile.
class Transcript {
public:
    Transcript(Runtime& runtime, TextSink out);
    ~Transcript();
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

private:
    Runtime& mRuntime;
    TextSink mOut;
    int mLogToken = 0;
};

} // namespace velto

#include "platform/automation/Transcript.h"

#include "platform/services/Context.h"
#include "platform/services/Log.h"
#include "platform/scene/Runtime.h"

namespace velto {

Transcript::Transcript(Runtime& runtime, TextSink out) : mRuntime(runtime), mOut(out)
{
    // The log is the process's: the lines of this run are those logged while its game runs.
    mLogToken = Log::AddSink([this](std::string_view line) {
        if (&Context::Current() == &mRuntime.GetContext())
            mOut << line << '\n';
    });
    mRuntime.onSound = [this](const std::string& name) { mOut << "sound " << name << '\n'; };
    mRuntime.onScreen = [this](const std::string& name) { mOut << "screen " << name << '\n'; };
}

Transcript::~Transcript()
{
    Log::RemoveSink(mLogToken);
    mRuntime.onSound = nullptr;
    mRuntime.onScreen = nullptr;
    mOut.Flush();
}

} // namespace velto

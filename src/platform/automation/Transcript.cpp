#include "platform/automation/Transcript.h"

#include "platform/services/Log.h"
#include "platform/scene/Runtime.h"

namespace velto {

Transcript::Transcript(Runtime& runtime, TextSink out) : mRuntime(runtime), mOut(out)
{
    mLogToken = Log::AddSink([this](std::string_view line) { mOut << line << '\n'; });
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

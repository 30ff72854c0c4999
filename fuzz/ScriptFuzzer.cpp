// The script runner on arbitrary text: the text is run, line by line as the headless runner runs
// a script file, against a headless game on the fuzz content's host screen (buttons, a slider,
// labels, a hidden panel, a template to create). Each command may ask for at most a quarter second
// of virtual time here, so that every input stays fast; every other bound is the runner's own. A
// run ends with 0 or 1 and a message for a failing line; nothing else may come out of it.
#include "FuzzSupport.h"

#include "platform/automation/ScriptRunner.h"
#include "platform/automation/Transcript.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Content.h"
#include "platform/scene/Runtime.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <sstream>
#include <string>

using namespace velto;
using namespace velto::fuzz;

namespace {

constexpr double MAX_SECONDS_PER_COMMAND = 0.25;
// VELTO_FUZZ_SHOW=1 prints each run's transcript and result (to look at one input).
const bool gShow = std::getenv("VELTO_FUZZ_SHOW") != nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::Quiet();
    Content::SetDir(FuzzSupport::ContentDir());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    HeadlessBackend backend;
    Runtime::Options options;
    options.seed = 7;
    options.dataDir = FuzzSupport::ScratchDir() / "data";
    Runtime runtime(backend, options);
    std::ostringstream out, err;
    Transcript transcript(runtime, out);
    runtime.StartScreen("Host");
    runtime.Frame(Runtime::FRAME);

    ScriptRunner runner(runtime, out, err, MAX_SECONDS_PER_COMMAND);
    const int code = runner.RunText(text, "fuzz.txt");
    if (code != 0 && code != 1)
        FuzzSupport::Fail("the script run ended with " + std::to_string(code));
    if (code == 1 && err.str().rfind("fuzz.txt:", 0) != 0)
        FuzzSupport::Fail("a failing script was not reported with its line: " + err.str());
    (void)ScriptRunner::Dump(runtime.GetScene());
    if (gShow)
        std::fprintf(stderr, "%s%s-> %d\n", out.str().c_str(), err.str().c_str(), code);
    return 0;
}

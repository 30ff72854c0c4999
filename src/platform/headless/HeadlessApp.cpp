/*
 * Runs two window-less jobs: a scripted session with its transcript on a stream, and a command
 * that lists, reads or writes stored settings. Both switch the log's stderr output off first and
 * turn a std::exception into one line on err and exit code 1. The session builds a runtime on a
 * headless backend, prints what was logged meanwhile, then hands over to the script runner; the
 * settings command opens the store directly and needs no runtime.
 */
#include "platform/headless/HeadlessApp.h"

#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Content.h"
#include "platform/services/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/automation/ScriptRunner.h"
#include "platform/services/Settings.h"
#include "platform/services/SettingsSchema.h"

#include <charconv>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace velto {

int RunHeadless(const AppOptions& options, std::ostream& out, std::ostream& err)
{
    // Declared outside the try, so it outlives the runtime built on it.
    HeadlessBackend backend;
    Log::SetStderr(false); // the transcript carries every log line
    try {
        // What the runtime says while it opens (a damaged settings file moved aside) comes before the
        // transcript exists; it is the transcript's first lines.
        std::vector<std::string> opening;
        const int token = Log::AddSink([&opening](std::string_view line) { opening.emplace_back(line); });
        std::unique_ptr<Runtime> runtime;
        try {
            runtime = std::make_unique<Runtime>(backend, Runtime::Options::From(options, true));
        } catch (...) {
            // The sink holds a reference to opening, which dies as the exception leaves the outer
            // block, so the sink must go first.
            Log::RemoveSink(token);
            throw;
        }
        Log::RemoveSink(token);
        for (const auto& line : opening)
            out << line << '\n';
        return ScriptRunner::RunSession(*runtime, options.startScreen, options.scriptFile, out, err);
    } catch (const std::exception& e) {
        out.flush();
        err << "velto: " << e.what() << '\n';
        return 1;
    }
}

int RunSettingsCommand(const AppOptions& options, int argc, char** argv, std::ostream& out, std::ostream& err)
{
    // Exit code 2 marks a malformed request; 1 marks a failed operation or a key that is not in
    // the store.
    auto usage = [&] {
        err << "usage: velto settings list | get KEY | set KEY VALUE [--data-dir DIR]\n";
        return 2;
    };
    if (argc < 1)
        return usage();
    // The command prints what the store reports itself; the log would say it a second time.
    Log::SetStderr(false);
    try {
        SettingsStore store(options.dataDir / "settings.db");
        if (!store.OpenReport().empty())
            err << store.OpenReport() << '\n';
        std::string verb = argv[0];
        if (verb == "list" && argc == 1) {
            for (auto& [key, value] : store.List())
                out << key << '=' << value << '\n';
            return 0;
        }
        if (verb == "get" && argc == 2) {
            if (!store.HasKey(argv[1])) {
                err << "velto: no setting '" << argv[1] << "' in " << store.File().string() << '\n';
                return 1;
            }
            out << store.GetInt(argv[1]) << '\n';
            return 0;
        }
        if (verb == "set" && argc == 3) {
            const std::string_view key = argv[1];
            // Taken as unsigned char so that UTF-8 bytes above 0x7f do not compare as negative and
            // fail the first test.
            for (unsigned char c : key) {
                if (c < 0x20 || c == 0x7f) {
                    err << "velto: a setting's name may not hold control characters\n";
                    return 2;
                }
            }
            const SettingKey* declared = SettingsSchema::Find(key);
            if (!declared) {
                err << "velto: unknown setting '" << key << "'; the known settings are: " << SettingsSchema::Names() << '\n';
                return 2;
            }
            int32_t value = 0;
            const char* s = argv[2];
            auto [ptr, ec] = std::from_chars(s, s + std::strlen(s), value);
            // "12x" parses but leaves ptr at the x, "2147483648" is out of range and an empty
            // argument is invalid, so all three are refused.
            if (ec != std::errc() || *ptr != '\0') {
                err << "velto: '" << s << "' is not a 32-bit whole number\n";
                return 2;
            }
            store.SetInt(argv[1], value);
            return 0;
        }
        return usage();
    } catch (const std::exception& e) {
        err << "velto: " << e.what() << '\n';
        return 1;
    }
}

} // namespace velto

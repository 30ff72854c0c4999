// The settings store's file handling on arbitrary bytes: the bytes are the settings file when a
// store opens it. The store must open cleanly or move the file aside with a report, and never
// crash, give up, or change the file on the way:
//   - opened cleanly: a value written is read back, and the file opens cleanly again with it;
//   - moved aside: the damaged file holds exactly the bytes it had, and the fresh store is empty
//     and works.
#include "FuzzSupport.h"

#include "platform/services/SettingsStore.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace velto;
using namespace velto::fuzz;

namespace {

namespace fs = std::filesystem;

// The files a damaged store was moved to.
std::vector<fs::path> MovedAside(const fs::path& dir)
{
    std::vector<fs::path> out;
    for (auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().rfind("settings.db.damaged-", 0) == 0 &&
            entry.path().filename().string().find('-', 20) == std::string::npos)
            out.push_back(entry.path());
    return out;
}

void CheckWorks(SettingsStore& store, const std::string& what)
{
    store.SetInt("fuzzProbe", 7);
    if (store.GetInt("fuzzProbe", -1) != 7 || !store.HasKey("fuzzProbe"))
        FuzzSupport::Fail(what + ": a value written is not read back");
    (void)store.List();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSupport::Quiet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const fs::path dir = FuzzSupport::ScratchDir() / "store";
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.db";
    FuzzSupport::WriteFile(file, bytes);

    std::string report;
    try {
        SettingsStore store(file);
        report = store.OpenReport();
        const auto aside = MovedAside(dir);
        if (report.empty()) {
            if (!aside.empty())
                FuzzSupport::Fail("a file was moved aside without a report");
            // Whatever a foreign writer left in it is read without harm.
            for (auto& [key, value] : store.List())
                (void)store.GetInt(key, value);
            CheckWorks(store, "an opened store");
        } else {
            if (aside.size() != 1)
                FuzzSupport::Fail("a damaged file was reported but " + std::to_string(aside.size()) + " files were moved aside");
            if (FuzzSupport::ReadFile(aside[0]) != bytes)
                FuzzSupport::Fail("the file moved aside does not hold the bytes it had: " + report);
            if (!store.List().empty())
                FuzzSupport::Fail("the fresh store is not empty");
            CheckWorks(store, "a fresh store");
        }
    } catch (const SettingsError& e) {
        FuzzSupport::Fail(std::string("the store gave up: ") + e.what());
    }

    // What the store wrote opens cleanly again, with the value in it.
    try {
        SettingsStore again(file);
        if (!again.OpenReport().empty())
            FuzzSupport::Fail("the store's own file is damaged on the next open: " + again.OpenReport() +
                " (first open: " + (report.empty() ? std::string("clean") : report) + ")");
        if (again.GetInt("fuzzProbe", -1) != 7)
            FuzzSupport::Fail("a value written is gone on the next open");
    } catch (const SettingsError& e) {
        FuzzSupport::Fail(std::string("the store gave up on its own file: ") + e.what());
    }
    return 0;
}

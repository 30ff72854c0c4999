// velto-store-writer FILE KEY FIRST [reopen]: writes KEY = FIRST, FIRST + 1, … into the settings
// store at FILE for ever, printing each value on its own line once SetInt has returned (the write is
// then acknowledged). With "reopen" every write opens the store afresh, as `velto settings set` does.
// velto-store-writer FILE summary FIRST STEP: ends lives for ever, as the game's summary does, with
// total assets FIRST, FIRST + STEP, … (each life a new best, so that two writers race to keep it),
// printing each total once the summary has kept the best.
// The durability test kills it at random moments.
#include "game/YearCycle.h"
#include "model/Boss.h"
#include "platform/services/Settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: velto-store-writer FILE KEY FIRST [reopen] | FILE summary FIRST STEP\n");
        return 2;
    }
    const std::string file = argv[1];
    const std::string key = argv[2];
    auto acknowledge = [](int64_t value) {
        const std::string line = std::to_string(value) + "\n";
        // Straight to the pipe: the acknowledgement must not wait in a buffer.
        return ::write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    };
    if (key == "summary") {
        try {
            velto::SettingsStore store(file);
            velto::Settings::Install(&store);
            int64_t total = std::strtoll(argv[3], nullptr, 10);
            const int64_t step = argc > 4 ? std::strtoll(argv[4], nullptr, 10) : 1;
            for (;; total += step) {
                velto::Boss::Instance().mMoney = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
                velto::YearCycle life;
                life.Summarise();
                if (!acknowledge(total))
                    return 1;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "velto-store-writer: %s\n", e.what());
            return 1;
        }
    }
    int32_t value = static_cast<int32_t>(std::strtol(argv[3], nullptr, 10));
    const bool reopen = argc > 4 && std::string(argv[4]) == "reopen";
    try {
        std::unique_ptr<velto::SettingsStore> store;
        for (;; ++value) {
            if (!store || reopen)
                store = std::make_unique<velto::SettingsStore>(file);
            store->SetInt(key, value);
            if (!acknowledge(value))
                return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velto-store-writer: %s\n", e.what());
        return 1;
    }
}

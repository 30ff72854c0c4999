// velto-store-writer FILE KEY FIRST [reopen]: writes KEY = FIRST, FIRST + 1, … into the settings
// store at FILE for ever, printing each value on its own line once SetInt has returned (the write is
// then acknowledged). With "reopen" every write opens the store afresh, as `velto settings set` does.
// velto-store-writer FILE summary SEED: ends lives for ever, as the game's summary does, with total
// assets drawn from SEED, printing each total once the summary has kept the best.
// The durability test kills it at random moments.
#include "game/YearCycle.h"
#include "model/Boss.h"
#include "platform/services/Settings.h"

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
        std::fprintf(stderr, "usage: velto-store-writer FILE KEY FIRST [reopen] | FILE summary SEED\n");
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
            uint64_t state = std::strtoull(argv[3], nullptr, 10) * 2654435761u + 1;
            for (;;) {
                state = state * 6364136223846793005ull + 1442695040888963407ull;
                const auto total = static_cast<int32_t>((state >> 33) & 0x7fffffff);
                velto::Boss::Instance().mMoney = total;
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

#pragma once

#include <cstdint>

namespace velto {

// SDL subsystems started for as long as the object lives (SDL counts the starts).
class SdlSubsystems {
public:
    // Starts them; throws std::runtime_error with SDL's reason when it cannot.
    explicit SdlSubsystems(uint32_t flags);
    ~SdlSubsystems();
    SdlSubsystems(const SdlSubsystems&) = delete;
    SdlSubsystems& operator=(const SdlSubsystems&) = delete;

private:
    uint32_t mFlags;
};

} // namespace velto

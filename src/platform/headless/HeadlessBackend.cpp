/*
 * Stands in for a screen and a sound device by counting requests and keeping a list of voices. A
 * voice gets its start from the game clock and its length from the sound file's header; nothing
 * removes it when it ends, so ActiveVoices works out what still sounds at the moment it is asked.
 */
#include "platform/headless/HeadlessBackend.h"

#include "platform/scene/AudioSource.h"
#include "platform/services/Clock.h"
#include "platform/scene/Content.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

namespace velto {

double WavLength(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    char header[12];
    if (!in.read(header, 12) || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return 0;
    uint32_t byteRate = 0;
    // Walks the chunks in file order; a data chunk met before the format chunk finds byteRate
    // still 0 and gives length 0.
    for (;;) {
        char chunk[8];
        if (!in.read(chunk, 8))
            return 0;
        // Little-endian; the top byte is widened to unsigned before its shift, which could
        // overflow a signed int.
        uint32_t size = static_cast<uint8_t>(chunk[4]) | static_cast<uint8_t>(chunk[5]) << 8 |
            static_cast<uint8_t>(chunk[6]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(chunk[7])) << 24;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16))
                return 0;
            byteRate = static_cast<uint8_t>(fmt[8]) | static_cast<uint8_t>(fmt[9]) << 8 |
                static_cast<uint8_t>(fmt[10]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(fmt[11])) << 24;
            // Chunks are padded to an even length: a size of 18 skips 2 more bytes, a size of 17
            // also 2.
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // For example, 176400 bytes at 88200 bytes a second last 2 seconds.
            return byteRate ? static_cast<double>(size) / byteRate : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
}

void HeadlessBackend::Present(Scene& scene, bool changed)
{
    ++mPresents;
    // Runs after the frame is counted but before a redraw is.
    if (onPresent)
        onPresent(scene);
    if (changed)
        ++mRedraws;
}

void HeadlessBackend::PlaySound(AudioSource& source)
{
    ++mPlays;
    // One voice per source: a replay restarts the voice.
    StopSound(source);
    Voice voice;
    voice.source.Reset(&source);
    voice.clip = source.Clip();
    voice.startedAt = Clock::GameTime();
    auto file = Content::SoundFile(source.Clip());
    voice.length = file.empty() ? 0 : WavLength(file.string());
    mVoices.push_back(std::move(voice));
}

void HeadlessBackend::StopSound(AudioSource& source)
{
    mVoices.erase(std::remove_if(mVoices.begin(), mVoices.end(), [&](const Voice& v) { return v.source.Get() == &source; }),
        mVoices.end());
}

std::vector<HeadlessBackend::Voice> HeadlessBackend::ActiveVoices() const
{
    std::vector<Voice> out;
    double now = Clock::GameTime();
    for (auto& v : mVoices)
        if (v.source && (v.length <= 0 || now < v.startedAt + v.length))
            out.push_back(v);
    return out;
}

} // namespace velto

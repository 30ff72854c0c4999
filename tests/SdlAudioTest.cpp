// Sound through SDL_mixer: one channel per source, restarts instead of overlaps, and silence
// (said once) without a device.
#include "support/Harness.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include "platform/scene/AudioSource.h"
#include "platform/scene/Element.h"
#include "platform/scene/Scene.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velto::test {
namespace {

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : mName(name)
    {
        if (const char* old = std::getenv(name))
            mOld = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (mOld)
            setenv(mName, mOld->c_str(), 1);
        else
            unsetenv(mName);
    }

private:
    const char* mName;
    std::optional<std::string> mOld;
};

// The fixture's two sound sources (ClickAudio, CloseAudio) on a headless runtime.
struct Sources {
    Harness h;
    AudioSource* click = nullptr;
    AudioSource* close = nullptr;
    Sources()
    {
        h.runtime->StartScreen("Dialogs");
        click = h.scene().FindPath("Canvas/ClickAudio")->GetComponent<AudioSource>();
        close = h.scene().FindPath("Canvas/CloseAudio")->GetComponent<AudioSource>();
    }
};

class SdlAudioDevice : public ::testing::TestWithParam<const char*> {};

TEST_P(SdlAudioDevice, OneChannelPerSourceAndReplayRestarts)
{
    TempDir dir("velto-audio");
    auto raw = dir / "out.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", GetParam());
    ScopedEnv file("SDL_DISKAUDIOFILE", raw.string());
    Sources s;
    LogCapture log;
    SdlAudio audio(true);
    ASSERT_TRUE(audio.HasDevice()) << GetParam();
    audio.Play(*s.click);
    EXPECT_TRUE(audio.IsPlaying(*s.click));
    int channel = audio.ChannelOf(*s.click);
    EXPECT_GE(channel, 0);
    audio.Play(*s.click); // again at once: the same channel, started over
    EXPECT_EQ(audio.ChannelOf(*s.click), channel);
    EXPECT_EQ(audio.ChannelCount(), 1);
    audio.Play(*s.close);
    EXPECT_NE(audio.ChannelOf(*s.close), channel);
    EXPECT_EQ(audio.ChannelCount(), 2);
    audio.Stop(*s.click);
    EXPECT_FALSE(audio.IsPlaying(*s.click));
    EXPECT_TRUE(audio.IsPlaying(*s.close));
    // A destroyed source's channel goes to the next new source.
    int closeChannel = audio.ChannelOf(*s.close);
    Element::Destroy(s.close->GetElement());
    s.h.Frames(1);
    Element* extra = s.h.scene().FindRoot("Canvas")->CreateChild("Extra");
    auto* third = extra->AddComponent<AudioSource>();
    third->SetClip("Sounds/click");
    audio.Play(*third);
    EXPECT_EQ(audio.ChannelOf(*third), closeChannel);
    EXPECT_EQ(audio.ChannelCount(), 2);
    EXPECT_TRUE(log.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Drivers, SdlAudioDevice, ::testing::Values("dummy", "disk"));

TEST(SdlAudio, SoundsPlayedBeforeTheFirstFrameStartOnceItIsShown)
{
    // The device (and SDL_mixer) opens after the first frame; a sound played before it starts
    // then, one stopped before it never does.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Sources s;
    SdlBackend::Config config;
    config.offscreen = true;
    config.audio = true;
    SdlBackend backend(config);
    backend.PlaySound(*s.click);
    backend.PlaySound(*s.close);
    backend.PlaySound(*s.click); // twice: it starts once
    backend.StopSound(*s.close);
    backend.Present(s.h.scene(), true);
    ASSERT_TRUE(backend.Audio().HasDevice());
    EXPECT_TRUE(backend.Audio().IsPlaying(*s.click));
    EXPECT_FALSE(backend.Audio().IsPlaying(*s.close));
    EXPECT_EQ(backend.Audio().ChannelCount(), 1);
    // After it, a sound plays at once.
    backend.PlaySound(*s.close);
    EXPECT_TRUE(backend.Audio().IsPlaying(*s.close));
}

TEST(SdlAudio, WithoutADeviceTheGameRunsSilentlyAndSaysSoOnce)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    Sources s;
    LogCapture log;
    SdlAudio audio(true);
    EXPECT_FALSE(audio.HasDevice());
    for (int i = 0; i < 3; ++i)
        audio.Play(*s.click);
    audio.Stop(*s.click);
    EXPECT_FALSE(audio.IsPlaying(*s.click));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("runs silently"), std::string::npos) << log.lines[0];
}

TEST(SdlAudio, DisabledSoundSaysNothing)
{
    Sources s;
    LogCapture log;
    SdlAudio audio(false);
    audio.Play(*s.click);
    EXPECT_FALSE(audio.HasDevice());
    EXPECT_TRUE(log.lines.empty());
}

TEST(SdlAudio, MissingClipIsReportedWhenSetAndSkipped)
{
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    Sources s;
    LogCapture log;
    SdlAudio audio(true);
    ASSERT_TRUE(audio.HasDevice());
    s.click->SetClip("Sounds/nothing-here");
    audio.Play(*s.click);
    audio.Play(*s.click);
    EXPECT_FALSE(audio.IsPlaying(*s.click));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("Sounds/nothing-here"), std::string::npos);
}

} // namespace
} // namespace velto::test

// The SDL_mixer device on the dummy driver (it mixes but nobody hears it, as in CI) and with an
// output that cannot open: the game's calls never fail and the log warns exactly once; the
// window's own check of the sound output says when there is none.
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlAudio.h"
#include "unit/sdl/AudioTestSupport.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace nibbora {
namespace {

// Sets SDL_AUDIODRIVER for one test and puts the previous value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* name) {
        if (const char* old = std::getenv("SDL_AUDIODRIVER"))
            previous = old;
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (previous.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    }

private:
    std::string previous;
};

class AudioSdlTest : public ::testing::Test {
protected:
    test::ClipFolder folder;
    test::CapturedLog log;
};

TEST_F(AudioSdlTest, GivenTheDummyDriver_WhenSoundsPlay_ThenTheyMixAndStopWithOneWarning) {
    AudioDriver driver("dummy");
    SdlAudio audio({folder.path});
    ASSERT_TRUE(audio.IsAvailable()) << audio.SilentReason();
    EXPECT_EQ(log.Count(spdlog::level::warn), 1);
    EXPECT_NE(audio.SilentReason().find("dummy"), std::string::npos);
    EXPECT_TRUE(audio.HasClip("tick"));
    EXPECT_TRUE(audio.HasClip("hum"));
    EXPECT_FALSE(audio.HasClip("broken"));

    auto music = audio.CreateSource();
    music->SetClip(audio.Clip("hum"));
    music->SetLoop(true);
    music->SetVolume(0.4f);
    music->Play();
    EXPECT_TRUE(music->IsPlaying());
    music->SetMute(true);
    EXPECT_TRUE(music->IsPlaying());
    music->Stop();
    EXPECT_FALSE(music->IsPlaying());

    auto effects = audio.CreateSource();
    effects->PlayOneShot(audio.Clip("hum"), 0.5f);
    EXPECT_TRUE(effects->IsPlaying());
    audio.StopAll();
    EXPECT_FALSE(effects->IsPlaying());
}

// One source's Stop must not cut a sound another source started on the same mixer channel later.
TEST_F(AudioSdlTest, GivenAChannelReusedByAnotherSource_WhenTheFirstStops_ThenTheSecondPlaysOn) {
    AudioDriver driver("dummy");
    SdlAudio audio({folder.path, 1});
    ASSERT_TRUE(audio.IsAvailable());
    auto first = audio.CreateSource();
    auto second = audio.CreateSource();
    first->SetClip(audio.Clip("hum"));
    first->Play();
    first->Stop();
    second->SetClip(audio.Clip("hum"));
    second->SetLoop(true);
    second->Play();
    first->Stop();
    EXPECT_TRUE(second->IsPlaying());
    // With the only channel busy, another sound is dropped quietly.
    first->Play();
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
}

TEST_F(AudioSdlTest, GivenMusicPlaying_WhenTheWindowGoesToTheBackgroundAndBack_ThenItHoldsAndGoesOn) {
    AudioDriver driver("dummy");
    SdlAudio audio({folder.path});
    ASSERT_TRUE(audio.IsAvailable());
    auto music = audio.CreateSource();
    music->SetClip(audio.Clip("hum"));
    music->SetLoop(true);
    music->Play();
    audio.SetPaused(true);
    EXPECT_GE(Mix_Paused(-1), 1);
    EXPECT_TRUE(music->IsPlaying()) << "held, not stopped";
    audio.SetPaused(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioSdlTest, GivenAnOutputThatCannotOpen_WhenTheGamePlays_ThenEveryCallIsSilentWithOneWarning) {
    AudioDriver driver("nonexistent");
    SdlAudio audio({folder.path});
    EXPECT_FALSE(audio.IsAvailable());
    EXPECT_FALSE(audio.SilentReason().empty());
    // The clips are still known by name and length, so game code finds what it asks for.
    ASSERT_TRUE(audio.HasClip("tick"));
    EXPECT_NEAR(audio.Clip("tick").lengthSeconds, 0.15f, 0.01f);

    auto source = audio.CreateSource();
    source->SetClip(audio.Clip("hum"));
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(audio.Clip("tick"), 1.0f);
    EXPECT_FALSE(source->IsPlaying());
    source->Stop();
    audio.StopAll();
    audio.Update(1.0f / 60.0f);
    EXPECT_EQ(log.Count(spdlog::level::warn), 1);
    EXPECT_EQ(log.Count(spdlog::level::warn, "silently"), 1);
}

TEST_F(AudioSdlTest, GivenASourceKeptAfterItsDevice_WhenUsed_ThenNothingHappens) {
    AudioDriver driver("dummy");
    std::unique_ptr<AudioSource> source;
    {
        SdlAudio audio({folder.path});
        source = audio.CreateSource();
        source->SetClip(audio.Clip("hum"));
        source->SetLoop(true);
        source->Play();
    }
    source->Play();
    source->SetVolume(0.2f);
    EXPECT_FALSE(source->IsPlaying());
    source->Stop();
}

TEST(SdlSoundCheckTest, GivenNoUsableSoundOutput_WhenTheWindowChecks_ThenItWarnsOnceAndGoesOn) {
    struct Case {
        const char* driver;
        bool opens;
    };
    for (const Case c : {Case{"dummy", true}, Case{"no-such-driver", false}}) {
        AudioDriver driver(c.driver);
        test::CapturedLog log;
        EXPECT_EQ(SdlApp::CheckSoundDevice(), c.opens) << c.driver;
        EXPECT_EQ(log.Count(spdlog::level::warn, "No audio device"), c.opens ? 0 : 1) << c.driver;
    }
}

} // namespace
} // namespace nibbora

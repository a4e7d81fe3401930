// The headless device: silent, on the frame clock, and a record of what the game asked for.
#include "platform/headless/NullAudio.h"
#include "unit/sdl/AudioTestSupport.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

using Kind = NullAudio::Event::Kind;

// Works on two made-up clips of known length, so the expected events and end times do not depend
// on the game's content.
class AudioNullTest : public ::testing::Test {
protected:
    // The path is empty here, and the clips the tests play are added by hand in SetUp.
    NullAudio audio{std::filesystem::path()};
    void SetUp() override {
        audio.AddTestClip("bgmMainMenu", 20.0f);
        audio.AddTestClip("buttonSE", 0.1f);
    }
};

TEST_F(AudioNullTest, GivenPlaysAndOneShots_WhenAsked_ThenTheyAreRecordedWithTheirLevels) {
    auto music = audio.CreateSource();
    auto effects = audio.CreateSource();
    music->SetClip(audio.Clip("bgmMainMenu"));
    music->SetLoop(true);
    music->SetVolume(0.4f);
    music->Play();
    // Muting comes before the one-shot, so its event must carry the level actually heard, 0, and
    // not the requested 0.5.
    effects->SetMute(true);
    effects->PlayOneShot(audio.Clip("buttonSE"), 0.5f);
    music->Stop();

    // Only the play, the one-shot and the stop leave events; setting the clip, loop, volume or
    // mute does not.
    ASSERT_EQ(audio.Events().size(), 3u);
    const auto& play = audio.Events()[0];
    EXPECT_EQ(play.kind, Kind::Play);
    EXPECT_EQ(play.clip, "bgmMainMenu");
    EXPECT_FLOAT_EQ(play.volume, 0.4f);
    EXPECT_TRUE(play.loop);
    EXPECT_EQ(audio.Events()[1].kind, Kind::OneShot);
    EXPECT_EQ(audio.Events()[1].volume, 0.0f);
    EXPECT_EQ(audio.Events()[2].kind, Kind::Stop);
    EXPECT_EQ(audio.Events()[2].source, play.source);
    // The stop came last, yet the last played clip is still the one-shot's, since a stop plays
    // nothing.
    EXPECT_EQ(audio.LastPlayedClip(), "buttonSE");
    EXPECT_EQ(audio.PlayedClips(), (std::vector<std::string>{"bgmMainMenu", "buttonSE"}));
}

TEST_F(AudioNullTest, GivenFrameTime_WhenItPasses_ThenAOneShotEndsAfterItsLengthAndALoopPlaysOn) {
    auto effect = audio.CreateSource();
    auto music = audio.CreateSource();
    effect->PlayOneShot(audio.Clip("buttonSE"));
    music->SetClip(audio.Clip("bgmMainMenu"));
    music->SetLoop(true);
    music->Play();
    EXPECT_TRUE(effect->IsPlaying());
    // Seven frames make 7/60 = 0.117 seconds, just past the clip's 0.1. Six would land on the
    // limit itself, where rounding could decide the result.
    for (int frame = 0; frame < 7; ++frame)
        audio.Update(1.0f / 60.0f);
    EXPECT_FALSE(effect->IsPlaying());
    // This is five times the music's 20 seconds, so only looping can keep it playing.
    audio.Update(100.0f);
    EXPECT_TRUE(music->IsPlaying());
    audio.StopAll();
    EXPECT_FALSE(music->IsPlaying());
}

TEST_F(AudioNullTest, GivenAnUnknownClip_WhenAskedTwice_ThenItIsSilentAndWarnedOnce) {
    // Must exist before the clip is first asked for, or the single warning would go to the
    // ordinary log and not be counted.
    test::CapturedLog log;
    auto source = audio.CreateSource();
    source->SetClip(audio.Clip("noSuchSE"));
    source->Play();
    source->PlayOneShot(audio.Clip("noSuchSE"));
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(audio.Events().empty());
    EXPECT_EQ(log.Count(spdlog::level::warn, "noSuchSE"), 1);
}

TEST_F(AudioNullTest, GivenALongRun_WhenManySoundsPlay_ThenTheRecordKeepsOnlyTheLatest) {
    auto source = audio.CreateSource();
    // Goes ten past the limit, so the record has to drop entries to stay at MaxEvents.
    for (size_t i = 0; i < NullAudio::MaxEvents + 10; ++i)
        source->PlayOneShot(audio.Clip("buttonSE"));
    EXPECT_EQ(audio.Events().size(), NullAudio::MaxEvents);
}

// Uses the default constructor, unlike the fixture, so the clips come from the game's content. The
// device reports itself unavailable and still knows names and lengths, which timing code can use
// without sound.
TEST(AudioNullContent, GivenTheContentFolder_WhenTheHeadlessDeviceStarts_ThenItKnowsTheGamesClips) {
    NullAudio audio;
    EXPECT_FALSE(audio.IsAvailable());
    EXPECT_TRUE(audio.HasClip("bgmMainGame"));
    EXPECT_TRUE(audio.HasClip("comboSE14"));
    // The expected length is 32 * 60 / 124, about 15.48 seconds.
    EXPECT_NEAR(audio.Clip("bgmMainGame").lengthSeconds, 32 * 60.0f / 124.0f, 0.01f);
}

} // namespace
} // namespace nibbora

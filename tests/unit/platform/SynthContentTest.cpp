// The game's own clip descriptions in content/audio: every sound the game asks for exists, loads
// without error and is audible without clipping.
#include "platform/ContentPaths.h"
#include "platform/Synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace nibbora {
namespace {

std::vector<std::string> GameClipNames() {
    std::vector<std::string> names = {
        "bgmMainGame",   "bgmMainMenu",  "bgmNibbomode",   "bgmWin",        "bgmRankWin",  "bgmRankBest",
        "bgmContinue",   "bgmFail",      "bgmStageClear",  "openStageSE",   "openModeSE",  "linkBallSE",
        "bombBornSE",    "lineSE",       "goodSE",         "perfectSE",     "amagingSE",   "levelUpSE",
        "bossHitSE",     "iceShieldSE",  "rockSE",         "blackJellySE",  "bubbleSE",    "seedSE",
        "ufoGetScoreSE", "ufoClearSE",   "hammerSE",       "colorLightSE",  "getCoinSE",   "scoreUpSE",
        "stageStartSE",  "timeUpSE",     "nibboTimeSE",    "touchScreenSE", "rankPopupSE", "giftBoxInSE",
        "giftBoxOpenSE", "feverOverSE",  "rankBestMarkSE", "nibboSE",       "nibboBarSE",  "redStarSE",
        "buttonSE",      "compleatedSE", "getStarSE",      "warningSE"};
    const std::map<std::string, int> arrays = {
        {"bombSE", 3}, {"ballCharSE", 5}, {"ballSE", 12}, {"comboSE", 15}};
    for (const auto& [name, count] : arrays) {
        for (int i = 0; i < count; ++i)
            names.push_back(name + std::to_string(i));
    }
    return names;
}

class SynthContentTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library = Synth::LoadClipFolder(ContentPaths::Content("audio")); }
    static Synth::ParseResult library;
};

Synth::ParseResult SynthContentTest::library;

TEST_F(SynthContentTest, GivenTheContentFolder_WhenLoaded_ThenEveryGameSoundIsThereWithoutErrors) {
    for (const auto& error : library.errors)
        ADD_FAILURE() << error.ToString();
    std::set<std::string> loaded;
    for (const auto& clip : library.clips)
        loaded.insert(clip.name);
    for (const auto& name : GameClipNames())
        EXPECT_TRUE(loaded.count(name)) << "missing clip " << name;
}

TEST_F(SynthContentTest, GivenEveryClip_WhenRenderedOnWorkers_ThenEachIsWhatRenderingItAloneGives) {
    const std::vector<Synth::Pcm> all = Synth::RenderAll(library.clips, 4);
    ASSERT_EQ(all.size(), library.clips.size());
    for (size_t i = 0; i < all.size(); i += 7)
        EXPECT_EQ(all[i].samples, Synth::Render(library.clips[i]).samples) << library.clips[i].name;
}

TEST_F(SynthContentTest, GivenEveryClip_WhenRendered_ThenItIsAudibleAndNotClipped) {
    const std::set<std::string> musicPlayerEffects = {"openStageSE", "openModeSE", "linkBallSE"};
    const std::set<std::string> longEffects = {"rankBestMarkSE", "feverOverSE", "nibboTimeSE"};
    for (const auto& clip : library.clips) {
        const Synth::Pcm pcm = Synth::Render(clip);
        int peak = 0;
        double energy = 0.0;
        for (int16_t s : pcm.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            energy += static_cast<double>(s) * s;
        }
        const double rms =
            std::sqrt(energy / static_cast<double>(std::max<size_t>(1, pcm.samples.size()))) / 32767.0;
        EXPECT_GT(peak, 32767 / 10) << clip.name << " is too quiet";
        EXPECT_LT(peak, 32767) << clip.name << " clips";
        EXPECT_GT(rms, 0.01) << clip.name;
        // A pooled effect player is put away after 1 s (2 s for the long ones): a clip must have
        // rung out by then, or it is cut with a click.
        if (!clip.loop && clip.name.find("bgm") != 0 && !musicPlayerEffects.count(clip.name)) {
            EXPECT_LE(clip.Seconds(), longEffects.count(clip.name) ? 2.0f : 1.0f) << clip.name;
        }
    }
}

} // namespace
} // namespace nibbora

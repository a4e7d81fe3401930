// The game's own clip descriptions in content/audio: every sound the game asks for exists, loads
// without error and is audible without clipping.
#include "platform/ContentPaths.h"
#include "platform/Synth.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <set>

namespace nibbora {
namespace {

std::vector<std::string> GameClipNames() {
    std::vector<std::string> names = {
        "bgmMainGame",   "bgmMainMenu",  "bgmNibbomode",  "bgmWin",        "bgmRankWin",     "bgmRankBest",
        "bgmContinue",   "bgmFail",      "bgmStageClear", "openStageSE",   "openModeSE",     "linkBallSE",
        "bombBornSE",    "lineSE",       "goodSE",        "perfectSE",     "amagingSE",      "levelUpSE",
        "bossHitSE",     "iceShieldSE",  "rockSE",        "blackJellySE",  "bubbleSE",       "seedSE",
        "ufoGetScoreSE", "ufoClearSE",   "hammerSE",      "colorLightSE",  "getCoinSE",      "scoreUpSE",
        "stageStartSE",  "timeUpSE",     "nibboTimeSE",   "touchScreenSE", "rankPopupSE",    "giftBoxInSE",
        "giftBoxOpenSE", "feverOverSE",  "rankBestMarkSE", "nibboSE",      "nibboBarSE",     "redStarSE",
        "buttonSE",      "compleatedSE", "getStarSE",     "warningSE"};
    const std::map<std::string, int> arrays = {{"bombSE", 3}, {"ballCharSE", 5}, {"ballSE", 12}, {"comboSE", 15}};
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

TEST_F(SynthContentTest, GivenEveryClip_WhenRendered_ThenItIsAudibleAndNotClipped) {
    const auto begin = std::chrono::steady_clock::now();
    for (const auto& clip : library.clips) {
        const auto one = std::chrono::steady_clock::now();
        const Synth::Pcm pcm = Synth::Render(clip);
        if (getenv("SYNTH_TIMES")) printf("%s %.1f ms %.2f s\n", clip.name.c_str(), std::chrono::duration<double>(std::chrono::steady_clock::now() - one).count()*1000, pcm.Seconds());
        int peak = 0;
        double energy = 0.0;
        for (int16_t s : pcm.samples) {
            peak = std::max(peak, std::abs(static_cast<int>(s)));
            energy += static_cast<double>(s) * s;
        }
        const double rms = std::sqrt(energy / static_cast<double>(std::max<size_t>(1, pcm.samples.size()))) / 32767.0;
        EXPECT_GT(peak, 32767 / 10) << clip.name << " is too quiet";
        EXPECT_LT(peak, 32767) << clip.name << " clips";
        EXPECT_GT(rms, 0.01) << clip.name;
        // Effects end quickly: a pooled player cuts anything past its 1 s (2 s for the long ones).
        if (!clip.loop && clip.name.find("bgm") != 0) {
            EXPECT_LE(clip.Seconds(), 2.0f) << clip.name;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    RecordProperty("render_ms", static_cast<int>(seconds * 1000.0));
    std::printf("[ rendered ] %zu clips in %.0f ms\n", library.clips.size(), seconds * 1000.0);
}

} // namespace
} // namespace nibbora

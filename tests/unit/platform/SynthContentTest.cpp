// The game's own clip descriptions in content/audio: every sound the game asks for exists, loads
// without error and is audible without clipping; levels sit in their band, loops have no seam,
// the chain's pops and the combo steps rise, and a busy moment of play does not clip the mix.
#include "platform/ContentPaths.h"
#include "platform/MixLimiter.h"
#include "platform/Synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace nibbora {
namespace {

std::vector<std::string> GameClipNames() {
    std::vector<std::string> names = {
        "bgmMainGame",  "bgmMainMenu",    "bgmNibbomode",  "bgmWin",      "bgmRankWin",  "bgmRankBest",
        "bgmContinue",  "bgmFail",        "bgmStageClear", "openStageSE", "openModeSE",  "linkBallSE",
        "bombBornSE",   "goodSE",         "perfectSE",     "amagingSE",   "levelUpSE",   "bossHitSE",
        "iceShieldSE",  "rockSE",         "blackJellySE",  "bubbleSE",    "seedSE",      "ufoGetScoreSE",
        "ufoClearSE",   "hammerSE",       "colorLightSE",  "getCoinSE",   "scoreUpSE",   "stageStartSE",
        "timeUpSE",     "nibboTimeSE",    "touchScreenSE", "rankPopupSE", "giftBoxInSE", "giftBoxOpenSE",
        "feverOverSE",  "rankBestMarkSE", "nibboSE",       "nibboBarSE",  "redStarSE",   "buttonSE",
        "compleatedSE", "getStarSE",      "warningSE"};
    const std::map<std::string, int> arrays = {
        {"bombSE", 3}, {"ballCharSE", 5}, {"ballSE", 12}, {"comboSE", 15}, {"lineSE", 12}};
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

// [SECTION] Levels, seams, pitch and the mix

double Db(double level) {
    return level > 0.0 ? 20.0 * std::log10(level) : -120.0;
}

// What the ear takes for "how loud": the highest power over any 100 ms, and the peak.
struct Levels {
    double peakDb = -120.0;
    double loudestDb = -120.0;
};

Levels Measure(const Synth::Pcm& pcm) {
    const size_t frames = pcm.Frames();
    const size_t window = std::min<size_t>(frames, Synth::SampleRate / 10);
    double peak = 0.0, sum = 0.0, loudest = 0.0;
    std::vector<double> power(frames);
    for (size_t f = 0; f < frames; ++f) {
        const double l = pcm.samples[2 * f] / 32768.0, r = pcm.samples[2 * f + 1] / 32768.0;
        peak = std::max({peak, std::abs(l), std::abs(r)});
        power[f] = (l * l + r * r) / 2.0;
        sum += power[f];
        if (f >= window)
            sum -= power[f - window];
        if (f + 1 >= window && window > 0)
            loudest = std::max(loudest, sum / static_cast<double>(window));
    }
    return {Db(peak), Db(std::sqrt(loudest))};
}

const Synth::ClipDescription* Find(const Synth::ParseResult& library, const std::string& name) {
    for (const auto& clip : library.clips) {
        if (clip.name == name)
            return &clip;
    }
    return nullptr;
}

// The level bands: effects meet over music, looped music stays under them, jingles between;
// each keeps headroom so that several sounds together stay below full scale.
struct Band {
    double minLoudestDb, maxLoudestDb, maxPeakDb;
};

Band BandOf(const Synth::ClipDescription& clip) {
    if (clip.loop && clip.name.rfind("bgm", 0) == 0)
        return {-19.0, -13.0, -6.0};
    if (clip.name.rfind("bgm", 0) == 0)
        return {-18.0, -11.0, -4.0};
    return {-19.0, -11.0, -3.0};
}

TEST_F(SynthContentTest, GivenEveryClip_WhenMeasured_ThenItsLoudnessIsInItsBandWithHeadroom) {
    for (const auto& clip : library.clips) {
        const Levels levels = Measure(Synth::Render(clip));
        const Band band = BandOf(clip);
        EXPECT_GE(levels.loudestDb, band.minLoudestDb) << clip.name << " is too quiet";
        EXPECT_LE(levels.loudestDb, band.maxLoudestDb) << clip.name << " is too loud";
        EXPECT_LE(levels.peakDb, band.maxPeakDb) << clip.name << " leaves no headroom";
    }
}

TEST_F(SynthContentTest, GivenEveryLoop_WhenItWrapsAround_ThenTheSeamIsNoBiggerStepThanItsMusic) {
    for (const auto& clip : library.clips) {
        if (!clip.loop)
            continue;
        const Synth::Pcm pcm = Synth::Render(clip);
        ASSERT_GT(pcm.samples.size(), 4u);
        std::vector<int> steps;
        for (size_t i = 2; i < pcm.samples.size(); ++i)
            steps.push_back(std::abs(pcm.samples[i] - pcm.samples[i - 2]));
        std::nth_element(steps.begin(), steps.begin() + static_cast<long>(steps.size() * 99 / 100),
                         steps.end());
        const int usualStep = steps[steps.size() * 99 / 100];
        const size_t last = pcm.samples.size() - 2;
        for (size_t channel = 0; channel < 2; ++channel) {
            const int seam = std::abs(pcm.samples[channel] - pcm.samples[last + channel]);
            EXPECT_LE(seam, usualStep) << clip.name << " clicks where it starts again";
        }
    }
}

// Zero crossings of the left channel between two times: twice the frequency of a clean tone.
int Crossings(const Synth::Pcm& pcm, double from, double to) {
    int crossings = 0;
    const size_t begin = static_cast<size_t>(from * Synth::SampleRate);
    const size_t end = std::min(pcm.Frames(), static_cast<size_t>(to * Synth::SampleRate));
    for (size_t f = begin + 1; f < end; ++f) {
        if ((pcm.samples[2 * f - 2] < 0) != (pcm.samples[2 * f] < 0))
            ++crossings;
    }
    return crossings;
}

TEST_F(SynthContentTest,
       GivenTheLinkTicksPopsAndComboSteps_WhenPlayedInTurn_ThenEachIsHigherThanTheOneBefore) {
    // Windows where a single tone sounds: the tick, the pop after its click, the combo before its
    // second voice.
    const struct {
        const char* name;
        int count;
        double from, to;
    } scales[] = {{"lineSE", 12, 0.0, 0.04}, {"ballSE", 12, 0.02, 0.08}, {"comboSE", 15, 0.0, 0.05}};
    for (const auto& scale : scales) {
        int previous = 0;
        for (int i = 0; i < scale.count; ++i) {
            const std::string name = scale.name + std::to_string(i);
            const Synth::ClipDescription* clip = Find(library, name);
            ASSERT_NE(clip, nullptr) << name;
            const int crossings = Crossings(Synth::Render(*clip), scale.from, scale.to);
            EXPECT_GT(crossings, previous) << name << " is not above the step before it";
            previous = crossings;
        }
    }
}

struct BusyMoment {
    const char* name;
    std::vector<std::pair<std::string, double>> sounds; // clip and start in seconds
};

std::vector<BusyMoment> BusyMoments() {
    // A quick twelve-ball chain over the play's music: its start, the link ticks, the release
    // with praise, bomb and combo step, and the pops every 0.1 s.
    BusyMoment chain{"chain", {{"bgmMainGame", 0.0}, {"ballCharSE2", 0.0}}};
    for (int i = 1; i < 12; ++i)
        chain.sounds.emplace_back("lineSE" + std::to_string(i - 1), 0.04 * i);
    for (const char* release : {"amagingSE", "bombBornSE", "comboSE3"})
        chain.sounds.emplace_back(release, 0.5);
    for (int i = 0; i < 12; ++i)
        chain.sounds.emplace_back("ballSE" + std::to_string(i), 0.5 + 0.1 * i);
    // A large bomb under the fever music hitting the boss, a rock and a jelly at once.
    BusyMoment blast{"blast",
                     {{"bgmNibbomode", 0.0},
                      {"bombSE2", 0.1},
                      {"ballSE0", 0.1},
                      {"bossHitSE", 0.1},
                      {"rockSE", 0.1},
                      {"blackJellySE", 0.1},
                      {"getCoinSE", 0.15},
                      {"scoreUpSE", 0.6}}};
    return {chain, blast};
}

TEST_F(SynthContentTest,
       GivenABusyMomentOfPlay_WhenItsSoundsAreMixed_ThenTheyFitTheHeadroomAndAreRarelyLimited) {
    for (const BusyMoment& moment : BusyMoments()) {
        const size_t frames = 3 * Synth::SampleRate;
        std::vector<double> mix(frames * 2, 0.0);
        for (const auto& [name, at] : moment.sounds) {
            const Synth::ClipDescription* clip = Find(library, name);
            ASSERT_NE(clip, nullptr) << name;
            const Synth::Pcm pcm = Synth::Render(*clip);
            const size_t start = static_cast<size_t>(at * Synth::SampleRate) * 2;
            for (size_t i = 0; i < pcm.samples.size() && start + i < mix.size(); ++i)
                mix[start + i] += pcm.samples[i];
        }
        double peak = 0.0;
        size_t limited = 0;
        for (double s : mix) {
            peak = std::max(peak, std::abs(s));
            if (std::abs(s) / 32768.0 > MixLimiter::Knee)
                ++limited;
        }
        // The mixer sums at the headroom share without saturating, and the limiter bends only
        // the odd peak: the rest reaches the ear as it was made.
        EXPECT_LT(peak * MixLimiter::MixHeadroom, 32767.0)
            << moment.name << " peaks at " << Db(peak / 32768.0) << " dBFS, past the mixer's headroom";
        EXPECT_LT(static_cast<double>(limited) / static_cast<double>(mix.size()), 0.005)
            << moment.name << ": the limiter would be working all the time";
    }
}

} // namespace
} // namespace nibbora

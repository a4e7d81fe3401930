/*
 * Tests the synthesizer on short JSON clip descriptions written in place. Most tests take the same
 * path: the text is parsed into a ClipDescription, rendered to interleaved left and right 16-bit
 * samples, and measured for length or level. ParseOne reports a failure on any parse error, so
 * tests of broken input call Synth::ParseClips directly and look at its errors. Clip lengths and
 * bad fields are tables of cases, each with a fixture that just carries the parameter.
 */
#include "platform/Synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nibbora {
namespace {

// For input that must give exactly one clip. The checks do not stop the test, so an empty result
// is replaced by a default description instead of reading past the vector. The source matters for
// a clip without a name, which is named after it.
Synth::ClipDescription ParseOne(const std::string& json, const std::string& source = "test.json") {
    Synth::ParseResult result = Synth::ParseClips(json, source);
    EXPECT_TRUE(result.errors.empty()) << (result.errors.empty() ? "" : result.errors[0].ToString());
    EXPECT_EQ(result.clips.size(), 1u);
    return result.clips.empty() ? Synth::ClipDescription{} : result.clips[0];
}

// Highest level of both channels as a share of full scale; 0 when there are no samples.
float Peak(const Synth::Pcm& pcm) {
    int peak = 0;
    for (int16_t s : pcm.samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    return static_cast<float>(peak) / 32767.0f;
}

TEST(SynthNotes, GivenNoteNames_WhenConverted_ThenTheyAreEqualTemperedFromA440) {
    EXPECT_FLOAT_EQ(Synth::NoteFrequency("A4"), 440.0f);
    // C4 lies nine semitones below A4: 440 * 2^(-9/12) is about 261.63.
    EXPECT_NEAR(Synth::NoteFrequency("C4"), 261.63f, 0.01f);
    EXPECT_NEAR(Synth::NoteFrequency("F#3"), 185.00f, 0.01f);
    EXPECT_FLOAT_EQ(Synth::NoteFrequency("Bb3"), Synth::NoteFrequency("A#3"));
    // Zero stands for a name that cannot be read: H is no note letter here, and "C" lacks its
    // octave.
    EXPECT_EQ(Synth::NoteFrequency("H4"), 0.0f);
    EXPECT_EQ(Synth::NoteFrequency("C"), 0.0f);
}

// The noise track is the point: its samples must come out the same on each rendering.
TEST(SynthRender, GivenTheSameClip_WhenRenderedTwice_ThenTheSamplesAreIdentical) {
    const auto clip = ParseOne(R"({"tempo": 120, "tracks": [
        {"wave": "noise", "notes": "C6:0.5 x:0.5", "lowpass": 3000, "echo": {"delay": 0.25}},
        {"wave": "saw", "notes": "C4+E4+G4:1", "vibrato": {"rate": 5, "depth": 0.2}}]})");
    const Synth::Pcm a = Synth::Render(clip);
    const Synth::Pcm b = Synth::Render(clip);
    ASSERT_FALSE(a.samples.empty());
    EXPECT_EQ(a.samples, b.samples);
    // Two silent renderings would be equal as well, so the clip must also be heard.
    EXPECT_GT(Peak(a), 0.05f);
}

struct LengthCase {
    const char* name;
    std::string json;
    // Expected length, worked out from beats as beats * 60 / tempo.
    float seconds;
};

class SynthLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(SynthLengthTest, GivenNotesAndTempo_WhenRendered_ThenTheLengthIsTheirBeatsInTime) {
    const auto clip = ParseOne(GetParam().json);
    EXPECT_NEAR(clip.Seconds(), GetParam().seconds, 1e-4f);
    // Rendering yields whole frames, so the length may be off by up to one of them.
    EXPECT_NEAR(Synth::Render(clip).Seconds(), GetParam().seconds, 1.0f / Synth::SampleRate);
}

// Start and length count in beats. OneShotAddsRelease: the first track ends at 1 s, the second at
// 0.75 s, and the 0.25 s release makes 1.25 s. RepeatAndStart: 2 beats of start plus 4 rounds of 1
// beat are 6 beats, at 90 bpm 4 s. ExplicitLength: 5 beats at 100 bpm are 3 s, whatever the notes
// take.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynthLengthTest,
    ::testing::Values(
        // 8 beats at 120 bpm, looped: exactly 4 s whatever rings past the end.
        LengthCase{"LoopIsItsBeats", R"({"tempo": 120, "loop": true, "tracks": [{"notes": "C4:2 r:2 E4:4",
                   "envelope": {"release": 1.5}}]})",
                   4.0f},
        // The longest track decides; a one-shot adds the release of its notes.
        LengthCase{"OneShotAddsRelease", R"({"tempo": 60, "tracks": [{"notes": "C4:0.5 D4:0.5",
                   "envelope": {"release": 0.25}}, {"notes": "G4:0.25", "start": 0.5}]})",
                   1.25f},
        LengthCase{"RepeatAndStart", R"({"tempo": 90, "loop": true, "tracks": [{"notes": "C4:0.5 r:0.5",
                   "repeat": 4, "start": 2}]})",
                   4.0f},
        LengthCase{"ExplicitLength",
                   R"({"tempo": 100, "loop": true, "length": 5, "tracks": [{"notes": "C4"}]})", 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

// The frame numbers assume 44100 frames a second: the 0.05 s attack then takes 2205 frames and the
// note 8820.
TEST(SynthRender, GivenAnAttack_WhenANoteStarts_ThenItRisesFromSilence) {
    const auto clip = ParseOne(R"({"tempo": 60, "tracks": [{"wave": "square", "volume": 1,
        "envelope": {"attack": 0.05, "decay": 0, "sustain": 1, "release": 0.01}, "notes": "A4:0.2"}]})");
    const Synth::Pcm pcm = Synth::Render(clip);
    ASSERT_GT(pcm.Frames(), 4410u);
    EXPECT_EQ(pcm.samples[0], 0);
    EXPECT_EQ(pcm.samples[1], 0);
    // Halfway through the attack the square wave is at about half of its full level.
    auto levelAround = [&](size_t frame) {
        int peak = 0;
        // A period of A4 is about 100 frames, so 120 hold a whole one and the peak does not depend
        // on where in the wave the window starts.
        for (size_t f = frame; f < frame + 120; ++f)
            peak = std::max(peak, std::abs(static_cast<int>(pcm.samples[f * 2])));
        return peak;
    };
    // Frame 6615 is well past the attack and still inside the note, so it gives the sustained
    // level.
    const int full = levelAround(4410 * 3 / 2);
    EXPECT_NEAR(levelAround(1100) / static_cast<float>(full), 0.5f, 0.1f);
    // The window ends at frame 160, where the attack has reached about 7 percent.
    EXPECT_LT(levelAround(40), full / 10);
}

TEST(SynthRender, GivenAPan_WhenRendered_ThenTheFarSideIsSilent) {
    const auto clip = ParseOne(R"({"tempo": 60, "tracks": [{"pan": -1, "notes": "A4:0.1"}]})");
    const Synth::Pcm pcm = Synth::Render(clip);
    int left = 0, right = 0;
    for (size_t f = 0; f < pcm.Frames(); ++f) {
        left = std::max(left, std::abs(static_cast<int>(pcm.samples[f * 2])));
        right = std::max(right, std::abs(static_cast<int>(pcm.samples[f * 2 + 1])));
    }
    // Without this a fully silent clip would pass; the right side may still be off by one step.
    EXPECT_GT(left, 1000);
    EXPECT_LT(right, 2);
}

TEST(SynthParse, GivenVariants_WhenParsed_ThenEachIsNamedByIndexAndTransposed) {
    const auto result = Synth::ParseClips(R"({"name": "pop", "variants": {"count": 3, "transpose": 12},
        "tracks": [{"notes": "A4"}]})",
                                          "pop.json");
    ASSERT_EQ(result.clips.size(), 3u);
    EXPECT_EQ(result.clips[0].name, "pop0");
    EXPECT_EQ(result.clips[2].name, "pop2");
    // Each index adds 12 semitones, so variant 2 is 24 semitones up: two octaves, four times the
    // frequency.
    EXPECT_FLOAT_EQ(result.clips[2].tracks[0].pitchScale, 4.0f);
}

struct BadCase {
    const char* name;
    std::string json;
    // Path of the faulty value as the error reports it, with array indexes counted from 0.
    std::string field;
};

class SynthBadClipTest : public ::testing::TestWithParam<BadCase> {};

// The message names the file and the field; the file's other clips still load.
TEST_P(SynthBadClipTest, GivenABadField_WhenParsed_ThenTheErrorNamesFileAndFieldAndTheRestLoads) {
    // The bad clip comes first, so the expected paths start with clips[0] and the good clip loads
    // only if parsing goes on after an error.
    const std::string json = R"({"clips": [)" + GetParam().json + R"(,
        {"name": "good", "tracks": [{"notes": "C4"}]}]})";
    const auto result = Synth::ParseClips(json, "effects.json");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].source, "effects.json");
    EXPECT_EQ(result.errors[0].field, GetParam().field);
    EXPECT_NE(result.errors[0].ToString().find("effects.json"), std::string::npos);
    EXPECT_NE(result.errors[0].ToString().find(GetParam().field), std::string::npos);
    ASSERT_EQ(result.clips.size(), 1u);
    EXPECT_EQ(result.clips[0].name, "good");
}

// A bad note is reported under the whole notes field, not by its place in the text. NoName is an
// error because a clip in a "clips" list does not take its name from the file, as a single-clip
// file does.
INSTANTIATE_TEST_SUITE_P(
    Cases, SynthBadClipTest,
    ::testing::Values(
        BadCase{"UnknownNote", R"({"name": "a", "tracks": [{"notes": "C4 Q9"}]})",
                "clips[0].tracks[0].notes"},
        BadCase{"BadLength", R"({"name": "a", "tracks": [{"notes": "C4:-1"}]})", "clips[0].tracks[0].notes"},
        BadCase{"UnknownWave", R"({"name": "a", "tracks": [{"wave": "organ", "notes": "C4"}]})",
                "clips[0].tracks[0].wave"},
        BadCase{"TempoOutOfRange", R"({"name": "a", "tempo": 0, "tracks": [{"notes": "C4"}]})",
                "clips[0].tempo"},
        BadCase{"TempoNotANumber", R"({"name": "a", "tempo": "fast", "tracks": [{"notes": "C4"}]})",
                "clips[0].tempo"},
        BadCase{"EnvelopeField", R"({"name": "a", "tracks": [{"notes": "C4", "envelope": {"sustain": 3}}]})",
                "clips[0].tracks[0].envelope.sustain"},
        BadCase{"NoTracks", R"({"name": "a"})", "clips[0].tracks"},
        BadCase{"NoName", R"({"tracks": [{"notes": "C4"}]})", "clips[0].name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SynthParse, GivenTextThatIsNotJson_WhenParsed_ThenOneErrorNamesTheFile) {
    // The text breaks off inside the array, so there is no field to name, just the source.
    const auto result = Synth::ParseClips("{\"tracks\": [", "broken.json");
    ASSERT_EQ(result.errors.size(), 1u);
    EXPECT_EQ(result.errors[0].source, "broken.json");
    EXPECT_TRUE(result.clips.empty());
}

TEST(SynthParse, GivenASingleClipFile_WhenParsedWithoutName_ThenTheFileNameIsTheClipName) {
    const auto clip = ParseOne(R"({"tracks": [{"notes": "C4"}]})", "/content/audio/buttonSE.json");
    // Folder and extension are dropped from the source.
    EXPECT_EQ(clip.name, "buttonSE");
}

} // namespace
} // namespace nibbora

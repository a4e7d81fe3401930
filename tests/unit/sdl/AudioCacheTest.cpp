// The synthesised clips kept on disk: what comes back is what was stored, and a damaged or
// stale file is refused so that the clips are synthesised again.

#include "platform/sdl/AudioCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace nibbora {
namespace {

// Each test gets its own scratch folder, holding a clips folder to derive the key from and two
// small clips that can be saved without synthesising anything.
class AudioCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // The running test's name is part of the path, so tests of this fixture running side by
        // side do not delete each other's files.
        dir = std::filesystem::temp_directory_path() /
              ("nibbora_audiocache_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left, which would otherwise change the
        // key or be loaded by mistake.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "clips");
        std::ofstream(dir / "clips" / "a.json") << R"({"name":"a"})";
        // The second clip holds both ends of the 16-bit range, so a sign or overflow slip in the
        // packing shows up.
        clips = {{"beep", false, {1, -2, 3, -4}}, {"loop", true, {0, 32767, -32768, 5, 6, 7}}};
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::filesystem::path dir;
    std::vector<Synth::Pcm> clips;
};

TEST_F(AudioCacheTest, GivenSavedClips_WhenLoadedWithTheSameKey_ThenTheyComeBackExactly) {
    // Long noisy clips too, so that the packed blocks straddle the clips' boundaries.
    uint32_t noise = 1;
    for (const char* name : {"long1", "long2"}) {
        Synth::Pcm clip{name, false, std::vector<int16_t>(300001)};
        for (int16_t& sample : clip.samples) {
            // A fixed seed gives the same samples on each run. The unsigned product wraps by
            // definition, and the state carries over from one clip to the next, so the two long
            // clips differ.
            noise = noise * 1664525u + 1013904223u;
            sample = static_cast<int16_t>(noise >> 16);
        }
        // Inserting after the first element leaves beep, long2, long1, loop: the long clips have a
        // short one on either side, and a misplaced boundary would damage a neighbour.
        clips.insert(clips.begin() + 1, std::move(clip));
    }
    const DiskCache::Key key = AudioCache::MakeKey(dir / "clips");
    const std::filesystem::path file = AudioCache::FileFor(dir, key);
    std::string why;
    ASSERT_TRUE(AudioCache::Save(file, key, clips, why)) << why;

    std::vector<Synth::Pcm> loaded;
    ASSERT_TRUE(AudioCache::Load(file, key, loaded, why)) << why;

    ASSERT_EQ(loaded.size(), clips.size());
    for (size_t i = 0; i < clips.size(); ++i) {
        EXPECT_EQ(loaded[i].name, clips[i].name);
        EXPECT_EQ(loaded[i].loop, clips[i].loop);
        EXPECT_EQ(loaded[i].samples, clips[i].samples);
    }
}

TEST_F(AudioCacheTest, GivenAnEditedDescriptionOrADamagedFile_WhenLoaded_ThenItIsRefused) {
    const DiskCache::Key key = AudioCache::MakeKey(dir / "clips");
    const std::filesystem::path file = AudioCache::FileFor(dir, key);
    std::string why;
    ASSERT_TRUE(AudioCache::Save(file, key, clips, why)) << why;
    std::vector<Synth::Pcm> loaded;

    // Another description is another key.
    std::ofstream(dir / "clips" / "a.json") << R"({"name":"a","edited":true})";
    EXPECT_NE(AudioCache::MakeKey(dir / "clips"), key);

    const auto size = std::filesystem::file_size(file);
    // A file cut short by three bytes must be refused even though its key still matches.
    std::filesystem::resize_file(file, size - 3);
    EXPECT_FALSE(AudioCache::Load(file, key, loaded, why));
    // Writes the whole file again, so that the next refusal comes from the altered byte alone and
    // not from the missing end.
    ASSERT_TRUE(AudioCache::Save(file, key, clips, why)) << why;
    {
        // Opening for both reading and writing keeps the contents; an output-only stream would
        // empty the file. The inner scope closes it, which flushes the byte before Load reads.
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(static_cast<std::streamoff>(size - 8));
        f.write("\x55", 1);
    }
    EXPECT_FALSE(AudioCache::Load(file, key, loaded, why));
    EXPECT_TRUE(loaded.empty());
}

} // namespace
} // namespace nibbora

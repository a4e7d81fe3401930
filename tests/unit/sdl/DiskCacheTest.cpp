// The caches' directory across builds: files only another build could read are removed once,
// the current build's files and anything that is not a cache file stay.

#include "platform/sdl/DiskCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace nibbora {
namespace {

TEST(DiskCacheTest, GivenFilesOfAnotherBuild_WhenTheGameStarts_ThenOnlyItsCacheFilesGoAndOnlyOnce) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nibbora_diskcache_builds";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "build") << "0.0.0\nan older build\n";
    for (const char* name : {"atlas-0123.bin", "sprite-4567.bin", "audio-89ab.bin", "notes.bin", "sprite-1.txt"}) {
        std::ofstream(dir / name) << "x";
    }

    DiskCache::ForgetOtherBuilds(dir);
    for (const char* gone : {"atlas-0123.bin", "sprite-4567.bin", "audio-89ab.bin"}) {
        EXPECT_FALSE(std::filesystem::exists(dir / gone)) << gone;
    }
    for (const char* kept : {"notes.bin", "sprite-1.txt"}) {
        EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
    }

    // The mark now names this build: what this build writes next is kept at the next start.
    std::ofstream(dir / "sprite-cdef.bin") << "x";
    DiskCache::ForgetOtherBuilds(dir);
    EXPECT_TRUE(std::filesystem::exists(dir / "sprite-cdef.bin"));

    DiskCache::ForgetOtherBuilds({}); // no directory: nothing to do
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace nibbora

// The rasterised atlas kept on disk: a warm build takes its pages from the cache with the same
// pixels, and a cache file that is damaged, truncated, stale or written by two builds at once
// never shows wrong pictures: the build rasterises again and the game starts.

#include "platform/sdl/AtlasCache.h"

#include "platform/sdl/SpriteAtlas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

namespace nibbora {
namespace {

// Built from this source file's own path, so the art directory has to be in place beside it when
// the tests run.
const std::filesystem::path kArt = std::filesystem::path(__FILE__).parent_path() / "data" / "art";

// Copies the bytes, since the surfaces are gone once the atlas releases its pixels. Page() must
// give a surface for each index, so call this before ReleasePixels and not on an atlas with
// on-demand pages.
std::vector<std::vector<uint8_t>> PagePixels(const SpriteAtlas& atlas) {
    std::vector<std::vector<uint8_t>> pixels;
    for (int i = 0; i < atlas.PageCount(); ++i) {
        const SDL_Surface* page = atlas.Page(i);
        const auto* bytes = static_cast<const uint8_t*>(page->pixels);
        // The pitch is the length of a row in bytes and may include padding, so the copy covers
        // the whole buffer.
        pixels.emplace_back(bytes, bytes + static_cast<size_t>(page->pitch) * page->h);
    }
    return pixels;
}

// Returns an empty path when no name starts with "atlas-", and the last one found if there are
// several. The directory must exist, or the iterator throws.
std::filesystem::path OnlyCacheFile(const std::filesystem::path& dir) {
    std::filesystem::path found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("atlas-", 0) == 0)
            found = entry.path();
    }
    return found;
}

class AtlasCacheTest : public testing::Test {
protected:
    void SetUp() override {
        // The test's name keeps tests running side by side apart. Clearing the directory first
        // removes what an aborted run left behind, and it is not created here, so the first build
        // starts without one.
        dir = std::filesystem::temp_directory_path() /
              ("nibbora_atlascache_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // A build of the fixture art through the cache directory; its pixels and whether it was cached.
    struct Built {
        std::vector<std::vector<uint8_t>> pixels;
        bool fromCache = false;
        size_t errors = 0;
    };
    Built BuildThroughCache(float scale = 2.0f) {
        SpriteAtlas atlas(SpriteManifest::LoadFile(kArt / "sprites.json"));
        atlas.cacheDirectory = dir;
        atlas.Build(scale);
        // Everything is read before ReleasePixels, as the pages are null afterwards. Only their
        // sizes remain known, which the two checks below confirm.
        Built built{PagePixels(atlas), atlas.LoadedFromCache(), atlas.Errors().size()};
        atlas.ReleasePixels(); // waits for the cache write
        EXPECT_EQ(atlas.Page(0), nullptr);
        EXPECT_GT(atlas.PagePixelSize(0).w, 0);
        return built;
    }

    std::filesystem::path dir;
};

TEST_F(AtlasCacheTest, GivenAColdThenAWarmBuild_WhenBuilt_ThenTheWarmOneComesFromTheCacheWithTheSamePixels) {
    const Built cold = BuildThroughCache();
    ASSERT_FALSE(cold.fromCache);
    ASSERT_FALSE(OnlyCacheFile(dir).empty());

    const Built warm = BuildThroughCache();

    EXPECT_TRUE(warm.fromCache);
    EXPECT_EQ(warm.pixels, cold.pixels);
    // The fixture's broken picture stays reported from the cache too.
    EXPECT_EQ(warm.errors, cold.errors);
    // Another scale is other art: not taken from this file.
    EXPECT_FALSE(BuildThroughCache(1.0f).fromCache);
}

TEST_F(AtlasCacheTest, GivenADamagedCacheFile_WhenBuilt_ThenItIsRasterisedAgainAndTheFileMended) {
    const Built cold = BuildThroughCache();
    const std::filesystem::path file = OnlyCacheFile(dir);
    // Measured on the good file, before any damage, and used as the base for the offsets and
    // lengths below.
    const auto size = std::filesystem::file_size(file);
    const std::vector<std::pair<std::string, std::function<void()>>> damages{
        {"a flipped byte in the pixels",
         [&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(size - 10));
             char c = 0;
             f.read(&c, 1);
             // Reading moved the shared file position on by one, so it has to go back to hit the
             // same byte. A stream also needs a seek between reading and writing.
             f.seekp(static_cast<std::streamoff>(size - 10));
             // XOR with a non-zero constant changes the byte whatever its value was.
             c = static_cast<char>(c ^ 0x5A);
             f.write(&c, 1);
         }},
        {"truncated", [&] { std::filesystem::resize_file(file, size / 2); }},
        {"empty", [&] { std::filesystem::resize_file(file, 0); }},
        {"another key in the header",
         [&] {
             std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
             // Overwrites four bytes in place, so the length and the pixels stay right and only
             // the header can give the file away.
             f.seekp(12);
             f.write("\xFF\xFF\xFF\xFF", 4);
         }},
        {"garbage",
         [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << "not an atlas at all"; }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        damage();
        // This build must refuse the damaged file and write a new one. The build after it proves
        // the repair and leaves a good file for the next kind of damage.
        const Built again = BuildThroughCache();
        EXPECT_FALSE(again.fromCache);
        EXPECT_EQ(again.pixels, cold.pixels);
        // The rebuild wrote a good file again.
        EXPECT_TRUE(BuildThroughCache().fromCache);
    }
}

TEST_F(AtlasCacheTest, GivenTwoBuildsAtOnce_WhenBothWriteTheCache_ThenTheFileIsWholeAndNoTemporaryIsLeft) {
    const Built reference = BuildThroughCache();
    // Without this both builds would find the reference's file and neither would write.
    std::filesystem::remove_all(dir);
    std::thread other([this] { BuildThroughCache(); });
    BuildThroughCache();
    // The other build has to finish before the directory is judged, or its temporary file could
    // still be there.
    other.join();

    const Built warm = BuildThroughCache();

    EXPECT_TRUE(warm.fromCache);
    EXPECT_EQ(warm.pixels, reference.pixels);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

TEST_F(AtlasCacheTest, GivenAnEditedPicture_WhenKeyed_ThenTheKeyChanges) {
    // The edit is made on a copy inside the test directory, which keeps the shared fixture art
    // intact and is removed in TearDown.
    const std::filesystem::path art = dir / "art";
    std::filesystem::create_directories(art);
    std::filesystem::copy(kArt, art, std::filesystem::copy_options::recursive);
    const SpriteManifest manifest = SpriteManifest::LoadFile(art / "sprites.json");
    const AtlasCache::Key before = AtlasCache::MakeKey(manifest, 2.0f, 2048, 2);
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the next key is made. The manifest object is unchanged, so the difference can only
    // come from the picture's contents.
    std::ofstream(art / "dot.svg", std::ios::app) << "<!-- edited -->";

    EXPECT_NE(AtlasCache::MakeKey(manifest, 2.0f, 2048, 2), before);
    // Equal input must give an equal key. Otherwise a key that differs on each call would pass the
    // check above, and no cache file would ever match.
    EXPECT_EQ(AtlasCache::MakeKey(manifest, 2.0f, 2048, 2), AtlasCache::MakeKey(manifest, 2.0f, 2048, 2));
    // The canvas pictures' scale is part of the art too.
    EXPECT_NE(AtlasCache::MakeKey(manifest, 2.0f, 2048, 2, 1.0f),
              AtlasCache::MakeKey(manifest, 2.0f, 2048, 2, 1.5f));
}

// The pixels of a region, row after row.
std::vector<uint32_t> RegionPixels(const SDL_Surface* page, int x, int y, int width, int height) {
    std::vector<uint32_t> pixels;
    for (int row = 0; row < height; ++row) {
        // The row is found by byte, because the pitch counts bytes, and only then read as 32-bit
        // pixels. After the cast x counts pixels.
        const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(page->pixels) +
                                                             (y + row) * page->pitch);
        pixels.insert(pixels.end(), line + x, line + x + width);
    }
    return pixels;
}

std::string FileBytes(const std::filesystem::path& file) {
    // The stream buffer iterators copy each byte, including white space. A file that cannot be
    // opened gives an empty string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(AtlasCacheTest,
       GivenAPictureLoadedOnDemand_WhenMadeColdWarmOrFromADamagedFile_ThenItIsTheSharedPagesPicture) {
    SpriteAtlas shared(SpriteManifest::LoadFile(kArt / "sprites.json"));
    shared.Build(2.0f);
    // The reference picture, cut out of a page it shares with others. The on-demand version must
    // match it pixel for pixel.
    const SpriteAtlas::Region& inPage = shared.Find("dot");
    const std::vector<uint32_t> expected =
        RegionPixels(shared.Page(inPage.page), inPage.x, inPage.y, inPage.width, inPage.height);

    SpriteManifest manifest = SpriteManifest::LoadFile(kArt / "sprites.json");
    // Marks only "dot". "panel" stays on an ordinary page and serves as the counter-check below.
    for (SpriteInfo& sprite : manifest.sprites)
        sprite.onDemand = sprite.name == "dot";
    SpriteAtlas atlas(std::move(manifest));
    atlas.cacheDirectory = dir;
    atlas.Build(2.0f);
    const SpriteAtlas::Region& own = atlas.Find("dot");
    ASSERT_TRUE(atlas.IsOnDemandPage(own.page));
    // Building the atlas reserves the page but makes no pixels for it.
    EXPECT_EQ(atlas.Page(own.page), nullptr);
    EXPECT_FALSE(atlas.IsOnDemandPage(atlas.Find("panel").page));
    // The caller owns the returned surface, so it is freed here once the pixels are copied. The
    // whole surface is the picture, hence the region from 0, 0. A failure gives an empty list,
    // which cannot equal the expected pixels.
    const auto made = [&] {
        SDL_Surface* picture = atlas.MakeOnDemandPage(own.page);
        EXPECT_NE(picture, nullptr);
        if (!picture)
            return std::vector<uint32_t>{};
        std::vector<uint32_t> pixels = RegionPixels(picture, 0, 0, picture->w, picture->h);
        SDL_FreeSurface(picture);
        return pixels;
    };
    EXPECT_EQ(made(), expected); // rasterised, and cached
    std::filesystem::path file;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("sprite-", 0) == 0)
            file = entry.path();
    }
    ASSERT_FALSE(file.empty());
    // Kept as the reference for the repair, so it must be read before the first damage.
    const std::string good = FileBytes(file);
    EXPECT_EQ(made(), expected); // from the cache

    const std::vector<std::pair<std::string, std::function<void()>>> damages{
        {"a flipped byte in the pixels",
         [&] {
             std::string bytes = good;
             bytes[bytes.size() - 10] = static_cast<char>(bytes[bytes.size() - 10] ^ 0x5A);
             std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
         }},
        {"truncated", [&] { std::filesystem::resize_file(file, good.size() / 2); }},
        {"garbage", [&] { std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a picture"; }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        damage();
        EXPECT_EQ(made(), expected);
        // The pixels alone would also match if the picture were rasterised on each call. Comparing
        // the file byte for byte shows that it was rewritten, and that this was done by the time
        // the call returned.
        EXPECT_EQ(FileBytes(file), good); // mended
    }
}

} // namespace
} // namespace nibbora

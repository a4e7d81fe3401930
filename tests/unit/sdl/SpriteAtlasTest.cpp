/*
 * Builds sprite atlases from the fixture's art and reads their pixels straight from the pages in
 * memory. A manifest is handed to a SpriteAtlas, which fills its pages either in one call to Build
 * or through BeginBuild and repeated BuildStep calls until one returns true; after that Find gives
 * the page and place of a picture. A file that cannot be used does not stop a build: it is named
 * in Errors() and its sprite shows the placeholder.
 */
#include "platform/sdl/SpriteAtlas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace nibbora {
namespace {

// Besides good pictures, the sprites.json here lists "gone", whose file does not exist, and
// "broken", whose file cannot be drawn; the error tests depend on both.
const std::filesystem::path kArt = std::filesystem::path(__FILE__).parent_path() / "data" / "art";

// `x` and `y` count from the region's corner and are not checked against its size. The row is
// found in bytes, because `pitch` is in bytes, and then read as 32-bit ARGB.
uint32_t PixelAt(const SpriteAtlas& atlas, const SpriteAtlas::Region& region, int x, int y) {
    SDL_Surface* page = atlas.Page(region.page);
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(page->pixels) +
                                                        (region.y + y) * page->pitch);
    return row[region.x + x];
}

bool HasErrorContaining(const SpriteAtlas& atlas, const std::string& text) {
    for (const std::string& error : atlas.Errors()) {
        if (error.find(text) != std::string::npos)
            return true;
    }
    return false;
}

TEST(SpriteAtlasTest, GivenTheFixture_WhenBuiltAtScaleTwo_ThenPicturesAreRasterisedAtTheirPlaces) {
    SpriteAtlas atlas(SpriteManifest::LoadFile(kArt / "sprites.json"));
    atlas.Build(2.0f);
    ASSERT_TRUE(atlas.IsBuilt());
    const SpriteAtlas::Region& dot = atlas.Find("dot");
    ASSERT_NE(dot.info, nullptr);
    EXPECT_EQ(dot.width, 80);
    EXPECT_EQ(dot.height, 80);
    // The centre of the red disc is opaque red; a corner outside it is transparent.
    EXPECT_EQ(PixelAt(atlas, dot, 40, 40), 0xFFFF0000u);
    // Just the alpha is compared: a transparent pixel may carry colour taken from its neighbours.
    EXPECT_EQ(PixelAt(atlas, dot, 0, 0) >> 24, 0u);
    // The native size stays in the manifest's units, so the build's scale of 2 does not make it 96
    // by 48.
    EXPECT_EQ(atlas.NativeSize("panel"), (Point2{48.0f, 24.0f}));
}

TEST(SpriteAtlasTest, GivenMissingAndBrokenFiles_WhenBuilt_ThenEachIsAnErrorNamingItAndDrawsThePlaceholder) {
    SpriteAtlas atlas(SpriteManifest::LoadFile(kArt / "sprites.json"));
    atlas.Build(1.0f);
    EXPECT_TRUE(HasErrorContaining(atlas, "sprite \"gone\""));
    EXPECT_TRUE(HasErrorContaining(atlas, "not_there.svg"));
    EXPECT_TRUE(HasErrorContaining(atlas, "sprite \"broken\""));
    const SpriteAtlas::Region& placeholder = atlas.Find(SpriteManifest::placeholderName);
    const SpriteAtlas::Region& gone = atlas.Find("gone");
    // The same place on the page shows that the placeholder's pixels are shared and not copied for
    // each failed sprite.
    EXPECT_EQ(gone.x, placeholder.x);
    EXPECT_EQ(gone.y, placeholder.y);
    ASSERT_NE(gone.info, nullptr); // keeps its own size for layout
    EXPECT_EQ(gone.info->width, 8);
    EXPECT_EQ(PixelAt(atlas, placeholder, 0, 0), 0xFFFF00FFu);
}

TEST(SpriteAtlasTest, GivenAnUnknownName_WhenLookingUp_ThenThePlaceholderIsReturned) {
    SpriteAtlas atlas(SpriteManifest::LoadFile(kArt / "sprites.json"));
    atlas.Build(1.0f);
    const SpriteAtlas::Region& unknown = atlas.Find("no_such_sprite");
    // A null `info` marks a name the manifest does not have; "gone" also draws the placeholder but
    // keeps its own `info`.
    EXPECT_EQ(unknown.info, nullptr);
    EXPECT_EQ(unknown.x, atlas.Find(SpriteManifest::placeholderName).x);
    EXPECT_FALSE(atlas.NativeSize("no_such_sprite").has_value());
}

TEST(SpriteAtlasTest, GivenABuildInTheBackground_WhenPolling_ThenProgressNeverFallsAndEndsAtOne) {
    SpriteAtlas atlas(SpriteManifest::LoadFile(kArt / "sprites.json"));
    atlas.BeginBuild(1.0f);
    // Taken while the build is under way; it must differ once the build has finished, so that
    // users of the atlas can notice the new pages.
    const uint32_t started = atlas.Generation();
    float last = 0.0f;
    // A very fast build may be done at the first step. The body is then skipped, and the two
    // checks after the loop still hold.
    while (!atlas.BuildStep()) {
        EXPECT_GE(atlas.Progress(), last);
        last = atlas.Progress();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(atlas.Progress(), 1.0f);
    EXPECT_NE(atlas.Generation(), started);
}

TEST(SpriteAtlasTest, GivenABuildUnderWay_WhenRestartedOrDestroyed_ThenNothingIsLeftRunning) {
    SpriteAtlas atlas(SpriteManifest::LoadFile(kArt / "sprites.json"));
    atlas.BeginBuild(4.0f);
    atlas.BeginBuild(1.0f); // joins the first build's workers before dropping its pages
    atlas.Build(2.0f);
    // Just the last build counts: 40 at 2x is 80, where the 4x build would have left 160 and the
    // 1x build 40.
    EXPECT_EQ(atlas.Find("dot").width, 80);
    SpriteAtlas abandoned(SpriteManifest::LoadFile(kArt / "sprites.json"));
    // Goes out of scope with its build still going, so the destructor itself has to deal with the
    // running workers.
    abandoned.BeginBuild(2.0f);
}

TEST(SpriteAtlasTest,
     GivenATransparentPixelBesideColour_WhenBleeding_ThenItTakesTheColourButStaysTransparent) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 3, 1, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    auto* pixels = static_cast<uint32_t*>(surface->pixels);
    pixels[0] = 0xFF00FF00u;
    pixels[1] = 0;
    pixels[2] = 0;
    // The colour spreads under the transparent edge so that smooth scaling does not mix black into
    // it. A pass must not build on its own results, or pixel 2 would turn green as well.
    BleedTransparentColour(surface, 1);
    EXPECT_EQ(pixels[1], 0x0000FF00u);
    EXPECT_EQ(pixels[2], 0u); // one pass reaches one pixel
    SDL_FreeSurface(surface);
}

TEST(SpriteAtlasTest,
     GivenOnDemandPicturesThatAreMissingOrBroken_WhenBuiltAndMade_ThenTheyShowThePlaceholder) {
    SpriteManifest manifest = SpriteManifest::LoadFile(kArt / "sprites.json");
    // The flags are set before the manifest is moved into the atlas, which has to know at build
    // time what to leave off the shared pages.
    for (SpriteInfo& sprite : manifest.sprites)
        sprite.onDemand = true;
    SpriteAtlas atlas(std::move(manifest));
    atlas.Build(1.0f);
    // A missing file stays on the shared pages and fails there, named among the errors.
    const SpriteAtlas::Region& gone = atlas.Find("gone");
    EXPECT_FALSE(atlas.IsOnDemandPage(gone.page));
    EXPECT_TRUE(HasErrorContaining(atlas, "sprite \"gone\""));
    // A broken one is found out when drawn: its own page is the placeholder's checks.
    const SpriteAtlas::Region& broken = atlas.Find("broken");
    ASSERT_TRUE(atlas.IsOnDemandPage(broken.page));
    // The picture is made at this call and belongs to the caller, who frees it.
    SDL_Surface* picture = atlas.MakeOnDemandPage(broken.page);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(*static_cast<const uint32_t*>(picture->pixels), 0xFFFF00FFu);
    SDL_FreeSurface(picture);
    // Pages are numbered from 0, so the page count is the first number past the end, and it gives
    // null instead of a picture.
    EXPECT_EQ(atlas.MakeOnDemandPage(atlas.PageCount()), nullptr);
}

TEST(SpriteAtlasTest, GivenACanvasPicture_WhenBuiltWithACanvasScale_ThenItAloneIsRasterisedAtThatScale) {
    SpriteManifest manifest = SpriteManifest::LoadFile(kArt / "sprites.json");
    for (SpriteInfo& sprite : manifest.sprites)
        sprite.canvas = sprite.name == "panel";
    SpriteAtlas atlas(std::move(manifest));
    atlas.Build(2.0f, {}, 0.5f);
    EXPECT_EQ(atlas.Find("dot").width, 80);   // 40 at the world's 2x
    EXPECT_EQ(atlas.Find("panel").width, 24); // 48 at the canvas's 0.5x
    EXPECT_EQ(atlas.Find("panel").height, 12);
    // Without a canvas scale every picture takes the one scale.
    atlas.Build(2.0f);
    // The panel is still marked as a canvas picture, but now takes the world's scale: 48 at 2x is
    // 96.
    EXPECT_EQ(atlas.Find("panel").width, 96);
}

} // namespace
} // namespace nibbora

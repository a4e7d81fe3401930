/*
 * Pins down how AtlasPacker lays rectangles out on square pages in shelves, using hand-worked
 * coordinates and one bulk run. Add places a single picture and returns its page and top-left
 * corner, with padding kept on both sides of the picture. The later tests rely on this by filling
 * shelves and pages to the exact pixel. PackAll takes a whole list and is checked by properties
 * rather than positions, so its order of placing may change freely.
 */
#include "platform/sdl/AtlasPacker.h"

#include <gtest/gtest.h>

#include <vector>

namespace nibbora {
namespace {

TEST(AtlasPackerTest, GivenRoomOnTheShelf_WhenAdding_ThenPicturesSitSideBySideWithPadding) {
    AtlasPacker packer(100, 1);
    const AtlasPlacement a = packer.Add(30, 20);
    // The first picture takes 1 + 30 + 1 = 32 pixels of the shelf, so the second begins at 32 + 1
    // = 33. The shelf is as high as its tallest picture with padding: 20 + 2 = 22.
    const AtlasPlacement b = packer.Add(30, 10);
    EXPECT_EQ(a.page, 0);
    EXPECT_EQ(a.x, 1);
    EXPECT_EQ(a.y, 1);
    EXPECT_EQ(b.page, 0);
    EXPECT_EQ(b.x, 33);
    EXPECT_EQ(b.y, 1);
    EXPECT_EQ(packer.UsedHeight(0), 22);
}

TEST(AtlasPackerTest, GivenAFullShelfAndAFullPage_WhenAdding_ThenANewShelfThenANewPageStarts) {
    AtlasPacker packer(100, 0);
    packer.Add(60, 50);
    const AtlasPlacement nextShelf = packer.Add(60, 50);
    // Two shelves of 50 fill the page's 100 exactly, so a third has no height left and opens page
    // 1.
    const AtlasPlacement nextPage = packer.Add(60, 50);
    EXPECT_EQ(nextShelf.page, 0);
    EXPECT_EQ(nextShelf.x, 0);
    EXPECT_EQ(nextShelf.y, 50);
    EXPECT_EQ(nextPage.page, 1);
    EXPECT_EQ(nextPage.y, 0);
    EXPECT_EQ(packer.PageCount(), 2);
}

TEST(AtlasPackerTest, GivenATallPictureAndLaterSmallOnes_WhenAdding_ThenTheSmallOnesFillTheRoomBesideIt) {
    AtlasPacker packer(100, 0);
    packer.Add(60, 90);
    const AtlasPlacement beside = packer.Add(30, 30);
    // Only 40 pixels remain to the right of the tall picture, too few for 50, so this one goes
    // under it and ends exactly at 90 + 10 = 100.
    const AtlasPlacement below = packer.Add(50, 10);
    EXPECT_EQ(beside.page, 0);
    EXPECT_EQ(beside.x, 60);
    EXPECT_EQ(beside.y, 0);
    EXPECT_EQ(below.page, 0);
    EXPECT_EQ(below.y, 90);
    EXPECT_EQ(packer.PageCount(), 1);
}

TEST(AtlasPackerTest, GivenAPictureLargerThanAPage_WhenAdding_ThenItIsNotPlaced) {
    AtlasPacker packer(64, 1);
    EXPECT_EQ(packer.Add(63, 10).page, -1); // 63 + 2 padding > 64
    EXPECT_EQ(packer.Add(62, 62).page, 0);
}

TEST(AtlasPackerTest, GivenManySizes_WhenPackingAll_ThenNoTwoPlacementsOverlapAndAllFitTheirPage) {
    std::vector<AtlasPacker::Size> sizes;
    for (int i = 0; i < 200; ++i)
        sizes.push_back({8 + (i * 37) % 90, 8 + (i * 53) % 70});
    AtlasPacker packer(256, 2);
    // Results must come back in the order of the input, because placed[i] is compared with
    // sizes[i] below.
    const std::vector<AtlasPlacement> placed = packer.PackAll(sizes);
    ASSERT_EQ(placed.size(), sizes.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        ASSERT_GE(placed[i].page, 0);
        EXPECT_GE(placed[i].x, 2);
        EXPECT_LE(placed[i].x + sizes[i].width + 2, 256);
        EXPECT_LE(placed[i].y + sizes[i].height + 2, packer.UsedHeight(placed[i].page));
        for (size_t j = i + 1; j < placed.size(); ++j) {
            // Coordinates are local to a page, so only pictures sharing one can collide.
            if (placed[i].page != placed[j].page)
                continue;
            // Two rectangles are apart if one ends at or before the other's start on either axis;
            // touching edges are allowed.
            const bool apart =
                placed[i].x + sizes[i].width <= placed[j].x || placed[j].x + sizes[j].width <= placed[i].x ||
                placed[i].y + sizes[i].height <= placed[j].y || placed[j].y + sizes[j].height <= placed[i].y;
            EXPECT_TRUE(apart) << "placements " << i << " and " << j << " overlap";
        }
    }
}

} // namespace
} // namespace nibbora

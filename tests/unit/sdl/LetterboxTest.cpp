/*
 * Checks the arithmetic that places a portrait viewport inside a drawable and turns input
 * positions into that viewport's pixels. FitViewport comes first, and its rectangle is handed to
 * both WindowToScreen and NormalizedToScreen. Their results count from the viewport's lower left
 * corner with y upwards, so a point on a bar falls outside the viewport's range. DefaultWindowSize
 * is separate and picks a starting window from the room a display offers.
 */
#include "platform/sdl/Letterbox.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

struct ViewportCase {
    PixelSize output;
    PixelRect expected;
};

class LetterboxViewportTest : public testing::TestWithParam<ViewportCase> {};

TEST_P(LetterboxViewportTest, GivenADrawable_WhenFitting_ThenTheViewportHasAnAllowedRatioAndIsCentred) {
    EXPECT_EQ(Letterbox::FitViewport(GetParam().output), GetParam().expected);
}

// Ratios between 3:4 and 1:2.4 fill the output. For 1920x1080 the width is held to 1080 * 3/4 =
// 810, leaving (1920 - 810) / 2 = 555 on each side; for 400x1200 the height is held to 400 * 2.4 =
// 960, leaving 120 above and below. A zero side gives an empty rectangle.
INSTANTIATE_TEST_SUITE_P(
    Cases, LetterboxViewportTest,
    testing::Values(ViewportCase{{540, 960}, {0, 0, 540, 960}},      // 9:16 fills the window
                    ViewportCase{{1080, 2340}, {0, 0, 1080, 2340}},  // a tall phone still fills
                    ViewportCase{{768, 1024}, {0, 0, 768, 1024}},    // 3:4 exactly fills
                    ViewportCase{{1920, 1080}, {555, 0, 810, 1080}}, // landscape: bars left and right
                    ViewportCase{{400, 1200}, {0, 120, 400, 960}},   // taller than 2.4: bars above and below
                    ViewportCase{{0, 960}, {0, 0, 0, 0}}));

TEST(LetterboxTest, GivenAHiDpiWindow_WhenMappingAPoint_ThenItLandsInDrawablePixelsWithYUp) {
    const PixelSize window{540, 960};
    const PixelSize output{1080, 1920};
    const PixelRect viewport = Letterbox::FitViewport(output);
    EXPECT_EQ(Letterbox::WindowToScreen({0, 0}, window, output, viewport), (Point2{0, 1920}));
    EXPECT_EQ(Letterbox::WindowToScreen({270, 480}, window, output, viewport), (Point2{540, 960}));
    EXPECT_EQ(Letterbox::WindowToScreen({540, 960}, window, output, viewport), (Point2{1080, 0}));
}

TEST(LetterboxTest, GivenPillarBars_WhenMappingAPointOrATouch_ThenTheBarIsOutsideTheScreen) {
    const PixelSize output{1920, 1080};
    const PixelRect viewport = Letterbox::FitViewport(output);
    const Point2 left = Letterbox::WindowToScreen({10, 540}, output, output, viewport);
    // The viewport starts at 555, so a point at x = 10 maps to -545.
    EXPECT_LT(left.x, 0.0f);
    const Point2 centre = Letterbox::NormalizedToScreen({0.5f, 0.5f}, output, viewport);
    // The touch is a fraction of the whole output, bars included: 0.5 * 1920 - 555 = 405.
    EXPECT_FLOAT_EQ(centre.x, 405.0f);
    EXPECT_FLOAT_EQ(centre.y, 540.0f);
}

TEST(LetterboxTest, GivenDisplaysOfSeveralSizes_WhenChoosingTheWindow_ThenItIs916AndFits) {
    EXPECT_EQ(Letterbox::DefaultWindowSize({1920, 1040}), (PixelSize{540, 960}));
    EXPECT_EQ(Letterbox::DefaultWindowSize({1366, 738}), (PixelSize{378, 672}));
    EXPECT_EQ(Letterbox::DefaultWindowSize({300, 400}), Letterbox::minimumWindow);
    const PixelSize laptop = Letterbox::DefaultWindowSize({1280, 770});
    // Multiplying across compares the ratio in whole numbers, so a size that is only roughly 9:16
    // fails.
    EXPECT_EQ(laptop.w * 16, laptop.h * 9);
    EXPECT_LE(laptop.h, 770);
}

} // namespace
} // namespace nibbora

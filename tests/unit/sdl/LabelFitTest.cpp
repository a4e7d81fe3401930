// The per-label fit: a label too big for its frame is drawn at the largest smaller size that
// fits, never below the floor; one that fits keeps its size.
#include "platform/sdl/LabelRaster.h"
#include "platform/sdl/TextRenderer.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

Point2 MeasureAt(TextRenderer& text, const std::string& utf8, const std::string& lang, int size, int wrap) {
    TextStyle style;
    style.pixelSize = size;
    style.wrapWidthPixels = wrap;
    return text.Measure(utf8, lang, style);
}

TEST(LabelFit, GivenFramesOfSeveralSizes_WhenFitted_ThenTheLargestSizeThatFitsIsChosen) {
    TextRenderer text;
    if (!text.LanguageFace("en").IsValid())
        GTEST_SKIP() << "no font installed";
    struct Case {
        const char* utf8;
        const char* lang;
        int wrap;
        int frameWidth;
        int frameHeight;
    };
    const Case cases[] = {
        {"Rekord", "de", 0, 400, 0},                                      // fits: unchanged
        {"Tippe auf einen Nibbo, um ihn zu entfernen", "de", 0, 300, 46}, // too wide: shrinks
        {"ทำลายสถิติของคุณ!", "th", 0, 150, 40},
        {"حطّم رقمك القياسي!", "ar", 0, 140, 0},
        {"全ステージクリア！新しいステージをお楽しみに。", "ja", 260, 0,
         90}, // wrapped: too tall, re-wraps smaller
    };
    const int nominal = 32;
    for (const Case& c : cases) {
        const int size =
            FitLabelPixelSize(text, c.utf8, c.lang, nominal, c.wrap, c.frameWidth, c.frameHeight, {}, 0.3f);
        const Point2 drawn = MeasureAt(text, c.utf8, c.lang, size, c.wrap);
        if (c.frameWidth > 0) {
            EXPECT_LE(drawn.x, c.frameWidth) << c.utf8;
        }
        if (c.frameHeight > 0) {
            EXPECT_LE(drawn.y, c.frameHeight) << c.utf8;
        }
        if (size < nominal) {
            // The largest that fits: one pixel more would overflow.
            const Point2 bigger = MeasureAt(text, c.utf8, c.lang, size + 1, c.wrap);
            EXPECT_TRUE((c.frameWidth > 0 && bigger.x > c.frameWidth) ||
                        (c.frameHeight > 0 && bigger.y > c.frameHeight))
                << c.utf8 << " could be drawn at " << size + 1;
        }
    }
    EXPECT_EQ(FitLabelPixelSize(text, "Rekord", "de", nominal, 0, 400, 0, {}, 0.3f), nominal);
    EXPECT_LT(FitLabelPixelSize(text, cases[1].utf8, "de", nominal, 0, 300, 46, {}, 0.3f), nominal);
}

TEST(LabelFit, GivenAFrameNoSizeCanFit_WhenFitted_ThenTheFloorIsKept) {
    TextRenderer text;
    if (!text.LanguageFace("en").IsValid())
        GTEST_SKIP() << "no font installed";
    EXPECT_EQ(FitLabelPixelSize(text, "A long caption in a tiny frame", "en", 40, 0, 10, 0, {}, 0.5f), 20);
    // No frame, or no text: nothing to fit.
    EXPECT_EQ(FitLabelPixelSize(text, "A long caption", "en", 40, 0, 0, 0, {}, 0.5f), 40);
    EXPECT_EQ(FitLabelPixelSize(text, "", "en", 40, 0, 10, 10, {}, 0.5f), 40);
}

} // namespace
} // namespace nibbora

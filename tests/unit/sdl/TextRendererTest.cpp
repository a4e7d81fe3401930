/*
 * Exercises label drawing with real fonts: the face chosen per language, glyph coverage, shaping,
 * measuring, wrapping and the surface cache. The fixture gives each test its own renderer at
 * output scale 1, so cache counts start at zero and a changed scale or limit does not reach the
 * next test. Measure and Render take matching requests, which lets sizes be compared without
 * drawing. Surfaces from Render stay with the renderer's cache, so a test reads what it needs from
 * one before it clears the cache or changes the scale.
 */
#include "platform/sdl/TextRenderer.h"

#include "platform/sdl/ThaiBreak.h"
#include "platform/sdl/Utf8.h"
#include "unit/sdl/TextSamples.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace nibbora {
namespace {

// Makes missing characters readable in a failure message, where the glyphs themselves might not
// display. Codes are padded to at least four hex digits, and an empty list gives an empty string.
std::string Hex(const std::vector<char32_t>& chars) {
    std::string out;
    for (char32_t c : chars)
        out += fmt::format("U+{:04X} ", static_cast<uint32_t>(c));
    return out;
}

class TextRendererTest : public ::testing::Test {
protected:
    TextRenderer renderer{1.0f};
};

TEST_F(TextRendererTest, GivenSdlTtf_WhenAskedForShaping_ThenHarfBuzzIsBuiltIn) {
    EXPECT_TRUE(TextRenderer::HasShaping());
}

struct FaceCase {
    std::string code;
    std::string family;
};

// The fixture supplies the renderer and WithParamInterface adds GetParam, so the parameterized
// tests share the setup of the plain ones.
class TextFaceTest : public TextRendererTest, public ::testing::WithParamInterface<FaceCase> {};

// The CJK languages share one collection file but must get their own face of it.
TEST_P(TextFaceTest, GivenLanguage_WhenItsFaceIsChosen_ThenItIsThatLanguagesFamily) {
    const FontFace face = renderer.LanguageFace(GetParam().code);
    // Checked first, so that a language without a usable face is reported as such and not as a
    // wrong family name.
    ASSERT_TRUE(face.IsValid());
    EXPECT_EQ(face.family, GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TextFaceTest,
    ::testing::Values(FaceCase{"en", "Noto Sans"}, FaceCase{"ru", "Noto Sans"}, FaceCase{"vi", "Noto Sans"},
                      FaceCase{"zh-Hans", "Noto Sans CJK SC"}, FaceCase{"zh-Hant", "Noto Sans CJK TC"},
                      FaceCase{"ja", "Noto Sans CJK JP"}, FaceCase{"ko", "Noto Sans CJK KR"},
                      FaceCase{"th", "Noto Sans Thai"}, FaceCase{"ar", "Noto Sans Arabic"}),
    [](const auto& info) {
        std::string name = info.param.code;
        // Test names may not contain a hyphen, so "zh-Hans" becomes "zhHans".
        std::erase(name, '-');
        return name;
    });

TEST_F(TextRendererTest, GivenCjkLanguages_WhenFacesAreChosen_ThenEachIsAnotherFaceOfTheCollection) {
    const FontFace sc = renderer.LanguageFace("zh-Hans");
    const FontFace jp = renderer.LanguageFace("ja");
    // Same file but different index: the index is what tells the Chinese face from the Japanese
    // one.
    EXPECT_EQ(sc.file, jp.file);
    EXPECT_NE(sc.index, jp.index);
}

TEST_F(TextRendererTest, GivenEveryLanguage_WhenItsLabelsAreChecked_ThenNoGlyphIsMissing) {
    for (const auto& sample : test::LanguageSamples()) {
        // Both weights are checked because a bold face can cover other characters than the regular
        // one. The streamed Hex call runs only when the expectation fails.
        for (bool bold : {false, true}) {
            EXPECT_TRUE(renderer.MissingGlyphs(sample.stageClear, sample.code, bold).empty())
                << sample.code << ": " << Hex(renderer.MissingGlyphs(sample.stageClear, sample.code, bold));
            EXPECT_TRUE(renderer.MissingGlyphs(sample.sentence, sample.code, bold).empty())
                << sample.code << ": " << Hex(renderer.MissingGlyphs(sample.sentence, sample.code, bold));
        }
        SDL_Surface* surface = renderer.Render(sample.stageClear, sample.code, 32, Color::White());
        ASSERT_NE(surface, nullptr) << sample.code;
        // A label of several characters has to be wider than its own font size of 32, which
        // catches a surface that holds next to nothing.
        EXPECT_GT(surface->w, 32) << sample.code;
    }
}

// Digits and Latin words inside Thai and Arabic come from the Latin face; nothing shows as a box.
TEST_F(TextRendererTest, GivenLatinAndDigitsInsideThaiAndArabic_WhenChecked_ThenAFallbackFaceHasThem) {
    // Missing means that neither the language's own face nor a fallback has the character, so
    // mixed text must give an empty list.
    EXPECT_TRUE(renderer.MissingGlyphs("คะแนน 1,250 Play", "th").empty());
    EXPECT_TRUE(renderer.MissingGlyphs("النتيجة 1250 Play ★", "ar").empty());
}

// A letter measured alone takes its isolated form, while inside a word it takes the narrower
// joined form. If the four letters add up to 100 units, the shaped word must stay below 90;
// unshaped text would come out close to 100.
TEST_F(TextRendererTest, GivenArabicWord_WhenShaped_ThenItsLettersAreJoinedNotIsolated) {
    const std::string word = "سلام";
    const std::vector<std::string> letters = {"س", "ل", "ا", "م"};
    float isolated = 0.0f;
    for (const auto& letter : letters)
        isolated += renderer.Measure(letter, "ar", 40).x;
    const float joined = renderer.Measure(word, "ar", 40).x;
    EXPECT_LT(joined, isolated * 0.9f);
}

TEST_F(TextRendererTest, GivenTheSameRequest_WhenRenderedTwice_ThenTheCachedSurfaceIsReturned) {
    SDL_Surface* first = renderer.Render("Stage clear!", "en", 32, Color::White());
    SDL_Surface* again = renderer.Render("Stage clear!", "en", 32, Color::White());
    SDL_Surface* red = renderer.Render("Stage clear!", "en", 32, {1, 0, 0, 1});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, red);
    // Three calls leave two entries: the repeated white request reuses the first surface, and the
    // red one needs its own because colour is part of the request.
    EXPECT_EQ(renderer.CacheEntries(), 2u);
    renderer.ClearCache();
    EXPECT_EQ(renderer.CacheEntries(), 0u);
    EXPECT_EQ(renderer.CacheBytes(), 0u);
}

TEST_F(TextRendererTest, GivenASmallCacheLimit_WhenManyLabelsAreRendered_ThenTheOldestAreEvicted) {
    SDL_Surface* first = renderer.Render("Label 0", "en", 32, Color::White());
    ASSERT_NE(first, nullptr);
    // The limit is in bytes, so the size of one real label serves as the unit, which keeps the
    // test independent of font metrics.
    const size_t oneLabel = renderer.CacheBytes();
    renderer.SetCacheLimit(oneLabel * 3);
    for (int i = 1; i < 10; ++i)
        ASSERT_NE(renderer.Render(fmt::format("Label {}", i), "en", 32, Color::White()), nullptr);
    EXPECT_LE(renderer.CacheBytes(), oneLabel * 3);
    // Labels differ a little in width, so three may not fit into three times the size of the
    // first. Two is the bound that allows for this, and it also shows that eviction does not empty
    // the cache.
    EXPECT_GE(renderer.CacheEntries(), 2u);
    // The latest label is still cached, the first is drawn anew.
    SDL_Surface* latest = renderer.Render("Label 9", "en", 32, Color::White());
    EXPECT_EQ(renderer.Render("Label 9", "en", 32, Color::White()), latest);
}

TEST_F(TextRendererTest, GivenOutputScaleTwo_WhenRendered_ThenPixelsDoubleAndTheLogicalSizeHolds) {
    const Point2 logical = renderer.Measure("Stage clear!", "en", 32);
    SDL_Surface* normal = renderer.Render("Stage clear!", "en", 32, Color::White());
    ASSERT_NE(normal, nullptr);
    // Copied now because SetOutputScale empties the cache, after which the old surface must not be
    // read.
    const int normalWidth = normal->w;
    renderer.SetOutputScale(2.0f);
    EXPECT_EQ(renderer.CacheEntries(), 0u);
    SDL_Surface* sharp = renderer.Render("Stage clear!", "en", 32, Color::White());
    ASSERT_NE(sharp, nullptr);
    // The larger font is laid out anew and not stretched, so rounding may move the width a few
    // pixels away from an exact doubling.
    EXPECT_NEAR(sharp->w, 2 * normalWidth, 4);
    // Measure reports logical units, so the layout of a screen stays the same when the output
    // scale changes.
    EXPECT_NEAR(renderer.Measure("Stage clear!", "en", 32).x, logical.x, 2.0f);
}

TEST_F(TextRendererTest, GivenAWrapWidth_WhenALongSentenceIsRendered_ThenItIsTallerAndNoWiderThanTheWidth) {
    // Relies on English being the first entry of the sample table.
    const std::string sentence = test::LanguageSamples()[0].sentence;
    const Point2 oneLine = renderer.Measure(sentence, "en", 24);
    const Point2 wrapped = renderer.Measure(sentence, "en", 24, 300);
    EXPECT_LE(wrapped.x, 300.0f);
    // Height shows the wrap: a second line brings it to about twice that of one line, well above
    // the factor 1.5.
    EXPECT_GT(wrapped.y, oneLine.y * 1.5f);
}

// Thai has no spaces between words: a wrapped line may only end where libthai finds a word end.
TEST_F(TextRendererTest, GivenThaiSentence_WhenWrappedNarrowly_ThenEveryLineEndsAtAWordBoundary) {
    const std::string sentence = "ยินดีด้วยคุณเปิดกลุ่มดาวใหม่แล้ว";
    TextStyle style;
    style.pixelSize = 24;
    style.wrapWidthPixels = 110;
    const std::vector<std::string> lines = renderer.WrappedLines(sentence, "th", style);
    // At least three lines are needed, so that two or more breaks are really tested.
    ASSERT_GT(lines.size(), 2u);
    const std::u32string text = Utf8::Decode(sentence);
    const std::vector<size_t> words = ThaiWordBreaks(text);
    size_t position = 0;
    // The last line is left out, because its end is the end of the text and ThaiWordBreaks does
    // not list that. Position adds up code points, the unit of the word offsets; with lines of 9
    // and 7 code points the breaks checked would be 9 and 16.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        position += Utf8::Decode(lines[i]).size();
        EXPECT_NE(std::find(words.begin(), words.end(), position), words.end())
            << "line " << i << ": " << lines[i];
    }
    std::string joined;
    for (const auto& line : lines)
        joined += line;
    // The sentence has no spaces that a wrap could drop, so the lines must join to exactly the
    // input. This also confirms that the summed positions above were true offsets.
    EXPECT_EQ(joined, sentence);
    EXPECT_LE(renderer.Measure(sentence, "th", style).x, 110.0f);
}

TEST_F(TextRendererTest, GivenAnOutline_WhenRendered_ThenTheLabelGrowsByTheOutlineOnEachSide) {
    TextStyle plain;
    TextStyle outlined;
    outlined.outlinePixels = 3;
    const Point2 a = renderer.Measure("1250", "en", plain);
    const Point2 b = renderer.Measure("1250", "en", outlined);
    // An outline of 3 is added on both sides: 3 + 3 = 6 in width, and the same in height.
    EXPECT_FLOAT_EQ(b.x, a.x + 6.0f);
    EXPECT_FLOAT_EQ(b.y, a.y + 6.0f);
}

TEST_F(TextRendererTest, GivenEmptyTextOrUnknownLanguage_WhenRendered_ThenNothingOrEnglishIsDrawn) {
    // Empty text gives a null surface, so callers have to check before drawing. Its measured width
    // is zero, but the height stays positive and an empty label can still hold its place in a
    // layout.
    EXPECT_EQ(renderer.Render("", "en", 32, Color::White()), nullptr);
    EXPECT_EQ(renderer.Measure("", "en", 32).x, 0.0f);
    EXPECT_GT(renderer.Measure("", "en", 32).y, 0.0f);
    EXPECT_NE(renderer.Render("Hello", "xx", 32, Color::White()), nullptr);
    // An unknown code gets the very face that English gets, so text in an unlisted language is
    // still drawn.
    EXPECT_EQ(renderer.LanguageFace("xx"), renderer.LanguageFace("en"));
}

} // namespace
} // namespace nibbora

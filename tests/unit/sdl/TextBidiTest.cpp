/*
 * Checks how a paragraph is put into display order, both as reordered text and as runs. The
 * paragraph is built once from the logical text, then VisualText and VisualRuns are asked for a
 * half-open range of it, such as one wrapped line. Runs come back in screen order from left to
 * right, while their start and end still index the logical text.
 */
#include "platform/sdl/BidiText.h"
#include "platform/sdl/Utf8.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

std::u32string U(const std::string& utf8) {
    return Utf8::Decode(utf8);
}

TEST(TextBidi, GivenArabicWord_WhenOrderedForDisplay_ThenTheFirstLetterIsRightmost) {
    const BidiParagraph paragraph(U("مرحبا"), true);
    const std::u32string visual = paragraph.VisualText(0, paragraph.Text().size());
    ASSERT_EQ(visual.size(), 5u);
    EXPECT_EQ(visual.back(), U'م');
    EXPECT_EQ(visual.front(), U'ا');
    EXPECT_EQ(paragraph.VisualRuns(0, 5), (std::vector<BidiRun>{{0, 5, true}}));
}

// Numbers and Latin words keep their own left-to-right order inside the right-to-left line.
TEST(TextBidi, GivenArabicWithDigitsAndLatin_WhenOrdered_ThenTheyStayLeftToRightInVisualOrder) {
    const std::u32string text = U("المرحلة 12 Play");
    const BidiParagraph paragraph(text, true);
    const std::u32string visual = paragraph.VisualText(0, text.size());
    EXPECT_EQ(visual.substr(0, 7), U("Play 12"));
    EXPECT_EQ(visual.back(), U'ا');
    const std::vector<BidiRun> runs = paragraph.VisualRuns(0, text.size());
    // Logically the Arabic word is 0 to 7, the digits 8 to 10 and Play 11 to 15, so the first run
    // on screen is the last one in the text. Spaces may form runs of their own, hence a minimum
    // and not an exact count.
    ASSERT_GE(runs.size(), 3u);
    EXPECT_FALSE(runs.front().rightToLeft);
    EXPECT_EQ(text.substr(runs.front().start, runs.front().end - runs.front().start), U("Play"));
    EXPECT_TRUE(runs.back().rightToLeft);
    EXPECT_EQ(runs.back().start, 0u);
}

TEST(TextBidi, GivenTwoWrappedLines_WhenEachIsOrdered_ThenEachLineIsReversedOnItsOwn) {
    const std::u32string text = U("سلام عليكم");
    const BidiParagraph paragraph(text, true);
    // The space at index 4 belongs to neither range, as after a wrap.
    EXPECT_EQ(paragraph.VisualText(0, 4), U("مالس"));
    EXPECT_EQ(paragraph.VisualText(5, text.size()), U("مكيلع"));
}

TEST(TextBidi, GivenLatinText_WhenOrdered_ThenItIsOneLeftToRightRun) {
    const BidiParagraph paragraph(U("Stage clear!"), false);
    EXPECT_FALSE(paragraph.HasRightToLeft());
    EXPECT_EQ(paragraph.VisualRuns(0, 12), (std::vector<BidiRun>{{0, 12, false}}));
}

} // namespace
} // namespace nibbora

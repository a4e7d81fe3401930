/*
 * Checks where lines of text may end, for scripts with spaces, without spaces and with combining
 * marks. Wrap stands in for a font: it decodes the text, passes WrapParagraph a measure that
 * counts characters, and encodes the returned ranges back to UTF-8. Expected lines can therefore
 * be worked out by counting letters. Thai word breaks are also tested directly, because the
 * wrapping of Thai has to agree with them.
 */
#include "platform/sdl/LineBreaker.h"
#include "platform/sdl/ThaiBreak.h"
#include "platform/sdl/Utf8.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

std::u32string U(const std::string& utf8) {
    return Utf8::Decode(utf8);
}

// Every character one unit wide, marks none: the wrapping rules without a font.
std::vector<std::string> Wrap(const std::string& utf8, int width) {
    const std::u32string text = U(utf8);
    // Measures the half-open range from s to e, in code points of the decoded text.
    const auto measure = [&](size_t s, size_t e) {
        int w = 0;
        for (size_t i = s; i < e; ++i)
            w += IsCombiningMark(text[i]) ? 0 : 1;
        return w;
    };
    std::vector<std::string> lines;
    for (const TextLine& line : WrapParagraph(text, width, measure))
        lines.push_back(Utf8::Encode(std::u32string_view(text).substr(line.start, line.end - line.start)));
    return lines;
}

// Offsets count code points, tone marks included. Each of the three words has four, so the breaks
// are at 4 and 8, and the end of the text at 12 is not listed.
TEST(TextLineBreak, GivenThaiPhrase_WhenBrokenIntoWords_ThenTheBreaksAreAtWordEnds) {
    // ผ่าน | ด่าน | แล้ว ("passed the stage")
    EXPECT_EQ(ThaiWordBreaks(U("ผ่านด่านแล้ว")), (std::vector<size_t>{4, 8}));
    EXPECT_TRUE(ThaiWordBreaks(U("Stage clear")).empty());
}

TEST(TextLineBreak, GivenThaiWithoutSpaces_WhenWrapped_ThenLinesEndOnWordBoundaries) {
    // Each word is three units wide (tone marks take none).
    EXPECT_EQ(Wrap("ผ่านด่านแล้ว", 5), (std::vector<std::string>{"ผ่าน", "ด่าน", "แล้ว"}));
    // Two words need 3 + 3 = 6 units, so they share a line here but not at width 5.
    EXPECT_EQ(Wrap("ผ่านด่านแล้ว", 6), (std::vector<std::string>{"ผ่านด่าน", "แล้ว"}));
}

struct WrapCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    std::string text;
    int width;
    std::vector<std::string> lines;
};

class TextWrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(TextWrapTest, GivenText_WhenWrapped_ThenTheLinesFollowTheScriptsRules) {
    EXPECT_EQ(Wrap(GetParam().text, GetParam().width), GetParam().lines);
}

// "Niveau réussi" fills 13 units exactly, but the mark would then start the next line, so the
// whole "réussi !" moves down. In the Japanese case eight characters would fit and leave the full
// stop alone; one character goes down with it, giving 7 + 2. A width of 0 turns wrapping off.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextWrapTest,
    ::testing::Values(
        WrapCase{"LatinAtSpaces", "Stage clear now", 11, {"Stage clear", "now"}},
        WrapCase{"NoWrapWidth", "Stage clear now", 0, {"Stage clear now"}},
        WrapCase{"LongWordBrokenByLetters", "Congratulations", 6, {"Congra", "tulati", "ons"}},
        WrapCase{"FrenchKeepsSpaceBeforeBang", "Niveau réussi !", 13, {"Niveau", "réussi !"}},
        WrapCase{"ChineseBetweenCharacters", "恭喜你开启了新的星座", 4, {"恭喜你开", "启了新的", "星座"}},
        WrapCase{"JapaneseNoLineStartsWithFullStop", "星座が開きました。", 8, {"星座が開きまし", "た。"}},
        WrapCase{"KoreanAtSpaces", "새로운 별자리가 열렸습니다", 9, {"새로운 별자리가", "열렸습니다"}},
        WrapCase{"VietnameseMarksStayWithTheirLetter", "mừng", 2, {"mừ", "ng"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace nibbora

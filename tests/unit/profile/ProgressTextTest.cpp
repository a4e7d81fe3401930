/*
 * Checks the text form of a saved game in both directions. The text is a header followed by pieces
 * set apart by '?', each a key and a value joined by '!'. Format writes the stage records first
 * and then the special values such as gold and item counts; Parse splits them again, or yields
 * nothing when a piece is unreadable. The accepted and refused suites mark the border between
 * sloppy but readable text and text that is rejected whole.
 */
#include "profile/ProgressText.h"

#include "unit/platform/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nibbora {
namespace {

using Entries = std::vector<StageRecords::Entry>;

// The records run up to 102!2 and the specials start at 9981. Formatting, parsing and the byte
// conversion all use this one text, so a change of format shows in each.
constexpr const char* workedExample =
    "GPv3?9901!1500?9902!0?9903!0?9904!0?9905!0?101!3?102!2?9981!1200?9982!1?9983!0"
    "?9984!2?9985!0?9989!2?9990!7?9991!1";

TEST(ProgressTextTest, GivenRecordsAndSpecials_WhenFormatted_ThenWritesTheEntriesInOrderAfterTheHeader) {
    StageRecords records;
    // The keys are deliberately not in numeric order: 9901 comes before 101, and the text must
    // keep the order of insertion.
    for (const auto& [key, value] :
         Entries{{9901, 1500}, {9902, 0}, {9903, 0}, {9904, 0}, {9905, 0}, {101, 3}, {102, 2}})
        records.Set(key, value);
    ProgressSpecials specials;
    specials.gold = 1200;
    // The four counts become 9982!1, 9983!0, 9984!2 and 9985!0, so zeros are written out too.
    specials.itemCounts = {1, 0, 2, 0};
    specials.dailyRewardNum = 2;
    specials.starReward = 7;
    specials.starRewardNum = 1;

    EXPECT_EQ(ProgressText::Format(records, specials), workedExample);
}

TEST(ProgressTextTest, GivenTheWrittenText_WhenParsed_ThenRecordsKeepTheirOrderAndSpecialsAreSeparate) {
    const auto parsed = ProgressText::Parse(workedExample);

    ASSERT_TRUE(parsed.has_value());
    // Comparing the whole list also proves that no special key has slipped in among the records.
    EXPECT_EQ(parsed->records.Entries(),
              (Entries{{9901, 1500}, {9902, 0}, {9903, 0}, {9904, 0}, {9905, 0}, {101, 3}, {102, 2}}));
    EXPECT_EQ(parsed->gold, 1200);
    EXPECT_EQ(parsed->itemCounts[0], 1);
    EXPECT_EQ(parsed->itemCounts[1], 0);
    EXPECT_EQ(parsed->itemCounts[2], 2);
    EXPECT_EQ(parsed->itemCounts[3], 0);
    EXPECT_EQ(parsed->dailyRewardNum, 2);
    EXPECT_EQ(parsed->starReward, 7);
    EXPECT_EQ(parsed->starRewardNum, 1);
}

struct AcceptedCase {
    const char* text;
    Entries records;
    // Empty when the text has no gold entry, which is not the same as an entry holding 0.
    std::optional<int32_t> gold;
};

class ProgressTextAcceptedTest : public testing::TestWithParam<AcceptedCase> {};

TEST_P(ProgressTextAcceptedTest, GivenAReadableText_WhenParsed_ThenYieldsItsRecords) {
    const auto parsed = ProgressText::Parse(GetParam().text);

    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->records.Entries(), GetParam().records);
    EXPECT_EQ(parsed->gold, GetParam().gold);
}

// In the last case the key 09981 differs as text from 9981, so it does not set the gold. It is
// then read as a number and ends up as the ordinary record 9981.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgressTextAcceptedTest,
    testing::Values(AcceptedCase{"GPv3", {}, std::nullopt},                                // header alone
                    AcceptedCase{"GPv3?101!3?101!1", {{101, 1}}, std::nullopt},            // last value wins
                    AcceptedCase{"GPv3?101!3??102!2", {{101, 3}, {102, 2}}, std::nullopt}, // empty piece
                    AcceptedCase{"GPv3?9986!5", {{9986, 5}}, std::nullopt},   // not a special key
                    AcceptedCase{"GPv3?9981!0", {}, 0},                       // gold may be 0
                    AcceptedCase{"GPv3?101?102!2", {{102, 2}}, std::nullopt}, // piece without '!'
                    AcceptedCase{"GPv3?101!3!9", {{101, 3}}, std::nullopt},   // extra parts ignored
                    AcceptedCase{
                        "GPv3-old?101!2", {{101, 2}}, std::nullopt},        // first piece only begins with it
                    AcceptedCase{"GPv3?101!-4?9981!-20", {{101, -4}}, -20}, // negative numbers
                    AcceptedCase{"GPv3?09981!5", {{9981, 5}}, std::nullopt})); // special keys match as text

class ProgressTextRefusedTest : public testing::TestWithParam<const char*> {};

TEST_P(ProgressTextRefusedTest, GivenAnUnreadableText_WhenParsed_ThenLogsTheTextAndYieldsNothing) {
    // Must exist before Parse runs, or the message would be missed.
    test::LogCapture log;

    const auto parsed = ProgressText::Parse(GetParam());

    // One bad piece refuses the whole text, so a damaged save is not taken over in part.
    EXPECT_FALSE(parsed.has_value());
    EXPECT_NE(log.Text().find(std::string("Failed to parse game progress from: ") + GetParam()),
              std::string::npos)
        << log.Text();
}

// 4294967397 is 2^32 + 101: cut down to 32 bits it would pass for the valid key 101. 2147483648 is
// one more than the largest 32-bit value.
INSTANTIATE_TEST_SUITE_P(Cases, ProgressTextRefusedTest,
                         testing::Values("",                           // a saved game never written
                                         "GPv2?101!3", "gpv3?101!3",   // another header
                                         "XGPv3?9981!99999",           // specials behind a bad header
                                         "GPv3?abc!1", "GPv3?!3",      // key not a number
                                         "GPv3?101!x", "GPv3?101!",    // value not a number
                                         "GPv3?101!+3", "GPv3?101! 3", // signs and spaces are not decimal
                                         "GPv3?101!2147483648",        // beyond 32 bits
                                         "GPv3?4294967397!1",          // key beyond 32 bits
                                         "GPv3?9981!12ab"));           // a special value too

TEST(ProgressTextTest, GivenControlCharactersInARefusedText_WhenLogged_ThenTheyAreEscaped) {
    test::LogCapture log;

    // A raw line break would split the message and let the rest pass for a log line of its own. It
    // has to appear as the four characters \x0a instead.
    EXPECT_FALSE(ProgressText::Parse("bad\nforged line").has_value());

    EXPECT_NE(log.Text().find("Failed to parse game progress from: bad\\x0aforged line"), std::string::npos)
        << log.Text();
}

TEST(ProgressTextTest, GivenAText_WhenTurnedToBytesAndBack_ThenItIsUnchanged) {
    const std::vector<uint8_t> bytes = ProgressText::ToBytes(workedExample);

    // Equal sizes show that no terminating zero is added, which is why FromBytes takes the length
    // as well.
    ASSERT_EQ(bytes.size(), std::string(workedExample).size());
    EXPECT_EQ(bytes.front(), 'G');
    EXPECT_EQ(ProgressText::FromBytes(bytes.data(), bytes.size()), workedExample);
}

} // namespace
} // namespace nibbora

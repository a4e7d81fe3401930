/*
 * Loads small record texts into a StageTable and reads them back through lookups by stage, step
 * and mission step. The tests cover how fields become limits and goal sets, how records sharing a
 * key become mission steps, what a lookup gives when nothing matches, and which records are
 * refused. Load returns one line for each malformed record it skips; a record dropped because its
 * key is full or built in leaves no line. Ten rank records under stages 98 and 99 are there after
 * a load whatever the text holds.
 */
#include "definitions/StageTable.h"

#include "unit/definitions/StageRecordText.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

using test::StageRecord;
using test::StageTableText;

// [SECTION] Limits

TEST(StageTableTest, GivenMoveAndTimeRecords_WhenLoaded_ThenLimitsCarryTheirAllowanceAndRankRecordsNone) {
    StageTable table;
    ASSERT_TRUE(table
                    .Load(StageTableText({StageRecord(1, 1, {{3, "M"}, {4, "29"}}),
                                          StageRecord(1, 2, {{3, "T"}, {4, "60"}}),
                                          StageRecord(1, 3, {{3, "X"}, {4, "60"}})}))
                    .empty());

    EXPECT_EQ(table.GetLimitType(1, 1, 0), LimitType::Turn);
    // The table adds an allowance to the limit in the text: 5 for a move limit, so 29 becomes 34,
    // and 10 for a time limit, so 60 becomes 70.
    EXPECT_EQ(table.GetLimitValue(1, 1, 0), 34);
    EXPECT_EQ(table.GetLimitType(1, 2, 0), LimitType::Time);
    EXPECT_EQ(table.GetLimitValue(1, 2, 0), 70);
    // Any letter but M reads as a time limit.
    EXPECT_EQ(table.GetLimitType(1, 3, 0), LimitType::Time);
    EXPECT_EQ(table.GetLimitValue(1, 3, 0), 70);
    EXPECT_EQ(table.GetLimitType(98, 1, 0), LimitType::Turn);
    // Stage 98 is not in the text above. Its records are built in, and their 25 and 60 are
    // returned as they stand, without the allowance.
    EXPECT_EQ(table.GetLimitValue(98, 1, 0), 25);
    EXPECT_EQ(table.GetLimitType(98, 2, 0), LimitType::Time);
    EXPECT_EQ(table.GetLimitValue(98, 2, 0), 60);
}

// [SECTION] Goal set

struct GoalCase {
    // The fields map lists just what differs from the defaults of StageRecord, keyed by field
    // number from 1. The goals member is the complete expected set, so a surplus kind fails too.
    const char* name;
    std::map<int, std::string> fields;
    GoalTypeSet goals;
};

class StageTableGoalTest : public testing::TestWithParam<GoalCase> {};

TEST_P(StageTableGoalTest, GivenGoalFields_WhenTheRecordIsRead_ThenTheGoalSetHasTheirKinds) {
    StageTable table;
    ASSERT_TRUE(table.Load(StageRecord(3, 2, GetParam().fields)).empty());
    // The set is handed out by pointer, and null means that the key has no record. A record
    // without goals gives a valid pointer to an empty set, which is what the NoGoalField case
    // relies on.
    const GoalTypeSet* goals = table.GetGoalType(3, 2, 0);
    ASSERT_NE(goals, nullptr);
    EXPECT_EQ(*goals, GetParam().goals);
}

// The field with the target makes the goal, not the one with the setup: rocks need field 21,
// covers field 32 and over links field 50, while 18, 24 and 49 alone add nothing. A boss counts
// through either pair, 37 and 38 or 39 and 40. Bomb field 15 is judged by its text, so "00" makes
// a goal although its number is 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, StageTableGoalTest,
    testing::Values(GoalCase{"NoGoalField", {}, {}},
                    GoalCase{"BallsOfOneColour", {{14, "12"}}, {GoalType::Star}},
                    GoalCase{"LargeBomb", {{15, "0"}, {16, "0"}, {17, "1"}}, {GoalType::Special}},
                    GoalCase{"BombTextOtherThanZero", {{15, "00"}}, {GoalType::Special}},
                    GoalCase{"RocksAtStartOnly", {{18, "3"}}, {}},
                    GoalCase{"RocksToBreak", {{18, "3"}, {21, "3"}}, {GoalType::Rock}},
                    GoalCase{"CoversAtStartOnly", {{24, "1"}}, {}},
                    GoalCase{"CoversToClear", {{24, "2"}, {32, "2"}}, {GoalType::Jelly}},
                    GoalCase{"Drops", {{33, "2"}, {34, "1"}, {35, "B"}}, {GoalType::Drop}},
                    GoalCase{"Score", {{36, "750"}}, {GoalType::Score}},
                    GoalCase{"UnshieldedBoss", {{37, "1"}, {38, "20"}}, {GoalType::Boss}},
                    GoalCase{"ShieldedBoss", {{39, "A"}, {40, "18"}}, {GoalType::Boss}},
                    GoalCase{"UfoColoursWithoutHitPoints", {{43, "1"}}, {}},
                    GoalCase{"UfoHitPoints", {{43, "1"}, {47, "7"}, {48, "1"}}, {GoalType::UFO}},
                    GoalCase{"OverLineOnly", {{49, "6"}}, {}},
                    GoalCase{"OverLinks", {{49, "6"}, {50, "2"}}, {GoalType::Over}},
                    GoalCase{"ClearAll", {{55, "1"}}, {GoalType::ClearAllStar}},
                    GoalCase{"Combo", {{3, "T"}, {56, "8"}}, {GoalType::Combo}},
                    GoalCase{"SeveralKinds",
                             {{10, "5"}, {36, "500"}, {50, "1"}, {49, "5"}},
                             {GoalType::Star, GoalType::Score, GoalType::Over}}),
    [](const testing::TestParamInfo<GoalCase>& info) { return std::string(info.param.name); });

// [SECTION] Fields and lookups

TEST(StageTableTest, GivenARecordWithEveryField_WhenLookedUp_ThenEachLookupReturnsItsField) {
    // Fields 5 to 57 each hold their own number, so a lookup that reads the wrong field returns a
    // value that tells which one it read. Fields 35 and 39 are the exceptions, because they hold
    // letters.
    std::map<int, std::string> fields;
    for (int number = 5; number <= 57; ++number)
        fields[number] = std::to_string(number);
    fields[35] = "C";
    fields[39] = "B";
    StageTable table;
    ASSERT_TRUE(table.Load(StageRecord(7, 3, fields)).empty());

    EXPECT_EQ(table.GetStarPerList(7, 3, 0), (ColourList{5, 6, 7, 8, 9}));
    EXPECT_EQ(table.GetStarGoalList(7, 3, 0), (ColourList{10, 11, 12, 13, 14}));
    EXPECT_EQ(table.GetSpecialGoalList(7, 3, 0), (BombList{15, 16, 17}));
    EXPECT_EQ(table.GetRockCountList(7, 3, 0), (RockList{18, 19, 20}));
    EXPECT_EQ(table.GetRockGoalCount(7, 3, 0), 21);
    EXPECT_EQ(table.GetJellyStarList(7, 3, 0), (JellyList{22, 23, 24, 25, 26, 27, 28, 29, 30, 31}));
    EXPECT_EQ(table.GetJellyGoalCount(7, 3, 0), 32);
    EXPECT_EQ(table.GetDropGoalCount(7, 3, 0), 33);
    EXPECT_EQ(table.GetDropStartCount(7, 3, 0), 34);
    EXPECT_EQ(table.GetDropType(7, 3, 0), u'C');
    EXPECT_EQ(table.GetGoalScore(7, 3, 0), 36);
    // Field 37 decides the count when it is not 0, even though the shield fields 39 and 40 are
    // filled as well.
    EXPECT_EQ(table.GetBossCount(7, 3, 0), 37);
    // The hit points in field 38 and those of the shield in field 40 are added into one value, 78
    // here.
    EXPECT_EQ(table.GetBossHp(7, 3, 0), 38 + 40);
    EXPECT_EQ(table.GetBossType(7, 3, 0), u'B');
    EXPECT_EQ(table.GetWallCount(7, 3, 0), 41);
    EXPECT_EQ(table.GetUFOGoalList(7, 3, 0), (ColourList{42, 43, 44, 45, 46}));
    EXPECT_EQ(table.GetUFOHp(7, 3, 0), 47);
    EXPECT_EQ(table.GetUFOStart(7, 3, 0), 48);
    EXPECT_EQ(table.GetOverCount(7, 3, 0), 49);
    EXPECT_EQ(table.GetOverGoal(7, 3, 0), 50);
    EXPECT_EQ(table.GetClearStarList(7, 3, 0), (ColourList{51, 52, 53, 54, 55}));
    EXPECT_EQ(table.GetComboGoalCount(7, 3, 0), 56);
    const StageInfo* info = table.FindStageInfo(7, 3, 0);
    ASSERT_NE(info, nullptr);
    // stageNum holds the step part of the key, 3, and not the stage 7.
    EXPECT_EQ(info->stageNum, 3);
    EXPECT_EQ(info->scoreMax, 57);
    // The three-star scale of a map step is fixed, whatever the text's score field says.
    EXPECT_EQ(table.GetMaxScore(7, 3, 0), 500);
}

TEST(StageTableTest, GivenBossRecords_WhenTheBossCountIsAsked_ThenAShieldCountsAsOneBoss) {
    StageTable table;
    ASSERT_TRUE(table
                    .Load(StageTableText({StageRecord(5, 1, {{37, "2"}, {38, "10"}}),
                                          StageRecord(5, 2, {{39, "A"}, {40, "18"}}), StageRecord(5, 3, {})}))
                    .empty());
    EXPECT_EQ(table.GetBossCount(5, 1, 0), 2);
    // Field 37 is 0 in this record, so the one boss comes from the shield fields. Record 5_3 has
    // neither and gives 0, which differs from the -1 of a missing key.
    EXPECT_EQ(table.GetBossCount(5, 2, 0), 1);
    EXPECT_EQ(table.GetBossHp(5, 2, 0), 18);
    EXPECT_EQ(table.GetBossType(5, 2, 0), u'A');
    EXPECT_EQ(table.GetBossCount(5, 3, 0), 0);
}

TEST(StageTableTest, GivenAnArrayReturnedByALookup_WhenTheCallerChangesIt_ThenTheTableKeepsItsOwn) {
    StageTable table;
    ASSERT_TRUE(table.Load(StageRecord(2, 2, {{10, "9"}, {22, "1"}})).empty());
    // Both lookups return arrays by value. If they gave access to the stored record instead, one
    // caller's change would alter what later lookups return.
    std::optional<ColourList> goals = table.GetStarGoalList(2, 2, 0);
    std::optional<JellyList> jelly = table.GetJellyStarList(2, 2, 0);
    // Dereferencing an empty optional is undefined, so the test has to end here if either lookup
    // found nothing.
    ASSERT_TRUE(goals && jelly);
    (*goals)[0] = 0;
    (*jelly)[0] = 7;
    EXPECT_EQ(table.GetStarGoalList(2, 2, 0)->at(0), 9);
    EXPECT_EQ(table.GetJellyStarList(2, 2, 0)->at(0), 1);
}

// [SECTION] Mission steps

TEST(StageTableTest, GivenRecordsSharingAKey_WhenLoaded_ThenTheyBecomeMissionStepsInTextOrder) {
    StageTable table;
    // Three records fill the mission steps 0, 1 and 2 of key 10_4, although a record for 10_5
    // stands between the first two. The last record finds all three places taken, and Load still
    // reports nothing.
    ASSERT_TRUE(table
                    .Load(StageTableText(
                        {StageRecord(10, 4, {{49, "6"}, {50, "2"}}), StageRecord(10, 5, {{36, "900"}}),
                         StageRecord(10, 4, {{39, "A"}, {40, "18"}}), StageRecord(10, 4, {{36, "300"}}),
                         StageRecord(10, 4, {{36, "400"}})}))
                    .empty());

    // The count leaves out the first record, so three stored records give 2. A lone record gives
    // 0, and so does a key with no record at all; IsContainStageData tells those two apart.
    EXPECT_EQ(table.GetStepCount(10, 4), 2);
    EXPECT_EQ(table.GetOverGoal(10, 4, 0), 2);
    EXPECT_EQ(table.GetBossType(10, 4, 1), u'A');
    EXPECT_EQ(table.GetGoalScore(10, 4, 2), 300); // the fourth record is dropped
    EXPECT_EQ(table.GetStepCount(10, 5), 0);
    EXPECT_EQ(table.GetStepCount(10, 6), 0);
    // Mission steps other than 1 and 2 read the first record.
    EXPECT_EQ(table.GetOverGoal(10, 4, 3), 2);
    EXPECT_EQ(table.GetOverGoal(10, 4, -1), 2);
}

TEST(StageTableTest, GivenAKeyWithOneRecord_WhenALaterMissionStepIsAsked_ThenTheMissingValuesComeBack) {
    StageTable table;
    ASSERT_TRUE(table.Load(StageRecord(2, 3, {{36, "500"}})).empty());
    EXPECT_TRUE(table.IsContainStageData(2, 3, 0));
    // Mission steps 1 and 2 do not fall back to the first record when they are absent, unlike
    // numbers such as 3 or -1. They answer as a missing key does.
    EXPECT_FALSE(table.IsContainStageData(2, 3, 1));
    EXPECT_FALSE(table.IsContainStageData(2, 3, 2));
    EXPECT_EQ(table.GetLimitValue(2, 3, 1), -1);
    EXPECT_EQ(table.GetLimitType(2, 3, 1), LimitType::End);
    EXPECT_EQ(table.GetGoalScore(2, 3, 2), -1);
}

TEST(StageTableTest, GivenAMissingKey_WhenEveryLookupIsAsked_ThenEachGivesItsMissingValue) {
    StageTable loaded;
    loaded.Load(StageRecord(1, 1));
    const StageTable empty; // lookups before loading find nothing either
    // Both tables must give the same answers: one holds key 1_1 and the rank records, the other
    // has had no Load call, and 4_9 is in neither.
    for (const StageTable* table : std::initializer_list<const StageTable*>{&loaded, &empty}) {
        const int32_t stage = 4, step = 9, mission = 0;
        EXPECT_EQ(table->GetLimitType(stage, step, mission), LimitType::End);
        EXPECT_EQ(table->GetLimitValue(stage, step, mission), -1);
        // The missing value follows the return type: nullptr for the goal set, nullopt for arrays,
        // a space for letters and -1 for numbers. A stored 0 therefore stays distinct from no
        // record. GetStepCount is the exception and gives 0.
        EXPECT_EQ(table->GetGoalType(stage, step, mission), nullptr);
        EXPECT_EQ(table->GetStarPerList(stage, step, mission), std::nullopt);
        EXPECT_EQ(table->GetStarGoalList(stage, step, mission), std::nullopt);
        EXPECT_EQ(table->GetSpecialGoalList(stage, step, mission), std::nullopt);
        EXPECT_EQ(table->GetGoalScore(stage, step, mission), -1);
        EXPECT_EQ(table->GetJellyGoalCount(stage, step, mission), -1);
        EXPECT_EQ(table->GetJellyStarList(stage, step, mission), std::nullopt);
        EXPECT_EQ(table->GetMaxScore(stage, step, mission), -1);
        EXPECT_EQ(table->GetBossHp(stage, step, mission), -1);
        EXPECT_EQ(table->GetBossCount(stage, step, mission), -1);
        EXPECT_EQ(table->GetBossType(stage, step, mission), u' ');
        EXPECT_EQ(table->GetUFOGoalList(stage, step, mission), std::nullopt);
        EXPECT_EQ(table->GetUFOHp(stage, step, mission), -1);
        EXPECT_EQ(table->GetUFOStart(stage, step, mission), -1);
        EXPECT_EQ(table->GetOverGoal(stage, step, mission), -1);
        EXPECT_EQ(table->GetOverCount(stage, step, mission), -1);
        EXPECT_EQ(table->GetRockCountList(stage, step, mission), std::nullopt);
        EXPECT_EQ(table->GetRockGoalCount(stage, step, mission), -1);
        EXPECT_EQ(table->GetWallCount(stage, step, mission), -1);
        EXPECT_EQ(table->GetDropType(stage, step, mission), u' ');
        EXPECT_EQ(table->GetDropGoalCount(stage, step, mission), -1);
        EXPECT_EQ(table->GetDropStartCount(stage, step, mission), -1);
        EXPECT_EQ(table->GetComboGoalCount(stage, step, mission), -1);
        EXPECT_EQ(table->GetClearStarList(stage, step, mission), std::nullopt);
        EXPECT_EQ(table->GetStepCount(stage, step), 0);
        EXPECT_FALSE(table->IsContainStageData(stage, step, mission));
    }
}

// [SECTION] Rank records

TEST(StageTableTest, GivenAnyText_WhenLoaded_ThenTheTenRankRecordsAreThereWithEmptyGoalSets) {
    StageTable table;
    // An empty text counts as no records, not as one malformed record, so nothing is reported.
    ASSERT_TRUE(table.Load("").empty());
    for (int32_t stage : {98, 99}) {
        for (int32_t step = 1; step <= 5; ++step) {
            SCOPED_TRACE(testing::Message() << stage << "-" << step);
            // This has to come before the checks below, which dereference the results of
            // GetGoalType and FindStageInfo; both would be null for a missing record.
            ASSERT_TRUE(table.IsContainStageData(stage, step, 0));
            EXPECT_EQ(table.GetLimitType(stage, step, 0), step == 1 ? LimitType::Turn : LimitType::Time);
            EXPECT_EQ(table.GetLimitValue(stage, step, 0), step == 1 ? 25 : 60);
            // The set is empty for step 5 too, although its over goal is 1. In a text record an
            // over goal in field 50 would add GoalType::Over.
            EXPECT_TRUE(table.GetGoalType(stage, step, 0)->empty());
            EXPECT_EQ(table.GetStarPerList(stage, step, 0), (ColourList{200, 200, 200, 200, 200}));
            EXPECT_EQ(table.GetOverCount(stage, step, 0), step == 5 ? 4 : 0);
            EXPECT_EQ(table.GetOverGoal(stage, step, 0), step == 5 ? 1 : 0);
            EXPECT_EQ(table.GetDropType(stage, step, 0), u'A');
            EXPECT_EQ(table.GetBossType(stage, step, 0), u'A');
            EXPECT_EQ(table.GetStepCount(stage, step), 0);
            EXPECT_EQ(table.FindStageInfo(stage, step, 0)->scoreMax, 10000);
        }
    }
    // Two stages of five steps make ten, and the empty text adds nothing to them.
    EXPECT_EQ(table.StageInfos().size(), 10u);
}

TEST(StageTableTest, GivenATextRecordUnderARankKey_WhenLoaded_ThenTheBuiltInRecordWins) {
    StageTable table;
    // Neither record replaces the built-in one, and the second does not become a mission step. Had
    // the text won, the limit would read 95, which is 90 plus the move allowance.
    ASSERT_TRUE(table.Load(StageTableText({StageRecord(99, 1, {{4, "90"}}), StageRecord(99, 1)})).empty());
    EXPECT_EQ(table.GetLimitValue(99, 1, 0), 25);
    EXPECT_EQ(table.GetStepCount(99, 1), 0);
}

// [SECTION] Malformed records

TEST(StageTableTest, GivenMalformedRecords_WhenLoaded_ThenEachIsSkippedWithItsIndexAndTheRestLoads) {
    std::string shortRecord = StageRecord(1, 2);
    shortRecord.resize(shortRecord.rfind('?')); // 56 fields
    StageTable table;
    // The first and last records are good. The five between them fail in turn by one field too
    // few, one too many, letters after the digits in field 36, an empty field 35, and a number
    // beyond 32 bits in field 20.
    const std::vector<std::string> skipped = table.Load(StageTableText(
        {StageRecord(1, 1), shortRecord, StageRecord(1, 3) + "?0", StageRecord(1, 4, {{36, "9x"}}),
         StageRecord(1, 5, {{35, ""}}), StageRecord(1, 6, {{20, "99999999999"}}), StageRecord(1, 7)}));

    ASSERT_EQ(skipped.size(), 5u);
    // Records are numbered from 0 by their place in the text, so the first skipped one, second in
    // the text, is record 1.
    EXPECT_NE(skipped[0].find("record 1"), std::string::npos) << skipped[0];
    EXPECT_NE(skipped[0].find("56 elements"), std::string::npos) << skipped[0];
    EXPECT_NE(skipped[1].find("record 2"), std::string::npos) << skipped[1];
    EXPECT_NE(skipped[2].find("record 3"), std::string::npos) << skipped[2];
    // For a field that is not a number, the line also quotes the text that was found.
    EXPECT_NE(skipped[2].find("'9x'"), std::string::npos) << skipped[2];
    EXPECT_NE(skipped[3].find("record 4"), std::string::npos) << skipped[3];
    EXPECT_NE(skipped[4].find("record 5"), std::string::npos) << skipped[4];
    EXPECT_TRUE(table.IsContainStageData(1, 1, 0));
    EXPECT_TRUE(table.IsContainStageData(1, 7, 0));
    // One bad field refuses the whole record, so none of these steps exists even though their
    // other fields were readable.
    for (int32_t step = 2; step <= 6; ++step)
        EXPECT_FALSE(table.IsContainStageData(1, step, 0)) << step;
}

TEST(StageTableTest, GivenNumbersThatOverflowOnceCombined_WhenLoaded_ThenTheirRecordsAreSkipped) {
    StageTable table;
    // Each number fits in 32 bits until the table adds to it: 2147483647 + 5 for the moves,
    // 2147483640 + 10 for the time and 2147483647 + 1 for the boss hit points all exceed
    // 2147483647. The last record, 2147483642 + 5, lands exactly on that maximum and is kept.
    const std::vector<std::string> skipped = table.Load(StageTableText(
        {StageRecord(1, 1, {{4, "2147483647"}}), StageRecord(1, 2, {{3, "T"}, {4, "2147483640"}}),
         StageRecord(1, 3, {{38, "2147483647"}, {40, "1"}}), StageRecord(1, 4, {{4, "2147483642"}})}));

    ASSERT_EQ(skipped.size(), 3u);
    EXPECT_NE(skipped[0].find("record 0"), std::string::npos) << skipped[0];
    EXPECT_NE(skipped[2].find("record 2"), std::string::npos) << skipped[2];
    EXPECT_FALSE(table.IsContainStageData(1, 1, 0));
    EXPECT_FALSE(table.IsContainStageData(1, 3, 0));
    EXPECT_EQ(table.GetLimitValue(1, 4, 0), 2147483647);
}

TEST(StageTableTest, GivenATextWithAFinalNewline_WhenLoaded_ThenItReadsAsWithout) {
    StageTable table;
    // Field 57 is the last of the record, so the newline would stick to it and make "650\n" a
    // non-number if Load did not drop it.
    EXPECT_TRUE(table.Load(StageRecord(1, 1, {{57, "650"}}) + "\n").empty());
    EXPECT_EQ(table.FindStageInfo(1, 1, 0)->scoreMax, 650);
}

} // namespace
} // namespace nibbora

// The stage table that ships with the game: its counts, the reference records, and what the
// rest of the game assumes about particular steps (tutorials, debuts of mechanics, goals that a
// step can actually complete).

#include "definitions/DataMaster.h"
#include "definitions/StageTable.h"
#include "platform/ContentPaths.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace nibbora {
namespace {

// [SECTION] Fixture

class ShippedStageTableTest : public testing::Test {
protected:
    // Reads and parses the file once for the whole suite. The raw text is kept beside the table
    // because some tests compare the record as written, others the looked-up values. The three
    // objects are shared by all tests, so a test must not change them.
    static void SetUpTestSuite() {
        std::ifstream in(ContentPaths::Content("stages/stage_table.txt"), std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        text = new std::string(content.str());
        table = new StageTable();
        skipped = new std::vector<std::string>(table->Load(*text));
    }
    static void TearDownTestSuite() {
        delete text;
        delete table;
        delete skipped;
    }

    struct Step {
        int32_t stage;
        int32_t step;
        // Supplies the equality that the debut test needs to compare steps.
        auto operator<=>(const Step&) const = default;
    };

    // Every map step with a record, in map order (stage 24 has an extra step 11).
    static std::vector<Step> MapSteps() {
        std::vector<Step> steps;
        for (int32_t stage = 1; stage <= DataMaster::stageCount; ++stage) {
            // Stages count from 1 and the array from 0. The extra step makes 24-11 part of the
            // walk, while 24-12 must not exist.
            const int32_t count =
                DataMaster::stageStepCounts[static_cast<size_t>(stage - 1)] + (stage == 24 ? 1 : 0);
            for (int32_t step = 1; step <= count; ++step)
                steps.push_back({stage, step});
        }
        return steps;
    }

    // The step count is the index of the last mission, hence the <=: for 10-4 it is 2, which gives
    // three records. Callers dereference the results, so the step must have records.
    static std::vector<const StageInfo*> Missions(Step s) {
        std::vector<const StageInfo*> missions;
        for (int32_t mission = 0; mission <= table->GetStepCount(s.stage, s.step); ++mission)
            missions.push_back(table->FindStageInfo(s.stage, s.step, mission));
        return missions;
    }

    static bool Has(const StageInfo* info, GoalType goal) { return info->goalTypes.contains(goal); }

    // The first map step on which a record shows something.
    static std::optional<Step> FirstStep(const std::function<bool(Step, const StageInfo&)>& shows) {
        // Walks stage, step and then mission, and stops at the first match. A mechanic that shows
        // up only in a later mission of a step still counts for that step.
        for (Step s : MapSteps())
            for (const StageInfo* info : Missions(s))
                if (shows(s, *info))
                    return s;
        return std::nullopt;
    }

    // Finds a record in the raw text. Records are separated by '!', and several with the same
    // stage and step are its missions in order, so mission 1 is the second match. An empty string
    // means there is none.
    static std::string RecordText(int32_t stage, int32_t step, int32_t mission) {
        int32_t seen = 0;
        size_t start = 0;
        while (start <= text->size()) {
            size_t end = text->find('!', start);
            // The last record may have no separator behind it. Its end is then the text's end,
            // which moves start past the size and finishes the loop.
            if (end == std::string::npos)
                end = text->size();
            const std::string record = text->substr(start, end - start);
            // The '?' after the step keeps 1-1 from matching 1-10. The counter rises only on a
            // matching prefix, because the right side of && is skipped otherwise.
            if (record.rfind(fmt::format("{}?{}?", stage, step), 0) == 0 && seen++ == mission)
                return record;
            start = end + 1;
        }
        return "";
    }

    static inline std::string* text = nullptr;
    static inline StageTable* table = nullptr;
    static inline std::vector<std::string>* skipped = nullptr;
};

int32_t Sum(const ColourList& values) {
    int32_t sum = 0;
    for (int32_t v : values)
        sum += v;
    return sum;
}

// [SECTION] Counts and checks

TEST_F(ShippedStageTableTest, GivenTheShippedText_WhenLoadedAndChecked_ThenNothingIsSkippedOrReported) {
    EXPECT_TRUE(skipped->empty());
    // Messages that are not errors may appear; only those marked as errors fail the test.
    for (const StageTable::CheckMessage& message : StageTable::CheckDBData(*text))
        EXPECT_FALSE(message.isError) << message.text;
}

TEST_F(ShippedStageTableTest, GivenTheShippedTable_WhenCounted_ThenItCoversTheMapWith686Records) {
    const std::vector<Step> steps = MapSteps();
    int32_t one = 0, two = 0, three = 0;
    for (Step s : steps) {
        ASSERT_TRUE(table->IsContainStageData(s.stage, s.step, 0)) << s.stage << "-" << s.step;
        const int32_t last = table->GetStepCount(s.stage, s.step);
        // A last index of 0 means one mission, 1 means two and 2 means three; each comparison adds
        // 1 or 0 to its counter.
        one += last == 0;
        two += last == 1;
        three += last == 2;
    }
    // The three counts add up to 488 map steps, and 357 + 2 * 64 + 3 * 67 gives the 686 records
    // checked below. Adding or removing a mission changes both sums.
    EXPECT_EQ(one, 357);
    EXPECT_EQ(two, 64);
    EXPECT_EQ(three, 67);
    // The first list has one entry per map step plus the rank records; second and third missions
    // live in lists of their own.
    EXPECT_EQ(table->StageInfos().size(), steps.size() + StageTable::rankRecordCount);
    EXPECT_EQ(table->StageInfos().size() + table->StageInfosTwo().size() + table->StageInfosThree().size(),
              686u + StageTable::rankRecordCount);
    // Guards the map's edge: stage 24 ends at its extra step 11, and stage 23 has no such step.
    EXPECT_FALSE(table->IsContainStageData(24, 12, 0));
    EXPECT_FALSE(table->IsContainStageData(23, 11, 0));
}

// [SECTION] Reference records

TEST_F(ShippedStageTableTest, GivenStage1Step1And4Step6_WhenReadAsText_ThenTheyAreTheReferenceRecords) {
    const auto zeros = [](int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += "0?";
        return out;
    };
    // The whole record is compared character by character, so a changed field is noticed even
    // where no lookup below would show it.
    EXPECT_EQ(RecordText(1, 1, 0), "1?1?M?29?201?200?201?200?0?" + zeros(26) + "750?" + zeros(20) + "650");
    EXPECT_EQ(RecordText(4, 6, 0), "4?6?T?60?200?200?201?201?200?0?0?0?0?0?0?0?0?0?2?1?0?0?0?1?" + zeros(11) +
                                       "900?" + zeros(20) + "910");
    EXPECT_EQ(table->GetLimitValue(1, 1, 0), 34);
    EXPECT_EQ(*table->GetGoalType(1, 1, 0), GoalTypeSet{GoalType::Score});
    // The record's time limit of 60 is looked up as 70, just as the move limit of 29 above is
    // looked up as 34.
    EXPECT_EQ(table->GetLimitValue(4, 6, 0), 70);
    EXPECT_EQ(*table->GetGoalType(4, 6, 0), GoalTypeSet{GoalType::Score});
}

TEST_F(ShippedStageTableTest, GivenStage10Step4_WhenItsThreeMissionsAreRead_ThenTheyAreTheReferenceMissions) {
    // Index 2 is the last mission, so there are three: an over-line goal, then a boss, then a drop
    // together with a UFO.
    ASSERT_EQ(table->GetStepCount(10, 4), 2);
    EXPECT_EQ(*table->GetGoalType(10, 4, 0), GoalTypeSet{GoalType::Over});
    EXPECT_EQ(table->GetOverCount(10, 4, 0), 6);
    EXPECT_EQ(table->GetOverGoal(10, 4, 0), 2);

    EXPECT_EQ(*table->GetGoalType(10, 4, 1), GoalTypeSet{GoalType::Boss});
    EXPECT_EQ(table->GetBossType(10, 4, 1), u'A');
    EXPECT_EQ(table->GetBossHp(10, 4, 1), 18);
    EXPECT_EQ(table->GetBossCount(10, 4, 1), 1);

    EXPECT_EQ(*table->GetGoalType(10, 4, 2), (GoalTypeSet{GoalType::Drop, GoalType::UFO}));
    EXPECT_EQ(table->GetDropGoalCount(10, 4, 2), 1);
    EXPECT_EQ(table->GetDropStartCount(10, 4, 2), 1);
    EXPECT_EQ(table->GetDropType(10, 4, 2), u'C');
    EXPECT_EQ(table->GetUFOGoalList(10, 4, 2), (ColourList{0, 1, 0, 0, 0}));
    EXPECT_EQ(table->GetUFOHp(10, 4, 2), 7);
    EXPECT_EQ(table->GetUFOStart(10, 4, 2), 1);
}

// [SECTION] Tutorial steps

TEST_F(ShippedStageTableTest,
       GivenTheFullTutorialSteps_WhenRead_ThenEachHasOneMissionOfTheGoalItsLessonEndsIn) {
    // 0 is the index of the only mission: these lessons have no second one to move on to.
    for (Step s : {Step{1, 1}, Step{2, 7}, Step{3, 4}, Step{7, 1}, Step{11, 1}, Step{15, 1}, Step{15, 2}})
        EXPECT_EQ(table->GetStepCount(s.stage, s.step), 0) << s.stage << "-" << s.step;
    EXPECT_EQ(*table->GetGoalType(2, 7, 0),
              GoalTypeSet{GoalType::Special}); // the Rainbow lesson's middle bomb
    EXPECT_GT(table->GetSpecialGoalList(2, 7, 0)->at(1), 0);
    // The boss lesson's chain and nine bombs (1 + 9 + 15 + 30) take exactly the boss's hit points.
    EXPECT_EQ(*table->GetGoalType(3, 4, 0), GoalTypeSet{GoalType::Boss});
    EXPECT_EQ(table->GetBossCount(3, 4, 0), 1);
    // With 56 hit points the boss would outlast the lesson's hits, and with fewer than 55 it would
    // fall before they are all spent.
    EXPECT_EQ(table->GetBossHp(3, 4, 0), 55);
    EXPECT_EQ(table->GetBossType(3, 4, 0), u'0');
    EXPECT_EQ(*table->GetGoalType(7, 1, 0), GoalTypeSet{GoalType::UFO}); // three yellow UFOs
    EXPECT_EQ(table->GetUFOGoalList(7, 1, 0), (ColourList{3, 0, 0, 0, 0}));
    // The colour of the three UFOs must also have a share on the board.
    EXPECT_GT(table->GetStarPerList(7, 1, 0)->at(0), 0);
}

TEST_F(ShippedStageTableTest, GivenThePushLessons_WhenRead_ThenTheyAreMoveStepsTheLessonCanFillAndFinish) {
    // The push lesson fills the board itself and never runs the start sequence that places
    // bosses, drops, UFOs and walls; its extra move needs a move limit.
    for (Step s : {Step{11, 1}, Step{15, 1}, Step{15, 2}}) {
        SCOPED_TRACE(testing::Message() << s.stage << "-" << s.step);
        const StageInfo* info = table->FindStageInfo(s.stage, s.step, 0);
        // The checks below dereference the record, so a missing one has to end the test here.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->limitType, LimitType::Turn);
        EXPECT_FALSE(Has(info, GoalType::Boss) || Has(info, GoalType::Drop) || Has(info, GoalType::UFO));
        EXPECT_EQ(info->ufoWallCount, 0);
    }
    EXPECT_TRUE(Has(table->FindStageInfo(15, 1, 0), GoalType::ClearAllStar));
}

TEST_F(ShippedStageTableTest, GivenTheDropLessons_WhenRead_ThenTheirLetterMatchesTheLessonPicture) {
    // Each pair is a lesson step and the drop letter its picture shows; the debut test expects the
    // same three steps to be the first for these letters.
    const std::pair<Step, char16_t> lessons[] = {{{4, 1}, u'A'}, {{8, 1}, u'B'}, {{9, 6}, u'C'}};
    for (const auto& [s, letter] : lessons) {
        EXPECT_TRUE(Has(table->FindStageInfo(s.stage, s.step, 0), GoalType::Drop))
            << s.stage << "-" << s.step;
        EXPECT_EQ(table->GetDropType(s.stage, s.step, 0), letter) << s.stage << "-" << s.step;
    }
}

TEST_F(ShippedStageTableTest, GivenTheTimeNoticesAndComboLessons_WhenRead_ThenTheyAreTimeSteps) {
    // 4-6 and 4-7 only have to be time steps; the other three must ask for combos as well.
    for (Step s : {Step{4, 6}, Step{4, 7}, Step{5, 10}, Step{5, 11}, Step{10, 9}})
        EXPECT_EQ(table->GetLimitType(s.stage, s.step, 0), LimitType::Time) << s.stage << "-" << s.step;
    for (Step s : {Step{5, 10}, Step{5, 11}, Step{10, 9}})
        EXPECT_TRUE(Has(table->FindStageInfo(s.stage, s.step, 0), GoalType::Combo))
            << s.stage << "-" << s.step;
}

// Each mechanic first appears on the step whose lesson teaches it (or, without a lesson, where
// the design introduces it); the tutorial pictures are drawn for these steps.
TEST_F(ShippedStageTableTest, GivenEachMechanic_WhenItsFirstStepIsFound_ThenItIsTheStepThatTeachesIt) {
    using Shows = std::function<bool(Step, const StageInfo&)>;
    const auto goal = [](GoalType g) -> Shows {
        // The goal is captured by value because the returned function outlives this call's
        // parameter.
        return [g](Step, const StageInfo& i) { return Has(&i, g); };
    };
    const auto letter = [](char16_t l) -> Shows {
        // A letter alone is not enough: the record must also ask for at least one drop, or a step
        // that never uses its letter could pass as the debut.
        return [l](Step, const StageInfo& i) { return i.dropGoal > 0 && i.dropType == l; };
    };
    const auto shield = [](char16_t l) -> Shows {
        return [l](Step, const StageInfo& i) { return i.bossSpecialType == l; };
    };
    const struct {
        const char* name;
        Shows shows;
        Step first;
    } debuts[] = {
        {"score", goal(GoalType::Score), {1, 1}},
        {"colour goal", goal(GoalType::Star), {1, 4}},
        {"rocks", [](Step, const StageInfo& i) { return i.rockCounts != RockList{}; }, {2, 2}},
        {"bomb goal", goal(GoalType::Special), {2, 3}},
        {"cracked rocks",
         [](Step, const StageInfo& i) { return i.rockCounts[1] + i.rockCounts[2] > 0; },
         {2, 5}},
        {"jelly", [](Step, const StageInfo& i) { return i.jellyCounts != JellyList{}; }, {3, 2}},
        {"boss", goal(GoalType::Boss), {3, 4}},
        {"seeds", letter(u'A'), {4, 1}},
        {"missions",
         [](Step s, const StageInfo&) { return table->GetStepCount(s.stage, s.step) > 0; },
         {4, 3}},
        {"time", [](Step, const StageInfo& i) { return i.limitType == LimitType::Time; }, {4, 6}},
        {"over line", goal(GoalType::Over), {5, 6}},
        {"combo", goal(GoalType::Combo), {5, 10}},
        {"shield A", shield(u'A'), {6, 1}},
        {"double jelly",
         [](Step, const StageInfo& i) {
             // The ten cover counts hold one set of five colours after the other; slots 5 to 9 are
             // the double ones.
             for (size_t c = 5; c < 10; ++c)
                 if (i.jellyCounts[c] > 0)
                     return true;
             return false;
         },
         {6, 8}},
        {"UFO", goal(GoalType::UFO), {7, 1}},
        {"flowers", letter(u'B'), {8, 1}},
        {"fruits", letter(u'C'), {9, 6}},
        {"wall", [](Step, const StageInfo& i) { return i.ufoWallCount > 0; }, {10, 8}},
        {"shield B", shield(u'B'), {12, 3}},
        {"clear all", goal(GoalType::ClearAllStar), {15, 1}},
        {"shield C", shield(u'C'), {18, 2}},
    };
    for (const auto& debut : debuts) {
        const std::optional<Step> first = FirstStep(debut.shows);
        // A mechanic that vanished from the map has no first step to compare, so it fails here
        // under its name. One that moved to an earlier or later step fails in the next check.
        ASSERT_TRUE(first.has_value()) << debut.name;
        EXPECT_EQ(*first, debut.first)
            << debut.name << " first appears at " << first->stage << "-" << first->step;
    }
}

// [SECTION] Goals a step can complete

TEST_F(ShippedStageTableTest, GivenEveryStep_WhenItsMissionsAreRead_ThenEachGoalCanBeCompleted) {
    // Looks for steps that nobody could finish: limits that change between missions, goals larger
    // than what the board supplies, and colours asked for but not dealt. The trace names the step
    // in each failure.
    for (Step s : MapSteps()) {
        const std::vector<const StageInfo*> missions = Missions(s);
        SCOPED_TRACE(testing::Message() << s.stage << "-" << s.step);
        for (size_t m = 0; m < missions.size(); ++m) {
            const StageInfo& i = *missions[m];
            EXPECT_FALSE(i.goalTypes.empty());
            // The limit carries over between missions, and later ones show moves only.
            EXPECT_EQ(i.limitType, missions[0]->limitType);
            if (missions.size() > 1) {
                EXPECT_EQ(i.limitType, LimitType::Turn);
            }
            // Combos are counted on time steps only.
            if (Has(&i, GoalType::Combo)) {
                EXPECT_EQ(i.limitType, LimitType::Time);
            }
            // Rocks, covers and walls come with the first fill only; the score carries over.
            if (m > 0) {
                EXPECT_EQ(i.rockCounts, RockList{});
                EXPECT_EQ(i.jellyCounts, JellyList{});
                EXPECT_EQ(i.ufoWallCount, 0);
                EXPECT_FALSE(Has(&i, GoalType::Score));
            }
            // A clear-all mission refills nothing, so no mission can follow it.
            if (Has(&i, GoalType::ClearAllStar)) {
                // The clear-all goal may stand only at the last index, which for a single-mission
                // step is 0.
                EXPECT_EQ(m, missions.size() - 1);
            }
            int32_t rocks = 0, covers = 0;
            for (int32_t r : i.rockCounts)
                rocks += r;
            for (int32_t c : i.jellyCounts)
                covers += c;
            // The goal cannot exceed what the same record puts on the board. Later missions bring
            // no rocks or covers, so their sums are 0 and they cannot ask for either.
            EXPECT_LE(i.rockGoal, rocks);
            EXPECT_LE(i.jellyGoal, covers);
            // No more drops may lie on the board at the start than the goal asks for. The UFO
            // check does the same with the goals of all five colours added up: for the third
            // mission of 10-4 that is 1 against 1.
            EXPECT_LE(i.dropStart, i.dropGoal);
            EXPECT_LE(i.ufoStart, Sum(i.ufoGoals));
            if (Has(&i, GoalType::Over)) {
                EXPECT_GE(i.overCount, 5);
                EXPECT_LE(i.overCount, 15);
            }
            for (size_t c = 0; c < 5; ++c) {
                // A colour counts as asked for through a star, UFO or clear goal, or through a
                // single or double cover. Slots c and c + 5 belong to the same colour.
                const bool asked = i.starGoals[c] > 0 || i.ufoGoals[c] > 0 || i.clearStarGoals[c] > 0 ||
                                   i.jellyCounts[c] + i.jellyCounts[c + 5] > 0;
                if (asked) {
                    EXPECT_GT(i.starPers[c], 0) << "colour " << c << " is asked for but not on the board";
                }
            }
        }
    }
}

// [SECTION] The late map

TEST_F(ShippedStageTableTest, GivenTheLastTenStages_WhenTheirMissionsAreRead_ThenTheyUseEveryMechanic) {
    // Sets keep each value once, so their sizes tell how many different goals, shields, lines and
    // colours the late stages use, however often each one appears.
    std::set<GoalType> goals;
    std::set<char16_t> shields;
    std::set<int32_t> overLines;
    std::set<size_t> ufoColours;
    int32_t walls = 0, favoured = 0;
    for (Step s : MapSteps()) {
        // Leaves the stages from 41 on.
        if (s.stage < 41)
            continue;
        for (const StageInfo* info : Missions(s)) {
            goals.insert(info->goalTypes.begin(), info->goalTypes.end());
            // u'0' is kept out because the set is later compared with exactly A, B and C.
            if (info->bossSpecialType != u'0')
                shields.insert(info->bossSpecialType);
            // A line height counts only where the record asks for the over-line goal.
            if (info->overGoal > 0)
                overLines.insert(info->overCount);
            for (size_t c = 0; c < 5; ++c)
                if (info->ufoGoals[c] > 0)
                    ufoColours.insert(c);
            walls += info->ufoWallCount;
            // Adds one for each share above 200; a share of exactly 200 does not count.
            for (int32_t share : info->starPers)
                favoured += share > 200;
        }
    }
    EXPECT_EQ(goals.size(), static_cast<size_t>(CountOf<GoalType>()));
    EXPECT_EQ(shields, (std::set<char16_t>{u'A', u'B', u'C'}));
    // Short lines and long ones (a step whose goals were shrunk by measurement asks a shorter
    // line, so not every length is left).
    ASSERT_FALSE(overLines.empty());
    // The set is sorted, so the first element is the shortest line and the last the longest. 5 is
    // also the lowest line the goal check above allows, and at least seven different lengths must
    // remain.
    EXPECT_EQ(*overLines.begin(), 5);
    EXPECT_GE(*overLines.rbegin(), 13);
    EXPECT_GE(overLines.size(), 7u);
    EXPECT_EQ(ufoColours.size(), 5u);
    EXPECT_GT(walls, 0);
    EXPECT_GT(favoured, 0);
}

} // namespace
} // namespace nibbora

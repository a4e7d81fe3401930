/*
 * Checks the scene object through which stage data is looked up: how long its global instance
 * lives, and what it answers with a given table, the shipped one or none. A manager added to a
 * scene wakes and loads its table; one built on its own stays unloaded and gives missing values.
 * The rank steps of stages 98 and 99 need no record in the text, only a loaded table.
 */
#include "definitions/DBManager.h"

#include "platform/Engine.h"
#include "platform/Node.h"
#include "unit/definitions/StageRecordText.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

using test::StageRecord;
using test::StageTableText;

TEST(DBManagerTest,
     GivenSceneWithDBManager_WhenAskedForTheInstance_ThenItAnswersFromItsTableUntilTheSceneGoes) {
    {
        // The inner scope destroys the engine, and the manager with it, before the last check.
        Engine engine;
        DBManager* manager =
            engine.Root()
                .AddChild("DBManager")
                .AddBehaviour<DBManager>(StageTableText(
                    {StageRecord(1, 1, {{4, "29"}, {36, "750"}}), StageRecord(1, 1, {{10, "5"}})}));

        ASSERT_EQ(DBManager::getInstance(), manager);
        EXPECT_TRUE(manager->IsLoaded());
        // The record says 29 but the lookup answers 34, so the raw text is not what callers see.
        EXPECT_EQ(manager->GetLimitValue(1, 1, 0), 34);
        // This is the index of the last mission: two records for 1-1 give 1.
        EXPECT_EQ(manager->GetStepCount(1, 1), 1);
        EXPECT_EQ(manager->GetStarGoalList(1, 1, 1), (ColourList{5, 0, 0, 0, 0}));
        EXPECT_EQ(manager->GetLimitValue(99, 1, 0), 25);
        // 12 * 100 + 10.
        EXPECT_EQ(DBManager::GetStageKey(12, 10), 1210);
    }
    EXPECT_EQ(DBManager::getInstance(), nullptr);
}

TEST(DBManagerTest, GivenAManagerThatHasNotWoken_WhenLookedUp_ThenEveryLookupGivesItsMissingValue) {
    const DBManager manager(StageRecord(1, 1));
    EXPECT_FALSE(manager.IsLoaded());
    EXPECT_EQ(manager.GetLimitType(1, 1, 0), LimitType::End);
    EXPECT_EQ(manager.GetLimitValue(98, 1, 0), -1);
    EXPECT_EQ(manager.GetGoalType(1, 1, 0), nullptr);
    EXPECT_EQ(manager.GetDropType(1, 1, 0), u' ');
    EXPECT_FALSE(manager.IsContainStageData(1, 1, 0));
}

TEST(DBManagerTest, GivenTheShippedTable_WhenTheManagerWakes_ThenTheMapAndRankStepsAreThere) {
    Engine engine;
    DBManager* manager = engine.Root().AddChild("DBManager").AddBehaviour<DBManager>();
    EXPECT_EQ(manager->GetLimitValue(1, 1, 0), 34);
    EXPECT_EQ(manager->GetGoalScore(1, 1, 0), 750);
    EXPECT_EQ(manager->GetMaxScore(1, 1, 0), 500);
    EXPECT_EQ(manager->GetStepCount(10, 4), 2);
    EXPECT_TRUE(manager->IsContainStageData(50, 10, 0));
    EXPECT_TRUE(manager->IsContainStageData(98, 5, 0));
}

TEST(DBManagerTest, GivenATableFileThatCannotBeRead_WhenLoaded_ThenOnlyTheRankStepsRemainPlayable) {
    // A failed read still yields a table, never null.
    const std::shared_ptr<const StageTable> table = DBManager::LoadFile("/nonexistent/stage_table.txt");
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(table->IsContainStageData(1, 1, 0));
    EXPECT_TRUE(table->IsContainStageData(99, 3, 0));
}

} // namespace
} // namespace nibbora

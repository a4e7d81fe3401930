/*
 * Checks the passage between the settings store and the progress record in both directions. At
 * start the rank bests and then the stars are loaded into the record, the bests also into the
 * profile. After a cloud load, committing writes the record back over the store, lower values
 * included. The list of step keys passed in decides which stars are handled, and MapStageKeys
 * supplies the one for the whole map.
 */
#include "profile/LocalProgress.h"

#include "profile/StoreKeys.h"
#include "unit/profile/ProfileTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nibbora {
namespace {

using Entries = std::vector<StageRecords::Entry>;

class LocalProgressTest : public test::ProfileTest {
protected:
    const std::vector<int32_t> slots = {101, 102, 103, 9801};
};

TEST_F(LocalProgressTest, GivenStoredBestsAndStars_WhenLoadedAtStart_ThenTheRecordAndProfileHoldThem) {
    settings->Set(StoreKeys::rankTurnMaxScore, 1500);
    settings->Set(StoreKeys::rankSurviveMaxLevel, 7);
    settings->Set(StoreKeys::rankStageMax, 3);
    settings->SetStageStar(101, 3);
    settings->SetStageStar(9801, 3);

    // The bests go in first, so they stand ahead of the stars in the record and in any text
    // written from it.
    LocalProgress::LoadRankBestScore(*progress, *settings, profile);
    LocalProgress::LoadLocalData(*progress, *settings, slots);

    // Values never stored are entered as 0 rather than left out. The highest stage has no entry
    // here and reaches only the profile.
    EXPECT_EQ(progress->Records().Entries(), (Entries{{9901, 1500},
                                                      {9902, 0},
                                                      {9903, 0},
                                                      {9904, 7},
                                                      {9905, 0},
                                                      {101, 3},
                                                      {102, 0},
                                                      {103, 0},
                                                      {9801, 3}}));
    EXPECT_EQ(profile->RankGameTurnMaxScore(), 1500);
    EXPECT_EQ(profile->RankGameSurvivalMaxLevel(), 7);
    EXPECT_EQ(profile->RankMaxStage(), 3);
}

TEST_F(LocalProgressTest, GivenACloudLoadWithFewerStars_WhenCommitted_ThenItReplacesTheDevicesProgress) {
    settings->SetStageStar(101, 3);
    settings->SetStageStar(102, 3);
    settings->Set(StoreKeys::rankTimeMaxScore, 9000);
    // The text carries all the economy values, zeros included, because a merge refuses a copy
    // without them.
    ASSERT_TRUE(progress->MergeWith([] {
        const std::string t = "GPv3?9902!4000?101!1?9981!0?9982!0?9983!0?9984!0?9985!0?9989!0?9990!0?9991!0";
        return std::vector<uint8_t>(t.begin(), t.end());
    }()));

    // The final 1 is the highest stage, stored as given.
    LocalProgress::CommitLocalData(*progress, *settings, profile, slots, 1);
    Reopen();

    EXPECT_EQ(settings->GetStageStar(101), 1);
    EXPECT_EQ(settings->GetStageStar(102), 0) << "a step the loaded record lacks";
    EXPECT_EQ(settings->Get(StoreKeys::rankTimeMaxScore), 4000);
    // The loaded record has no 9901, so this best is written as 0.
    EXPECT_EQ(settings->Get(StoreKeys::rankTurnMaxScore), 0);
    EXPECT_EQ(settings->Get(StoreKeys::rankStageMax), 1);
}

TEST(LocalProgressMapTest, GivenTheStepTable_WhenListed_ThenEveryMapStepHasItsKeyInOrder) {
    const std::vector<int32_t> keys = LocalProgress::MapStageKeys();

    ASSERT_EQ(keys.size(), 487u);
    EXPECT_EQ(keys[0], 101);
    // Stage 1 has four steps, so the fifth key is already 201. The last, 5010, is stage 50, step
    // 10.
    EXPECT_EQ(keys[3], 104);
    EXPECT_EQ(keys[4], 201);
    EXPECT_EQ(keys.back(), 5010);
}

} // namespace
} // namespace nibbora

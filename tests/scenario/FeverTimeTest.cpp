// Fever time after the first clear of a step: 5-6 with 5 of 20 moves left earns it and it ends
// at the full three-star score; 20-6 with 2 of 20 does not.

#include "PlayFixture.h"

namespace nibbora::test {
namespace {

class FeverTimeTest : public PlayFixture {
protected:
    /// The state the clear sequence leaves before it decides on fever time.
    void ClearWithMovesLeft(int32_t left, int32_t max) {
        GameMaster& play = Board();
        ASSERT_EQ(play.mode.limitType, LimitType::Turn);
        ASSERT_TRUE(play.mode.isNewStageClear);
        play.limit.leftTurnMax = max;
        play.limit.leftTurn = left;
        play.flags.isPlayable = false;
        play.flags.isStageClear = true;
        play.CheckFeverTime();
    }
};

TEST_F(FeverTimeTest,
       GivenStage5Step6With5Of20MovesLeft_WhenCleared_ThenThreeSecondsOfFeverEndAtTheFullScore) {
    StartPlay(5, 6);
    GameMaster& play = Board();
    ClearWithMovesLeft(5, 20);
    ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isFeverTime && play.flags.isPlayable; }, 3.0f));
    EXPECT_EQ(play.mode.limitType, LimitType::Time) << "a move step plays its fever on the clock";

    ASSERT_TRUE(game->RunUntil([&play] { return play.limit.leftTime == GameMaster::feverSeconds; }, 1.1f))
        << "the first tick shows the full three seconds";
    ASSERT_TRUE(game->RunUntil([&play] { return !play.flags.isFeverTime; }, 4.0f));
    EXPECT_EQ(play.limit.leftTime, 0);
    game->RunSeconds(0.2f);
    EXPECT_EQ(game->Score(), play.goals.scoreMax);
    EXPECT_EQ(StoredFailCount(), 0);
}

TEST_F(FeverTimeTest, GivenStage20Step6With2Of20MovesLeft_WhenCleared_ThenTheResultFollowsWithoutFever) {
    StartPlay(20, 6);
    GameMaster& play = Board();
    ClearWithMovesLeft(2, 20);
    game->RunSeconds(1.0f);

    EXPECT_FALSE(play.flags.isFeverTime);
    EXPECT_FALSE(play.sequences.IsRunning("PlayFeverTime"));
    EXPECT_FALSE(play.flags.isPlayable);
    EXPECT_LT(game->Score(), play.goals.scoreMax);
    EXPECT_EQ(StoredFailCount(), 0) << "a clear is no failure";
}

} // namespace
} // namespace nibbora::test

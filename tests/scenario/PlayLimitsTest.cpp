// A play running out of its limit: the last move's chain that completes the goals clears, a
// clear-all step offers no continue, a continue gives a fresh small limit, and a combo held at
// time-out carries over a continue.

#include "PlayFixture.h"

namespace nibbora::test {
namespace {

class PlayLimitsTest : public PlayFixture {};

constexpr int32_t kStarTurnStage = 5; // 5-3: moves, a star goal only
constexpr int32_t kStarTurnStep = 3;
constexpr int32_t kTimeStage = 7; // 7-6: seconds, a star goal only
constexpr int32_t kTimeStep = 6;

// Both cases drag a chain of three with one move left and differ only in the stars still needed: 3
// - 3 leaves 0 and clears, 4 - 3 leaves 1 and fails. The pops of the last move must therefore
// count before the play is decided as lost.
TEST_F(PlayLimitsTest, GivenTheLastMove_WhenItsChainCompletesTheGoalOrNot_ThenTheMissionClearsOrFails) {
    struct Case {
        int32_t starsLeft; ///< of the chain's colour before the chain of three
        bool isClear;
    };
    for (const Case c : {Case{3, true}, Case{4, false}}) {
        // Called by hand because the framework runs SetUp once per test, not per case; the second
        // case must not go on from the play the first one finished.
        SetUp();
        StartPlay(kStarTurnStage, kStarTurnStep);
        GameMaster& play = Board();
        ASSERT_EQ(play.mode.limitType, LimitType::Turn);
        ASSERT_TRUE(play.mode.goalTypes.contains(GoalType::Star));
        const int32_t failsBefore = StoredFailCount();
        std::vector<Ball*> chain;
        for (int32_t colour = 0; colour < CountOf<BallType>() && chain.empty(); ++colour) {
            chain = FindColourPath(3, static_cast<BallType>(colour));
        }
        ASSERT_EQ(chain.size(), 3u);
        const auto colour = static_cast<size_t>(chain.front()->ballType);
        // Zeroing every colour first leaves the chain's colour as the only one with stars to
        // collect, so the step's own star counts cannot decide the outcome.
        play.goals.starGoalCounts.fill(0);
        play.goals.starGoalCountsMax.fill(0);
        play.goals.starGoalCounts[colour] = c.starsLeft;
        play.goals.starGoalCountsMax[colour] = c.starsLeft;
        play.limit.leftTurn = 1;

        ASSERT_TRUE(game->DragChain(Ids(chain)));
        ASSERT_TRUE(RunUntilGameSet());

        EXPECT_EQ(play.limit.leftTurn, 0);
        EXPECT_EQ(play.flags.isStageClear, c.isClear) << c.starsLeft << " stars left";
        // A clear leaves the stored count as it was, and a failure adds exactly one to it.
        EXPECT_EQ(StoredFailCount(), c.isClear ? failsBefore : failsBefore + 1)
            << c.starsLeft << " stars left";
    }
}

TEST_F(PlayLimitsTest, GivenAClearAllStep_WhenItRunsOutOfMoves_ThenNoContinueIsOffered) {
    StartPlay(19, 2);
    GameMaster& play = Board();
    ASSERT_TRUE(play.mode.goalTypes.contains(GoalType::ClearAllStar));
    ASSERT_FALSE(play.flags.isEnableRebornBall);
    play.limit.leftTurn = 1;

    ChainThree();
    ASSERT_TRUE(RunUntilGameSet());

    EXPECT_FALSE(play.flags.isStageClear);
    // A failed play that may be continued has 0 here, as the next test asserts before its
    // continue; -1 marks one that may not.
    EXPECT_EQ(play.mode.retryCount, -1);
    EXPECT_EQ(StoredFailCount(), 1);
    // Called directly, without waiting for an offer, so the refusal has to come from the play
    // itself. The run after it gives a continue time to open the board if it were accepted.
    play.Continue();
    game->RunSeconds(1.5f);
    EXPECT_FALSE(play.flags.isPlayable) << "a refused continue leaves the play over";
    EXPECT_EQ(play.limit.leftTurn, 0);
}

TEST_F(PlayLimitsTest, GivenAFailedPlay_WhenContinued_ThenItResumesWithFiveMovesOrTwentySeconds) {
    struct Case {
        int32_t stage;
        int32_t step;
        LimitType limitType;
    };
    for (const Case c : {Case{kStarTurnStage, kStarTurnStep, LimitType::Turn},
                         Case{kTimeStage, kTimeStep, LimitType::Time}}) {
        SetUp();
        StartPlay(c.stage, c.step);
        GameMaster& play = Board();
        ASSERT_EQ(play.mode.limitType, c.limitType);
        // A move limit is only spent by a move, so a chain has to pop; a time limit of 1 runs out
        // by itself while RunUntilGameSet waits.
        if (c.limitType == LimitType::Turn) {
            play.limit.leftTurn = 1;
            ChainThree();
        } else {
            play.limit.leftTime = 1;
        }
        ASSERT_TRUE(RunUntilGameSet());
        ASSERT_FALSE(play.flags.isStageClear);
        ASSERT_EQ(play.mode.retryCount, 0);

        play.Continue();
        ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isPlayable; }, 3.0f));

        EXPECT_TRUE(play.flags.isGameMode);
        EXPECT_EQ(play.mode.retryCount, 1);
        if (c.limitType == LimitType::Turn) {
            EXPECT_EQ(play.limit.leftTurn, GameMaster::continueTurns);
        } else {
            EXPECT_EQ(play.limit.leftTime, GameMaster::continueSeconds);
            // Just over one second, so a single tick of the countdown falls within it and
            // continueSeconds drops by one.
            game->RunSeconds(1.05f);
            EXPECT_EQ(play.limit.leftTime, GameMaster::continueSeconds - 1) << "the timer runs again";
        }
    }
}

TEST_F(PlayLimitsTest,
       GivenAComboOfSevenAtTimeOut_WhenContinued_ThenTheComboResumesAtSevenAndFallsBackToSeven) {
    StartPlay(kTimeStage, kTimeStep);
    GameMaster& play = Board();
    ASSERT_TRUE(play.limit.isComboMode);
    // A combo of 7 whose window is held open, as while a chain pops.
    play.limit.comboCount = 6;
    // Far above the window of this step, which is 80 ticks without stored failures, so the combo
    // cannot break before the last second is over.
    play.limit.comboTimeCounter = 999;
    // Raises the count by one, from 6 to the 7 that the rest of the test follows.
    play.RestartComboCounter();
    ASSERT_EQ(play.limit.comboCount, 7);
    play.limit.leftTime = 1;

    ASSERT_TRUE(RunUntilGameSet());
    // The combo is held in comboCountTemp over the end of the play; the continue takes comboCount
    // from it, and a later break falls back to it.
    ASSERT_EQ(play.limit.comboCountTemp, 7);
    play.Continue();
    ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isPlayable; }, 3.0f));
    EXPECT_EQ(play.limit.comboCount, 7);
    EXPECT_EQ(play.limit.comboTimeCounter, play.limit.comboTimeMax) << "a full window after the continue";

    // The window is counted in ticks, so it is turned into seconds here; the extra 0.2 seconds
    // lets the last tick land before the counter is read.
    const float window = static_cast<float>(play.limit.comboTimeMax) * GameMaster::comboTickSeconds;
    game->RunSeconds(window + 0.2f);
    EXPECT_EQ(play.limit.comboTimeCounter, 0);
    EXPECT_EQ(play.limit.comboCount, 7) << "a broken combo falls back to the one held, not to 0";
}

} // namespace
} // namespace nibbora::test

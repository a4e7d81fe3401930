// Filling the container: colour shares, the first fill, spawn positions and removal without
// replacement, on the real physics board.

#include "ScenarioFixture.h"

#include <cmath>

namespace nibbora::test {
namespace {

// Checks how colour weights become numbers of balls, where new balls appear, and when popped ones
// leave the board. The tests start a board through the fixture, set counters or flags on it
// directly, then spawn or pop balls and read the lists back. A popped ball is dead at once but
// stays listed while its animation runs, so living balls and listed balls are separate counts.
class BoardPopulationTest : public ScenarioFixture {};

TEST_F(BoardPopulationTest, GivenFiveColoursAt200_WhenTheFirstFillEnds_ThenNineOfEachSettleInTheContainer) {
    StartBoard(fiveColours);

    // Five equal weights of 200 share 45 balls, which gives 45 * 200 / 1000 = 9 of each colour.
    ASSERT_EQ(game->Balls().size(), 45u);
    for (int colour = 0; colour < 5; ++colour) {
        EXPECT_EQ(CountLiving(static_cast<BallType>(colour)), 9) << "colour " << colour;
    }
    for (const Ball* ball : game->Balls()) {
        const Point2 p = ball->Position();
        EXPECT_LT(std::abs(p.x), 2.8f) << "ball " << ball->id;
        EXPECT_GT(p.y, -3.75f) << "ball " << ball->id;
        EXPECT_LT(p.y, 2.5f) << "ball " << ball->id;
    }
}

struct FavouredCase {
    int32_t stage;
    int32_t failCount;
    int32_t weight;
    int32_t share;
};

TEST_F(BoardPopulationTest, GivenAFavouredColour_WhenWeighed_ThenItGrowsByStageAndFailures) {
    // The cases stand on both sides of each change: at stage 20 the weight rises between 2 and 3
    // failures and again between 4 and 5. The shares fit 45 * weight / 1000, rounded: 230 gives
    // 10.35, so 10, and 264 gives 11.88, so 12.
    const FavouredCase cases[] = {
        {10, 0, 230, 10}, {10, 2, 230, 10}, {10, 3, 264, 12}, {20, 2, 200, 9},
        {20, 3, 230, 10}, {20, 4, 230, 10}, {20, 5, 264, 12}, {31, 2, 200, 9},
        {31, 3, 230, 10}, {31, 6, 230, 10}, {31, 7, 264, 12},
    };
    for (const FavouredCase& c : cases) {
        game->Profile().InitStageInfo(c.stage, 1);
        Board().mode.failCount = c.failCount;

        // The 201 marks the first colour as the favoured one; it is not itself the weight, which
        // is 200 when nothing is added. Stage and failures must be set before this call, as the
        // result depends on them.
        Board().SetBallTypePercent({201, 200, 200, 0, 200});

        const auto& board = Board().board;
        EXPECT_EQ(board.ballTypePerList[0], c.weight) << "stage " << c.stage << ", failures " << c.failCount;
        EXPECT_EQ(board.ballTypeNumList[0], c.share) << "stage " << c.stage << ", failures " << c.failCount;
        EXPECT_EQ(board.ballTypeNumList[1], 9);
        EXPECT_EQ(board.ballTypeNumList[3], 0);
        // The weights fit running totals: with 230 first they go 230, 430, 630, 630, 830, so a
        // colour of weight 0 repeats the total before it.
        EXPECT_EQ(board.ballTypePerList[3], board.ballTypePerList[2]) << "an absent colour adds no weight";
        EXPECT_EQ(board.ballTypePerSum, c.weight + 600);
    }
}

TEST_F(BoardPopulationTest,
       GivenThe100thSpawn_WhenTwoBallsAreMade_ThenTheCounterWrapsToTheFirstColumnHeight) {
    StartBoard(fiveColours);
    // Set after the start, because the first fill makes balls too. The heights fit 4 + 0.05 *
    // counter: 100 gives 9.0, then the counter wraps to 1 and gives 4.05, leaving 2.
    Board().board.ballCreateCount = 100;

    Ball* hundredth = Board().CreateTypeBall(BallType::Red);
    Ball* next = Board().CreateTypeBall(BallType::Red);

    ASSERT_NE(hundredth, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_NEAR(hundredth->LocalPosition().x, -0.8f, 1e-5f);
    EXPECT_NEAR(hundredth->LocalPosition().y, 9.0f, 1e-5f);
    EXPECT_NEAR(next->LocalPosition().x, -1.6f, 1e-5f);
    EXPECT_NEAR(next->LocalPosition().y, 4.05f, 1e-5f);
    EXPECT_EQ(Board().board.ballCreateCount, 2);
}

TEST_F(BoardPopulationTest, GivenRebornOff_WhenChainsPop_ThenNoBallReplacesThemAndTheBoardEmpties) {
    StartOneColour(BallType::Green);
    Board().flags.isEnableRebornBall = false;
    const int64_t lastIdBefore = Board().board.lastBallId;

    // Fever time pops the whole touching group at a press: on a one-colour heap, every ball.
    Board().flags.isFeverTime = true;
    game->Press(game->Balls().front()->Position());
    game->RunFixedSteps(1);
    game->Release();
    game->RunUntilPopsEnd();

    EXPECT_TRUE(game->Balls().empty());
    // An empty board alone would not rule out balls that were made and popped again; an unchanged
    // last id does.
    EXPECT_EQ(Board().board.lastBallId, lastIdBefore) << "no ball was made";
}

TEST_F(BoardPopulationTest, GivenAPoppedBall_WhenItsPopAnimationRuns_ThenItStaysOnTheBoardUntilItEnds) {
    StartOneColour(BallType::Blue);
    const std::vector<Ball*> chain = FindColourPath(3, BallType::Blue);
    ASSERT_EQ(chain.size(), 3u);
    Ball* first = chain.front();
    // Kept aside because the ball must be looked up after it has left the board, when its pointer
    // should no longer be followed.
    const int64_t firstId = first->id;

    ASSERT_TRUE(game->DragChain(Ids(chain)));

    // The chain pops from its end, 0.1 s apart; its first ball goes last, 0.2 s after the release.
    game->RunSeconds(0.3f);
    // At 0.3 s the ball popped 0.1 s ago and is still animating, so it is dead but listed; by 0.6
    // s it has gone.
    ASSERT_EQ(game->FindBall(firstId), first);
    EXPECT_TRUE(first->isDead);
    EXPECT_EQ(game->CountAlive(), 45) << "the replacements came at once";
    game->RunSeconds(0.3f);
    EXPECT_EQ(game->FindBall(firstId), nullptr);
    EXPECT_EQ(game->Balls().size(), 45u);
}

} // namespace
} // namespace nibbora::test

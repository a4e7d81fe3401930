// Releasing chains on the settled heap: scores and bombs by chain length, and covered balls.

#include "ScenarioFixture.h"

namespace nibbora::test {
namespace {

// Releases chains of one colour on the settled heap and checks score, bomb and survivors. Each
// test finds a path of touching balls, then drags it in one go, or holds it so that the board can
// be read or changed before the finger lifts. The outcome follows the number of balls that count
// at the release, which can be lower than the number touched.
class ChainResolutionTest : public ScenarioFixture {};

struct ChainCase {
    size_t length;
    int32_t score;
    BombType bomb; ///< End: no bomb
};

TEST_F(ChainResolutionTest, GivenChainsOfEachLength_WhenReleased_ThenTheyScoreAndLeaveTheBombOfTheirSize) {
    const ChainCase cases[] = {
        {3, 30, BombType::End},     {5, 80, BombType::End},     {6, 120, BombType::BombS},
        {7, 170, BombType::BombS},  {8, 230, BombType::BombM},  {9, 300, BombType::BombM},
        {10, 380, BombType::BombL}, {12, 570, BombType::BombL},
    };
    for (const ChainCase& c : cases) {
        // Builds a fresh game for each case, so that every score starts from zero and no bomb of
        // the case before is left.
        SetUp();
        StartOneColour(BallType::Red);
        const std::vector<Ball*> chain = FindColourPath(c.length, BallType::Red);
        ASSERT_EQ(chain.size(), c.length);
        // Read before the drag, because the release pops this ball.
        const Point2 lastPos = chain.back()->Position();

        ASSERT_TRUE(game->DragChain(Ids(chain)));

        EXPECT_EQ(game->Score(), c.score) << "chain of " << c.length;
        const std::vector<Ball*> bombs = Bombs();
        if (c.bomb == BombType::End) {
            EXPECT_TRUE(bombs.empty()) << "chain of " << c.length;
        } else {
            ASSERT_EQ(bombs.size(), 1u) << "chain of " << c.length;
            EXPECT_EQ(bombs[0]->bombType, c.bomb) << "chain of " << c.length;
            EXPECT_LT(Point2::Distance(bombs[0]->Position(), lastPos), 0.4f)
                << "left at the chain's last ball";
        }
    }
}

TEST_F(ChainResolutionTest,
       GivenACoveredBallLastInAChainOfSix_WhenReleased_ThenItLosesALayerAndIsNotCounted) {
    // The cover goes on the last ball, where the bomb would be left. Six counted balls would make
    // a BombS, so a wrongly counted cover shows up as a bomb.
    StartOneColour(BallType::Green);
    const std::vector<Ball*> chain = FindColourPath(6, BallType::Green);
    ASSERT_EQ(chain.size(), 6u);
    Ball* covered = chain.back();
    covered->AddCover(2);

    ASSERT_TRUE(game->HoldChain(Ids(chain)));
    EXPECT_EQ(Board().ChainCount(), 5) << "shown in the chain, not counted";
    game->Release();
    game->RunFixedSteps(1);

    // Five balls give 80, and the broken layer adds jellyScore once.
    EXPECT_EQ(game->Score(), GameMaster::GetBallsScore(5) + DataMaster::jellyScore);
    EXPECT_TRUE(Bombs().empty()) << "five count: no bomb";
    EXPECT_FALSE(covered->isDead);
    EXPECT_EQ(covered->hp, 1);
    EXPECT_FALSE(covered->isMarked);
    // Only after the pops have ended have the dead balls left the board, so finding this one then
    // shows that it stays.
    game->RunUntilPopsEnd();
    EXPECT_EQ(game->FindBall(covered->id), covered) << "the covered ball stays on the board";
}

TEST_F(ChainResolutionTest,
       GivenAHeldChainBallPoppedByABlast_WhenReleased_ThenTheRestPopsAndNothingPopsTwice) {
    StartOneColour(BallType::Blue);
    const std::vector<Ball*> chain = FindColourPath(4, BallType::Blue);
    ASSERT_EQ(chain.size(), 4u);
    ASSERT_TRUE(game->HoldChain(Ids(chain)));
    GameMaster& play = Board();
    ASSERT_EQ(play.board.checkList.size(), 4u);
    const size_t ballsBefore = game->Balls().size();

    // A blast of an earlier bomb takes the chain's second ball as it would: killed and replaced.
    Ball* blasted = chain[1];
    // Killed and replaced while the finger still holds the chain, so the release meets a list with
    // one ball that is no longer its own.
    play.KillBall(blasted);
    play.RebornBall(blasted, false);
    game->RunSeconds(0.5f); // its pop ends and it goes back to the pool while the chain is held
    game->Release();
    game->RunFixedSteps(1);
    game->RunUntilPopsEnd();

    EXPECT_EQ(game->Balls().size(), ballsBefore) << "one replacement per popped ball";
    // Only the three balls left are scored, 30 points; the blasted one adds nothing here.
    EXPECT_EQ(game->Score(), GameMaster::GetBallsScore(3));
}

} // namespace
} // namespace nibbora::test

// Drawing chains with the pointer on the settled heap: link balls, touch colliders, backtracking
// and the fever-time group pop.

#include "ScenarioFixture.h"

namespace nibbora::test {
namespace {

// Draws chains with the pointer on a settled heap and checks which balls join, leave or refuse the
// touch. Each test builds a board of chosen colours, finds a linked path and holds or moves along
// it, stepping physics so that the touches take effect. The check list shows the chain while the
// pointer is down; score and dead balls show the outcome.
class TouchChainingTest : public ScenarioFixture {
protected:
    /// Red, Red, X, Blue, Blue in link order on a red and blue heap, with X turned into a link.
    std::vector<Ball*> RedLinkBluePath() {
        StartBoard({0, 0, 200, 0, 200});
        // End is no ball type here but a wildcard: the middle place accepts any uncovered ball.
        const BallType order[] = {BallType::Red, BallType::Red, BallType::End, BallType::Blue,
                                  BallType::Blue};
        std::vector<Ball*> path = FindPath(5, [&](const Ball& b, size_t i) {
            return b.hp == 0 && (order[i] == BallType::End || b.ballType == order[i]);
        });
        // Converted only when the whole path exists, so callers can check the size and get either
        // five balls or none.
        if (path.size() == 5) {
            path[2]->ChangeBallType(BallType::Link);
        }
        return path;
    }
};

TEST_F(TouchChainingTest, GivenRedRedLinkBlueBlue_WhenReleased_ThenItResolvesAsOneChainOfFive) {
    const std::vector<Ball*> path = RedLinkBluePath();
    ASSERT_EQ(path.size(), 5u);

    ASSERT_TRUE(game->HoldChain(Ids(path)));
    EXPECT_EQ(Pointers(Board().board.checkList), path);
    EXPECT_EQ(Board().ChainCount(), 5);
    game->Release();
    game->RunFixedSteps(1);

    EXPECT_EQ(Board().limit.rescueStarCount, 5);
    EXPECT_EQ(game->Score(), GameMaster::GetBallsScore(5));
    for (const Ball* ball : path) {
        EXPECT_TRUE(ball->isDead);
    }
}

TEST_F(TouchChainingTest,
       GivenARedChain_WhenItPassesALink_ThenOtherColoursAreTouchableAgainButBombsStayRefused) {
    const std::vector<Ball*> path = RedLinkBluePath();
    ASSERT_EQ(path.size(), 5u);
    Ball* blue = path[3];
    Ball* bomb = nullptr;
    for (Ball* ball : game->Balls()) {
        if (std::find(path.begin(), path.end(), ball) == path.end()) {
            bomb = ball;
            break;
        }
    }
    ASSERT_NE(bomb, nullptr);
    bomb->ChangeBallType(BallType::Bomb);
    game->RunSeconds(0.3f); // past the bomb's born touch block

    // Holding two Reds switches off the touch colliders of balls that cannot follow, which is the
    // state the link must undo.
    ASSERT_TRUE(game->HoldChain(Ids({path[0], path[1]})));
    EXPECT_FALSE(blue->checkCol->IsEnabled());
    EXPECT_FALSE(bomb->checkCol->IsEnabled());
    EXPECT_TRUE(path[2]->checkCol->IsEnabled()) << "a link ball stays touchable";

    game->Move(path[2]->Position());
    game->RunFixedSteps(2);
    EXPECT_TRUE(blue->checkCol->IsEnabled());
    EXPECT_TRUE(bomb->checkCol->IsEnabled());
    EXPECT_FALSE(GameMaster::IsChainCompatible(*path[2], *bomb)) << "a bomb never joins a chain";

    game->Release();
    game->RunFixedSteps(1);
    EXPECT_TRUE(Board().board.checkList.empty()) << "three balls through a link: too short, dropped";
    // Dropping the chain must switch all colliders back on, or those balls would ignore the next
    // touch.
    for (const Ball* ball : game->Balls()) {
        EXPECT_TRUE(ball->checkCol->IsEnabled()) << "ball " << ball->id;
    }
}

TEST_F(TouchChainingTest, GivenAChainOfFive_WhenTheFingerHoldsOnItsFirstBall_ThenOneBallLeavesPerFixedStep) {
    StartOneColour(BallType::Puple);
    const std::vector<Ball*> chain = FindColourPath(5, BallType::Puple);
    ASSERT_EQ(chain.size(), 5u);
    ASSERT_TRUE(game->HoldChain(Ids(chain)));
    ASSERT_EQ(Board().board.checkList.size(), 5u);

    game->Move(chain.front()->Position());
    std::vector<size_t> lengths;
    for (int step = 0; step < 5; ++step) {
        game->RunFixedSteps(1);
        lengths.push_back(Board().board.checkList.size());
    }

    // The finger rests on the first ball, so the chain shrinks from the far end: 5 to 4, 3, 2, 1.
    // The first ball stays, hence the second 1.
    EXPECT_EQ(lengths, (std::vector<size_t>{4, 3, 2, 1, 1}));
    EXPECT_TRUE(chain.front()->isMarked);
    EXPECT_FALSE(chain[1]->isMarked);
    EXPECT_EQ(chain[1]->objLineTarget, nullptr);
}

TEST_F(TouchChainingTest, GivenFeverTime_WhenAColourBallIsPressed_ThenItsWholeGroupPopsAndScoresAtOnce) {
    StartOneColour(BallType::Yellow);
    // Set directly, so no play is needed to reach fever time.
    Board().flags.isFeverTime = true;
    const int64_t lastIdBefore = Board().board.lastBallId;

    game->Press(game->Balls()[10]->Position());
    game->RunFixedSteps(1);

    EXPECT_TRUE(Board().board.checkList.empty()) << "no chain is drawn in fever time";
    // On a one-colour board all 45 balls form one group, scored in the step of the press, before
    // the release.
    EXPECT_EQ(game->Score(), GameMaster::GetBallsScore(45));
    game->Release();
    game->RunUntilPopsEnd();
    EXPECT_EQ(Board().limit.feverCount, 45) << "every ball popped in fever time is a coin";
    EXPECT_EQ(game->CountAlive(), 45);
    EXPECT_EQ(Board().board.lastBallId, lastIdBefore + 45) << "each popped ball was replaced";
}

} // namespace
} // namespace nibbora::test

// Bombs on the settled heap: arming by a press, the blast on release (what it pops, what it
// spares), disarming by sliding away, and the bombs left at the end of a play.

#include "ScenarioFixture.h"
#include "board/BombArea.h"
#include "platform/Collider.h"

#include <map>

namespace nibbora::test {
namespace {

// Puts bombs on a settled heap and sets them off by touches and fixed steps, then checks which
// balls died, what was scored and which board flags were reset. Most tests pick a ball, turn it
// into a bomb, wait out its touch block and drive it with the finger; the end-of-play and pool
// tests call the board directly instead. The board has to be started first, because the helpers
// search the game's ball list. Ball objects are reused through a pool, so balls expected to pop
// are remembered by id in the blast tests.
class BombTest : public ScenarioFixture {
protected:
    /// The ball nearest the middle of the heap: its area is full on every side.
    Ball* MiddleBall() {
        Ball* best = nullptr;
        // Larger than any distance on the board, so the first live ball is taken whatever its
        // place.
        float bestDistance = 1e9f;
        for (Ball* ball : game->Balls()) {
            const float d = Point2::Distance(ball->Position(), Point2{0.0f, -2.0f});
            // Dead balls can still be in the list and must not be picked. The strict comparison
            // keeps the first of two equally near balls.
            if (!ball->isDead && d < bestDistance) {
                best = ball;
                bestDistance = d;
            }
        }
        return best;
    }

    /// Turns a ball of the heap into a bomb of that size, ready to be pressed.
    Ball* MakeBomb(Ball* ball, BombType size) {
        ball->InitBomb(size);
        // A new bomb ignores touches for bornTouchBlockSeconds; the extra 0.05 s carries the wait
        // past the very edge of that block.
        game->RunSeconds(Ball::bornTouchBlockSeconds + 0.05f);
        return ball;
    }

    // Gives the reach as a distance between centres, which is what the tests measure. It is read
    // from the live area's collider, so a change of the bomb's size moves the expectations with
    // it.
    float AreaReach(BombType size) {
        const BombArea* area = Board().GetBombModel(size);
        const float radius = area->node->body->GetCollider(0)->GetShape().radius;
        return radius + Ball::ballColSize; // a ball counts when its solid collider overlaps
    }

    /// Presses the bomb, holds two fixed steps and lets go on it; runs until the blast is over.
    void PressAndRelease(Ball* bomb) {
        game->Press(bomb->Position());
        game->RunFixedSteps(2);
        game->Release();
        // Lets the release be taken in first; a wait for the flag to be down could otherwise end
        // before the blast had begun.
        game->RunFixedSteps(1);
        // A fatal assertion leaves only this helper, so the calling test still runs its own checks
        // afterwards.
        ASSERT_TRUE(game->RunUntil([this] { return !Board().flags.isBombPlaying; }, 2.0f));
    }

    // A missing ball has already left the board, and a dead one is still in its pop; both count as
    // gone. The id is used because a kept pointer may by then show the next life of the same
    // object.
    bool IsGone(int64_t id) const {
        const Ball* ball = game->FindBall(id);
        return ball == nullptr || ball->isDead;
    }
};

TEST_F(BombTest, GivenAnMBomb_WhenPressedAndReleased_ThenItsAreaPopsAndACoverLosesOneLayer) {
    StartBoard(fiveColours);
    Ball* bomb = MakeBomb(MiddleBall(), BombType::BombM);
    ASSERT_NE(bomb, nullptr);
    // Taken before the blast, while the bomb still lies in its place.
    const Point2 centre = bomb->Position();
    const float reach = AreaReach(BombType::BombM);
    Ball* covered = nullptr;
    std::vector<int64_t> inside;
    std::vector<int64_t> outside;
    for (Ball* ball : game->Balls()) {
        const float d = Point2::Distance(ball->Position(), centre);
        if (ball == bomb || !ball->IsColour()) {
            continue;
        }
        // The first near colour ball gets the cover and goes into neither list, since it is
        // expected to survive. Later balls within 1.0 fall through to the reach check like the
        // others.
        if (covered == nullptr && d < 1.0f) {
            covered = ball;
            covered->AddCover(2);
        } else if (d < reach - 0.1f) {
            inside.push_back(ball->id);
        } else if (d > reach + 0.1f) {
            // Balls within 0.1 of the edge on either side are in no list: a slight move before the
            // blast could put them in or out.
            outside.push_back(ball->id);
        }
    }
    ASSERT_NE(covered, nullptr);
    // Keeps the loop over the inner balls from passing with next to nothing to check.
    ASSERT_GE(inside.size(), 5u);
    const int64_t bombId = bomb->id;
    const int32_t scoreBefore = game->Score();
    const int32_t rescuedBefore = Board().limit.rescueStarCount;

    PressAndRelease(bomb);

    EXPECT_TRUE(IsGone(bombId));
    for (int64_t id : inside) {
        EXPECT_TRUE(IsGone(id)) << "ball " << id << " was well inside the area";
    }
    for (int64_t id : outside) {
        EXPECT_FALSE(IsGone(id)) << "ball " << id << " was well outside the area";
    }
    EXPECT_FALSE(covered->isDead) << "a covered ball stays";
    EXPECT_EQ(covered->hp, 1) << "one layer of two breaks";
    const int32_t popped = Board().limit.rescueStarCount - rescuedBefore;
    // At least, not exactly, because balls near the edge may pop as well.
    EXPECT_GE(popped, static_cast<int32_t>(inside.size()));
    // Uses the counted pops, so borderline balls do not upset the sum: with 12 pops it is 120 plus
    // one jellyScore.
    EXPECT_EQ(game->Score() - scoreBefore, DataMaster::ballScore * popped + DataMaster::jellyScore)
        << "10 a popped ball, and the broken layer's own points";
    EXPECT_EQ(Board().bombs.selectBomb, BombType::End);
    EXPECT_FALSE(Board().GetBombModel(BombType::BombM)->node->ActiveSelf()) << "the area is off again";
}

TEST_F(BombTest, GivenTwoBombsSideBySide_WhenOneGoesOff_ThenTheOtherStaysOnTheBoard) {
    StartBoard(fiveColours);
    Ball* first = MiddleBall();
    ASSERT_NE(first, nullptr);
    Ball* second = nullptr;
    for (Ball* ball : game->Balls()) {
        if (ball != first && GameMaster::IsNeighbour(*first, *ball)) {
            second = ball;
            break;
        }
    }
    ASSERT_NE(second, nullptr);
    // Made before the first bomb, whose wait in MakeBomb then runs out this one's touch block too.
    // Being a fresh bomb is therefore not what spares it.
    second->InitBomb(BombType::BombL);
    MakeBomb(first, BombType::BombS);
    const int64_t firstId = first->id;

    PressAndRelease(first);

    EXPECT_TRUE(IsGone(firstId));
    EXPECT_FALSE(second->isDead) << "a bomb in the area is not set off";
    EXPECT_EQ(second->ballType, BallType::Bomb);
    // Still listed under its id as the same object, so it was not replaced by a new ball either.
    EXPECT_EQ(game->FindBall(second->id), second);
}

TEST_F(BombTest, GivenAnArmedBomb_WhenTheFingerSlidesOntoANeighbour_ThenItIsDisarmedAndNothingPops) {
    StartBoard(fiveColours);
    Ball* bomb = MakeBomb(MiddleBall(), BombType::BombL);
    Ball* neighbour = nullptr;
    for (Ball* ball : game->Balls()) {
        if (ball != bomb && ball->IsColour() && GameMaster::IsNeighbour(*bomb, *ball)) {
            neighbour = ball;
            break;
        }
    }
    ASSERT_NE(neighbour, nullptr);
    const int aliveBefore = game->CountAlive();

    game->Press(bomb->Position());
    game->RunFixedSteps(2);
    // These are preconditions: without them the checks after the slide would also pass for a bomb
    // that had never been armed.
    ASSERT_EQ(Pointers(Board().board.bombList), std::vector<Ball*>{bomb}) << "armed by the press";
    ASSERT_EQ(Board().bombs.selectBomb, BombType::BombL);
    ASSERT_TRUE(bomb->IsGlowShowing()) << "the fire mark shows";
    // The finger stays down during the move, so the disarming is seen before any release.
    game->Move(neighbour->Position());
    game->RunFixedSteps(2);

    EXPECT_TRUE(Board().board.bombList.empty());
    EXPECT_EQ(Board().bombs.selectBomb, BombType::End);
    EXPECT_FALSE(Board().GetBombModel(BombType::BombL)->node->ActiveSelf());
    EXPECT_FALSE(bomb->IsGlowShowing()) << "the fire mark goes";
    game->Release();
    // Gives a blast that was wrongly kept pending the time to show itself before the counts are
    // compared.
    game->RunSeconds(1.0f);
    EXPECT_FALSE(bomb->isDead);
    EXPECT_FALSE(Board().flags.isBombPlaying);
    EXPECT_EQ(game->CountAlive(), aliveBefore);
    EXPECT_EQ(game->Score(), 0);
}

TEST_F(BombTest,
       GivenBombsLeftAtTheEnd_WhenTheLastBombsGoOff_ThenTheyBlast04SecondsApartThenTheResultFollows) {
    StartBoard(fiveColours);
    std::vector<Ball*> bombs;
    for (Ball* ball : game->Balls()) {
        // Far apart, so that no blast reaches another bomb's neighbours twice.
        bool isFarFromOthers = true;
        for (const Ball* bomb : bombs) {
            isFarFromOthers = isFarFromOthers && Point2::Distance(bomb->Position(), ball->Position()) > 2.0f;
        }
        // Each pick is over 2.0 from all earlier picks, and the vector keeps the order of the ball
        // list, on which the blast order below depends.
        if (ball->IsColour() && isFarFromOthers && bombs.size() < 3) {
            ball->InitBomb(BombType::BombS);
            bombs.push_back(ball);
        }
    }
    ASSERT_EQ(bombs.size(), 3u);
    GameMaster& board = Board();
    // Sets by hand the state of a cleared play that takes no more input, in which the sequence is
    // then started.
    board.flags.isPlayable = false;
    board.flags.isStageClear = true;
    board.sequences.Start("ClearAllBombPlay", board.ClearAllBombPlay());

    std::map<const Ball*, int> blastFrame;
    int resultFrame = -1;
    // 300 frames are 5 s, ample for the expected course: with the first blast at frame 1, the
    // others come at 25 and 49 and the result at 121.
    for (int frame = 0; frame < 300 && resultFrame < 0; ++frame) {
        game->RunFrames(1);
        for (const Ball* bomb : bombs) {
            // Only the first frame in which a bomb is seen dead is kept; later frames must not
            // overwrite it.
            if (bomb->isDead && !blastFrame.contains(bomb)) {
                blastFrame[bomb] = frame;
            }
        }
        if (!board.flags.isGameMode) {
            resultFrame = frame;
        }
    }
    ASSERT_EQ(blastFrame.size(), 3u);
    ASSERT_GE(resultFrame, 0);
    // The last bomb of the board's list goes first.
    const int gapFrames = 24; // 0.4 s at 60 frames a second
    // One frame of tolerance allows for a wait that ends just before or after a frame's edge.
    EXPECT_NEAR(blastFrame[bombs[1]] - blastFrame[bombs[2]], gapFrames, 1);
    EXPECT_NEAR(blastFrame[bombs[0]] - blastFrame[bombs[1]], gapFrames, 1);
    // After the last blast: its 0.2 s, then 1 s with the container open.
    EXPECT_NEAR(resultFrame - blastFrame[bombs[0]], 72, 1);
    EXPECT_FALSE(board.objPhysicFrames->ActiveSelf()) << "the container lets the balls fall out";
}

TEST_F(BombTest, GivenABombJustMadeByAChain_WhenPressedAtOnce_ThenItIgnoresTheTouchUntilItsBlockEnds) {
    StartOneColour(BallType::Green);
    const std::vector<Ball*> chain = FindColourPath(DataMaster::bombSChain, BallType::Green);
    ASSERT_FALSE(chain.empty());
    ASSERT_TRUE(game->DragChain(Ids(chain)));
    const std::vector<Ball*> made = Bombs();
    ASSERT_EQ(made.size(), 1u);
    Ball* bomb = made.front();

    // Pressed with no wait after the chain, unlike the bombs from MakeBomb, so the touch block is
    // still running.
    game->Press(bomb->Position());
    game->RunFixedSteps(2);
    EXPECT_TRUE(Board().board.bombList.empty()) << "the releasing finger cannot arm the new bomb";
    game->Release();
    // The steps already run come on top of this wait, so the next press falls after the block's
    // end.
    game->RunSeconds(Ball::bornTouchBlockSeconds);

    game->Press(bomb->Position());
    game->RunFixedSteps(2);
    EXPECT_EQ(Pointers(Board().board.bombList), std::vector<Ball*>{bomb}) << "armed once the block ended";
    game->Release();
}

TEST_F(BombTest, GivenAListedBallThatWentBackToThePool_WhenTheBlastComes_ThenItsNextLifeIsSpared) {
    StartBoard(fiveColours);
    Ball* bomb = MakeBomb(MiddleBall(), BombType::BombM);
    Board().SetBombArea(bomb);
    // The area lists its balls during a physics step; read straight after SetBombArea, it could
    // still be empty.
    game->RunFixedSteps(1);
    BombArea* area = Board().GetBombModel(BombType::BombM);
    Ball* listed = nullptr;
    for (Ball* ball : area->GetBombAreaBalls()) {
        // Entries can be null. An uncovered colour ball is wanted because the blast would pop it,
        // while a covered one would survive anyway and prove nothing.
        if (ball != nullptr && ball != bomb && ball->IsColour() && ball->hp == 0) {
            listed = ball;
        }
    }
    ASSERT_NE(listed, nullptr);

    // The ball goes back to the pool and, before any contact event, comes out as a new ball.
    Board().ReturnBall(listed);
    Ball* reborn = Board().PopBall();
    ASSERT_EQ(reborn, listed) << "the pool hands out the copy it took last";
    reborn->InitBall(BallType::Red, 0);
    Board().board.ballList.push_back(reborn);
    // No step runs after the swap, so the area still holds the pointer it listed, now to a ball in
    // a new life.
    Board().Bomb(area);

    EXPECT_FALSE(reborn->isDead) << "the area's entry was of the ball's former life";
}

} // namespace
} // namespace nibbora::test

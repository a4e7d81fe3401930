// Special balls on shipped steps: the boss (chains next to it, bomb stars, successive bosses,
// shields), rocks, drops reaching the floor, UFOs (chain length, damage, one defeat per UFO, a
// winning last move) and walls.

#include "PlayFixture.h"
#include "platform/Physics2D.h"

#include <algorithm>

namespace nibbora::test {
namespace {

// Plays shipped steps on a headless game and checks how special balls react to real drags and
// blasts. A test starts a step, notes the counters it cares about, then searches the settled heap
// for a fitting chain or bomb spot and drives the pointer through it. Results are read from the
// board's goal counters, lists and badges, which the tests and the running game share. Chains are
// searched anew before each drag, because the pops of the last one move the heap. Damage may
// arrive later than the input, so the pops, blasts or star flights have to be run out before the
// numbers are compared.
class SpecialBallsTest : public PlayFixture {
protected:
    /// Whether `target`'s solid collider overlaps the neighbour circle of `ball`.
    bool Touches(const Ball& ball, const Ball& target) {
        // Asks the physics scene rather than comparing centres, so a large target counts as
        // touched when its edge enters the circle, however far away its centre is.
        const std::vector<Collider*> hits = game->GetPhysics().OverlapCircleAll(
            ball.Position(), GameMaster::neighbourRadius, GameMaster::ballLayerMask);
        return std::find(hits.begin(), hits.end(), target.col) != hits.end();
    }

    /// A chain of `length` uncovered balls of one colour; its first ball touches `target`, or
    /// none of its balls does.
    std::vector<Ball*> ChainBy(const Ball& target, bool touching, size_t length = 3) {
        // Tries the ball types in enum order and returns the first path that fits, so the result
        // is the same on each run of the same heap. No fitting path gives an empty vector, which
        // callers must check before dragging.
        for (int32_t c = 0; c < CountOf<BallType>(); ++c) {
            const auto colour = static_cast<BallType>(c);
            std::vector<Ball*> path = FindPath(length, [&](const Ball& b, size_t i) {
                if (b.ballType != colour || b.hp != 0) {
                    return false;
                }
                const bool near = Touches(b, target);
                // With touching set, only index 0 has to be near: in a chain of three, balls 1 and
                // 2 pass either way. Without it, one near ball at any index would spoil the chain,
                // so each must be clear.
                return touching ? (i != 0 || near) : !near;
            });
            if (!path.empty()) {
                return path;
            }
        }
        return {};
    }

    /// A chain of three uncovered balls whose first touches `target`, recoloured to one colour.
    /// None of its balls touches another rock.
    std::vector<Ball*> MakeChainBy(const Ball& target) {
        const std::vector<BallHandle>& rocks = Board().board.rockList;
        std::vector<Ball*> path = FindPath(3, [&](const Ball& b, size_t i) {
            // Rules out balls beside a second rock. Such a rock would take a hit as well, and
            // callers compare the score with exactly one rock's worth.
            const bool nearOther = std::any_of(rocks.begin(), rocks.end(),
                                               [&](const Ball* r) { return r != &target && Touches(b, *r); });
            return b.IsColour() && b.hp == 0 && !nearOther && (i != 0 || Touches(b, target));
        });
        // The search accepts mixed colours, so the path becomes a valid chain only here. The first
        // ball gets its own type back, which keeps the reference colour stable through the loop,
        // and an empty path never reaches front().
        for (Ball* ball : path) {
            ball->ChangeBallType(path.front()->ballType);
        }
        return path;
    }

    /// Presses the ball as a bomb of that size and lets go; runs until the blast is over.
    void Blast(Ball* ball, BombType size) {
        ball->InitBomb(size);
        // A new bomb refuses touches for bornTouchBlockSeconds. The extra 0.05 s puts the press
        // safely past that block; an earlier press would not set the bomb off.
        game->RunSeconds(Ball::bornTouchBlockSeconds + 0.05f);
        game->Press(ball->Position());
        game->RunFixedSteps(2);
        game->Release();
        game->RunFixedSteps(1);
        // Waits for the end of the blast, not of its stars, so a boss still has its old hit points
        // here. A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(game->RunUntil([this] { return !Board().flags.isBombPlaying; }, 3.0f));
    }

    /// A living colour ball far from every special ball: a bomb there only reaches the boss.
    Ball* LoneBall(const Ball* awayFrom) {
        for (Ball* ball : game->Balls()) {
            // Distance is measured between centres. With a null awayFrom the distance test is
            // dropped and the first uncovered colour ball is taken.
            if (ball->IsColour() && !ball->isDead && ball->hp == 0 &&
                (awayFrom == nullptr || Point2::Distance(ball->Position(), awayFrom->Position()) > 3.0f)) {
                return ball;
            }
        }
        return nullptr;
    }

    /// Runs until the star flights of a blast have landed.
    void RunFlights() { game->RunSeconds(2.0f); }

    // A missing digit renderer reads as an empty name, so the comparison fails with a message
    // instead of crashing the test run.
    std::string Sprite(SpriteRenderer* digit) { return digit != nullptr ? digit->sprite : std::string{}; }
};

// [SECTION] Boss

TEST_F(SpecialBallsTest,
       GivenTheBossOf4_4_WhenChainsAndALargeBombHitIt_ThenItLosesOneThenTenOnTheStarsArrival) {
    StartPlay(4, 4);
    GameMaster& play = Board();
    Ball* boss = play.special.bossBall;
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(play.goals.bossHp, 15);
    EXPECT_EQ(boss->hp, 0) << "no shield";
    ASSERT_NE(play.special.objImageBossHp, nullptr);
    EXPECT_TRUE(play.special.objImageBossHp->ActiveSelf());
    EXPECT_EQ(play.special.objImageBossHp->Parent(), boss->node) << "the badge rides on the boss";
    // The badge splits the hit points into two digits: 15 shows as 1 and 5.
    EXPECT_EQ(Sprite(play.special.spriteBossHPTen), "hp_digit_1");
    EXPECT_EQ(Sprite(play.special.spriteBossHPOne), "hp_digit_5");

    const std::vector<Ball*> away = ChainBy(*boss, false);
    ASSERT_FALSE(away.empty());
    ASSERT_TRUE(game->DragChain(Ids(away)));
    game->RunUntilPopsEnd();
    EXPECT_EQ(play.goals.bossHp, 15) << "a chain away from the boss does not hit it";

    // Searched again because the first chain's pops have moved the heap, so an earlier path may no
    // longer be linked or near the boss.
    const std::vector<Ball*> near = ChainBy(*boss, true);
    ASSERT_FALSE(near.empty());
    ASSERT_TRUE(game->DragChain(Ids(near)));
    game->RunUntilPopsEnd();
    EXPECT_EQ(play.goals.bossHp, 14);

    Blast(LoneBall(boss), BombType::BombL);
    // Blast returns once the bomb has played out, while the damage travels with the star. The
    // value is therefore checked twice: 14 before the landing, and 14 - 10 = 4 after it.
    EXPECT_EQ(play.goals.bossHp, 14) << "the blast hits through its star, which is still flying";
    RunFlights();
    EXPECT_EQ(play.goals.bossHp, 4);
    // The boss badge keeps its tens digit at zero, unlike the UFO badge, which hides it.
    EXPECT_EQ(Sprite(play.special.spriteBossHPTen), "hp_digit_0");
    EXPECT_EQ(Sprite(play.special.spriteBossHPOne), "hp_digit_4");
}

TEST_F(SpecialBallsTest,
       GivenTheFirstBossOf9_2Beaten_WhenItGoes_ThenItScores500AndASecondBossComesWithSevenHp) {
    StartPlay(9, 2);
    GameMaster& play = Board();
    Ball* first = play.special.bossBall;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(play.goals.leftBoss, 1);
    // The id is kept because a ball object can be used again for another ball. An equal pointer
    // would not prove that the same boss is still there.
    const int64_t firstId = first->id;
    // A chain takes one point, so at 1 the next touching chain beats the boss without a long run
    // of drags.
    play.goals.bossHp = 1;
    const std::vector<Ball*> near = ChainBy(*first, true);
    ASSERT_FALSE(near.empty());
    const int32_t before = game->Score();
    ASSERT_TRUE(game->DragChain(Ids(near)));
    game->RunUntilPopsEnd();

    Ball* second = play.special.bossBall;
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->id, firstId);
    EXPECT_EQ(second->ballType, BallType::Boss);
    EXPECT_EQ(play.goals.bossHp, 7);
    // leftBoss counts the bosses still to come, not the one on the board. It drops from 1 to 0
    // when the second appears, and the goal stays open until that one is beaten too.
    EXPECT_EQ(play.goals.leftBoss, 0);
    // The exact sum also shows that the chain was paid once and that the new boss's arrival added
    // nothing.
    EXPECT_EQ(game->Score() - before, GameMaster::GetBallsScore(3) + DataMaster::bossScore);
    EXPECT_FALSE(play.goals.isClearBossGoal);
    EXPECT_EQ(play.special.objImageBossHp->Parent(), second->node) << "the badge moved to the new boss";
    EXPECT_EQ(Sprite(play.special.spriteBossHPOne), "hp_digit_7");
}

// A step whose boss starts shielded, with the bomb size that its shield is expected to answer to.
struct ShieldCase {
    int32_t stage, step;
    BombType shield;
};

class ShieldTest : public SpecialBallsTest, public ::testing::WithParamInterface<ShieldCase> {};

TEST_P(ShieldTest,
       GivenAShieldedBoss_WhenChainsAndEveryBombSizeHitIt_ThenOnlyTheMatchingSizeBreaksTheShield) {
    const ShieldCase c = GetParam();
    StartPlay(c.stage, c.step);
    GameMaster& play = Board();
    Ball* boss = play.special.bossBall;
    ASSERT_NE(boss, nullptr);
    // The shield lives on the ball itself: bombType is the size that breaks it and hp 1 means it
    // is up. The boss's hit points are kept apart in goals.bossHp.
    ASSERT_EQ(boss->bombType, c.shield);
    ASSERT_EQ(boss->hp, 1);
    EXPECT_FALSE(play.special.objImageBossHp->ActiveSelf()) << "no badge behind a shield";
    // Read from the step instead of written as a number, since the same body runs for several
    // steps. Later checks compare against this start value.
    const int32_t hp = play.goals.bossHp;

    const std::vector<Ball*> near = ChainBy(*boss, true);
    ASSERT_FALSE(near.empty());
    ASSERT_TRUE(game->DragChain(Ids(near)));
    game->RunUntilPopsEnd();
    EXPECT_EQ(play.goals.bossHp, hp) << "chains do nothing to a shielded boss";

    // The wrong sizes go first, while the shield is still up. For a BombS shield the loop blasts
    // with BombM and then BombL.
    for (BombType size : {BombType::BombS, BombType::BombM, BombType::BombL}) {
        if (size == c.shield) {
            continue;
        }
        Blast(LoneBall(boss), size);
        // The star must land before the check. Without this wait the shield would look untouched
        // simply because the hit had not arrived yet.
        RunFlights();
        EXPECT_EQ(boss->hp, 1) << "a bomb of another size leaves the shield";
        EXPECT_EQ(play.goals.bossHp, hp);
    }
    Blast(LoneBall(boss), c.shield);
    RunFlights();
    EXPECT_EQ(boss->hp, 0) << "the matching size breaks it";
    EXPECT_EQ(play.goals.bossHp, hp) << "breaking the shield takes no hit points";
    EXPECT_TRUE(play.special.objImageBossHp->ActiveSelf());
    EXPECT_EQ(play.special.objImageBossHp->Parent(), boss->node);

    const std::vector<Ball*> after = ChainBy(*boss, true);
    ASSERT_FALSE(after.empty());
    ASSERT_TRUE(game->DragChain(Ids(after)));
    game->RunUntilPopsEnd();
    // Uses up a single point, which shows that neither the earlier chains nor the four stages of
    // bombing left any hidden damage behind.
    EXPECT_EQ(play.goals.bossHp, hp - 1) << "chains hurt it once the shield is gone";
}

// One step for each bomb size, so each size is tried both as the match and as a wrong size.
INSTANTIATE_TEST_SUITE_P(Shields, ShieldTest,
                         ::testing::Values(ShieldCase{6, 4, BombType::BombS},
                                           ShieldCase{12, 3, BombType::BombM},
                                           ShieldCase{18, 2, BombType::BombL}));

// [SECTION] Rocks

TEST_F(SpecialBallsTest, GivenAStrengthTwoRockOf5_2_WhenChainsHitIt_ThenItWeakensTwiceAndGoesOnTheThird) {
    StartPlay(5, 2);
    GameMaster& play = Board();
    Ball* rock = nullptr;
    // Looks for a rock that a chain can be built against. The probe already recolours the path it
    // finds, so the loop stops at the first success.
    for (Ball* ball : play.board.rockList) {
        if (!MakeChainBy(*ball).empty()) {
            rock = ball;
            break;
        }
    }
    ASSERT_NE(rock, nullptr);
    // Sets the strength by hand, so the test does not depend on what the step gave this rock.
    rock->InitRock(2);
    const int64_t id = rock->id;
    const int32_t goal = play.goals.rockGoalCount;
    // Strength 2 takes three chains: 2 to 1, 1 to 0, then gone. The -1 stands for the breaking
    // hit, after which the rock's hp is no longer read.
    for (int32_t expected : {1, 0, -1}) {
        const std::vector<Ball*> near = MakeChainBy(*rock);
        ASSERT_FALSE(near.empty()) << "no chain next to the rock at strength " << rock->hp;
        const int32_t before = game->Score();
        ASSERT_TRUE(game->DragChain(Ids(near)));
        game->RunUntilPopsEnd();
        // The third chain pays the same rock score as the two that only weaken it; breaking brings
        // no extra points.
        EXPECT_EQ(game->Score() - before, GameMaster::GetBallsScore(3) + DataMaster::rockAScore);
        if (expected >= 0) {
            EXPECT_EQ(rock->hp, expected);
            EXPECT_EQ(play.goals.rockGoalCount, goal);
        }
    }
    // Looked up by id, because the rock pointer may by now belong to a different ball. Either a
    // missing or a dead ball counts as broken.
    const Ball* gone = game->FindBall(id);
    EXPECT_TRUE(gone == nullptr || gone->isDead) << "the third chain breaks it";
    EXPECT_TRUE(std::find(play.board.rockList.begin(), play.board.rockList.end(), rock) ==
                play.board.rockList.end());
    EXPECT_EQ(play.goals.rockGoalCount, goal - 1);
}

TEST_F(SpecialBallsTest,
       GivenARockNextToAHeldChain_WhenABlastTakesIt_ThenTheReleaseNeitherScoresNorCountsIt) {
    StartPlay(5, 2);
    GameMaster& play = Board();
    Ball* rock = nullptr;
    std::vector<Ball*> near;
    for (Ball* ball : play.board.rockList) {
        // Takes a natural chain without recolouring and lets it touch further rocks as well. Those
        // are counted separately further down.
        near = ChainBy(*ball, true);
        if (!near.empty()) {
            rock = ball;
            break;
        }
    }
    ASSERT_NE(rock, nullptr);
    // At strength 2 a chain hit would only weaken the rock, so its disappearance below must come
    // from the blast call.
    rock->InitRock(2);
    const int32_t goal = play.goals.rockGoalCount;
    ASSERT_TRUE(game->HoldChain(Ids(near)));
    game->RunFixedSteps(2);
    // The test needs the rock to be queued for the held chain. If it were not, the release would
    // skip it anyway and the checks below would prove nothing.
    ASSERT_TRUE(std::find(play.board.rockCheckList.begin(), play.board.rockCheckList.end(), rock) !=
                play.board.rockCheckList.end());

    int32_t before = game->Score();
    play.AttackRock(rock); // what a blast does to a rock in its area, at any strength
    EXPECT_EQ(game->Score() - before, DataMaster::rockAScore);
    EXPECT_EQ(play.goals.rockGoalCount, goal - 1);
    EXPECT_TRUE(std::find(play.board.rockList.begin(), play.board.rockList.end(), rock) ==
                play.board.rockList.end());
    EXPECT_TRUE(play.board.rockCheckList.empty() ||
                std::find(play.board.rockCheckList.begin(), play.board.rockCheckList.end(), rock) ==
                    play.board.rockCheckList.end());

    // Other rocks next to the chain still take their hit.
    const auto others = static_cast<int32_t>(play.board.rockCheckList.size());
    // Must be counted before the release, because the hit changes hp. Rocks at 0 break and lower
    // the goal, stronger ones only score: with two others, one of them at 0, the release adds two
    // rock scores and takes one from the goal.
    const auto weakOthers =
        static_cast<int32_t>(std::count_if(play.board.rockCheckList.begin(), play.board.rockCheckList.end(),
                                           [](const Ball* r) { return r->hp == 0; }));
    before = game->Score();
    game->Release();
    game->RunFixedSteps(2);
    game->RunUntilPopsEnd();
    EXPECT_EQ(game->Score() - before, GameMaster::GetBallsScore(3) + DataMaster::rockAScore * others)
        << "the taken rock (and the ball that replaced it) earns nothing more";
    EXPECT_EQ(play.goals.rockGoalCount, goal - 1 - weakOthers) << "counted once";
}

// [SECTION] Drops

class DropTest : public SpecialBallsTest {
protected:
    /// Breaks the balls under the drop until it has reached the floor (or `done` holds).
    bool LowerToFloor(Ball* drop, const std::function<bool()>& done) {
        GameMaster& play = Board();
        // Popped balls are not replaced while this is off. Otherwise new balls would keep
        // refilling the heap and the drop could not sink.
        play.flags.isEnableRebornBall = false;
        // Up to 60 rounds of half a second, so the wait ends after 30 s of game time even if the
        // drop gets stuck.
        for (int round = 0; round < 60 && !done(); ++round) {
            Ball* below = nullptr;
            for (Ball* ball : game->Balls()) {
                // Picks the highest uncovered colour ball in a narrow column under the drop, the
                // one most likely to be holding it up. With none there, the round just lets the
                // heap settle.
                if (ball->IsColour() && !ball->isDead && ball->hp == 0 &&
                    ball->Position().y < drop->Position().y &&
                    std::abs(ball->Position().x - drop->Position().x) < 0.85f &&
                    (below == nullptr || ball->Position().y > below->Position().y)) {
                    below = ball;
                }
            }
            if (below != nullptr) {
                play.BreakBall(below, false, false);
            }
            game->RunSeconds(0.5f);
        }
        // Asked before replacement is switched on again, and asked once more after a successful
        // loop, so a callback with side effects must bear a repeated call.
        const bool reached = done();
        play.flags.isEnableRebornBall = true;
        return reached;
    }
};

TEST_F(DropTest, GivenASeedOf4_2_WhenItReachesTheFloor_ThenItIsDeliveredFor200AndTheNextDropComes) {
    StartPlay(4, 2);
    GameMaster& play = Board();
    ASSERT_FALSE(play.board.seedBallList.empty());
    Ball* seed = play.board.seedBallList.front();
    const int64_t id = seed->id;
    const int32_t goal = play.goals.dropGoalCount;
    const int32_t toCreate = play.goals.dropGoalCountAll;
    ASSERT_GT(toCreate, 0);
    int32_t scoreAtDelivery = 0;
    int32_t scoreBefore = 0;
    // The callback refreshes scoreBefore at each check while the seed is still there, so the
    // difference covers just the final round. A changed id counts as delivered, since the object
    // may already be another ball.
    ASSERT_TRUE(LowerToFloor(seed, [&] {
        if (seed->id == id && !seed->isDead) {
            scoreBefore = game->Score();
            return false;
        }
        scoreAtDelivery = game->Score();
        return true;
    }));
    EXPECT_EQ(play.goals.dropGoalCount, goal - 1);
    EXPECT_EQ(scoreAtDelivery - scoreBefore, DataMaster::dropScore)
        << "no ball broke in the last half second";
    ASSERT_EQ(play.board.seedList.size(), 1u) << "a ground marker";
    EXPECT_EQ(play.board.seedList.front()->sprite()->sprite, "ground_marker_seed");
    EXPECT_EQ(play.goals.dropGoalCountAll, toCreate - 1) << "the next drop is created";
    // Equal counts mean that the delivered seed has left the list and its successor has joined it.
    EXPECT_EQ(CountLiving(BallType::Drop), static_cast<int>(play.board.seedBallList.size()));
}

TEST_F(DropTest, GivenAFlowerOf8_8OnTheFloor_WhenTwoBlastsHitIt_ThenItIsDeliveredAtTheSecond) {
    StartPlay(8, 8);
    GameMaster& play = Board();
    ASSERT_FALSE(play.board.seedBallList.empty());
    Ball* flower = play.board.seedBallList.front();
    ASSERT_EQ(flower->hp, 3);
    const int64_t id = flower->id;
    ASSERT_TRUE(LowerToFloor(flower, [&] { return !play.board.seedDropList.empty(); }));
    ASSERT_EQ(play.board.seedDropList.front(), flower) << "unripe: it lies on the floor";
    const int32_t goal = play.goals.dropGoalCount;

    // The nearest ball as a large bomb: the floor around the flower was cleared to lower it.
    auto blastNextTo = [&] {
        // Refills the cleared floor and lets the balls settle, so that there is something near the
        // flower to turn into a bomb.
        play.CreateNormalBalls(12);
        game->RunSeconds(2.0f);
        Ball* near = nullptr;
        for (Ball* ball : game->Balls()) {
            if (ball != flower && !ball->isDead && ball->IsColour() &&
                (near == nullptr || Point2::Distance(ball->Position(), flower->Position()) <
                                        Point2::Distance(near->Position(), flower->Position()))) {
                near = ball;
            }
        }
        ASSERT_NE(near, nullptr);
        // Fails at the setup when the nearest ball is too far off, rather than later with a
        // puzzling hp. It leaves only the lambda, not the test.
        ASSERT_LT(Point2::Distance(near->Position(), flower->Position()), 2.3f);
        Blast(near, BombType::BombL);
    };
    int32_t before = game->Score();
    blastNextTo();
    EXPECT_EQ(flower->id, id);
    EXPECT_EQ(flower->hp, 2);
    EXPECT_FALSE(flower->isDead) << "a flower at 2 still lies unripe";
    EXPECT_EQ(play.goals.dropGoalCount, goal);
    // Only a lower bound, because the blast also pops an unknown number of other balls.
    EXPECT_GE(game->Score() - before, DataMaster::dropScore);

    game->RunSeconds(0.5f);
    before = game->Score();
    blastNextTo();
    EXPECT_TRUE(flower->isDead || flower->id != id) << "delivered at its second hit";
    EXPECT_EQ(play.goals.dropGoalCount, goal - 1);
    EXPECT_GE(game->Score() - before, 2 * DataMaster::dropScore) << "the hit and the delivery";
    ASSERT_EQ(play.board.seedList.size(), 1u);
    // rfind with position 0 is a prefix test: the name must begin with this text, and the rest may
    // vary.
    EXPECT_EQ(play.board.seedList.front()->sprite()->sprite.rfind("ground_marker_flower_", 0), 0u);
}

// [SECTION] UFOs

class UFOTest : public SpecialBallsTest {
protected:
    // Set by StartUfos, which has to run before ChainThroughUfo: the search compares addresses
    // with it and reads its colour.
    Ball* ufo = nullptr;

    /// `colourCount` balls around the first UFO, recoloured to its colour, with the UFO second.
    std::vector<Ball*> ChainThroughUfo(size_t colourCount) {
        // Index 1 accepts this UFO alone and the other places any uncovered colour ball. With
        // colourCount 3 the path is colour, UFO, colour, colour; callers check the size, as no
        // path gives an empty vector.
        const std::vector<Ball*> path = FindPath(colourCount + 1, [&](const Ball& b, size_t i) {
            return i == 1 ? &b == ufo : (b.IsColour() && b.hp == 0);
        });
        for (Ball* ball : path) {
            if (ball != ufo) {
                ball->ChangeBallType(ufo->ufoType);
            }
        }
        return path;
    }

    void StartUfos() {
        StartPlay(8, 6);
        for (Ball* ball : game->Balls()) {
            if (ball->ballType == BallType::UFO) {
                ufo = ball;
                break;
            }
        }
        ASSERT_NE(ufo, nullptr);
        ASSERT_EQ(ufo->hp, 6);
        ASSERT_EQ(ufo->ufoType, BallType::Red);
    }
};

TEST_F(UFOTest, GivenTheUfoOf8_6_WhenChainedThrough_ThenThreeBallsDoNotResolveAndFourTakeThreePoints) {
    StartUfos();
    GameMaster& play = Board();
    // A chain with a UFO needs one ball more than usual, so three are dropped: no damage, no turn
    // used, no ball lost.
    const std::vector<Ball*> three = ChainThroughUfo(2);
    ASSERT_EQ(three.size(), 3u);
    const int32_t turns = play.limit.leftTurn;
    const int32_t ufosLeft = play.goals.leftUFO;
    ASSERT_TRUE(game->DragChain(Ids(three)));
    game->RunSeconds(1.0f);
    EXPECT_EQ(ufo->hp, 6);
    EXPECT_EQ(play.limit.leftTurn, turns) << "Red, UFO, Red does not resolve";
    EXPECT_TRUE(std::none_of(three.begin(), three.end(), [](const Ball* b) { return b->isDead; }));

    const std::vector<Ball*> four = ChainThroughUfo(3);
    ASSERT_EQ(four.size(), 4u);
    ASSERT_TRUE(game->DragChain(Ids(four)));
    game->RunSeconds(1.0f);
    // Three colour balls take three points: 6 - 3 = 3. The UFO does not count itself.
    EXPECT_EQ(ufo->hp, 3) << "one point per non-UFO ball";
    EXPECT_EQ(play.limit.leftTurn, turns - 1);
    EXPECT_EQ(play.goals.leftUFO, ufosLeft) << "the UFO lives on";
    // ballNum is the UFO's badge slot and indexes the digit arrays.
    const SpriteRenderer* ones = play.special.spriteUFOHPOnes[static_cast<size_t>(ufo->ballNum)];
    EXPECT_EQ(ones->sprite, "hp_digit_3");
}

TEST_F(UFOTest, GivenUfoHitPoints_WhenTheBadgeIsDrawn_ThenTheTensShowOnlyWhenNotZeroAndTheOnesMoveBeside) {
    StartUfos();
    GameMaster& play = Board();
    const auto slot = static_cast<size_t>(ufo->ballNum);
    SpriteRenderer* tens = play.special.spriteUFOHPTens[slot];
    SpriteRenderer* ones = play.special.spriteUFOHPOnes[slot];
    ASSERT_NE(tens, nullptr);
    ASSERT_NE(ones, nullptr);
    struct Case {
        int32_t hp;
        bool tensShown;
        const char* tensDigit;
        const char* onesDigit;
        float onesX;
    };
    // The cases cover the edges: 12 splits into 1 and 2, 5 hides the tens and centres the ones,
    // 123 has twelve tens and shows a capped 9 beside the 3, and -1 is drawn as 0.
    for (const Case c :
         {Case{12, true, "hp_digit_1", "hp_digit_2", 0.08f}, Case{5, false, "", "hp_digit_5", 0.0f},
          Case{123, true, "hp_digit_9", "hp_digit_3", 0.08f}, Case{-1, false, "", "hp_digit_0", 0.0f}}) {
        ufo->hp = c.hp;
        play.ChangeUFOHpUI(ufo);
        EXPECT_EQ(tens->node->ActiveSelf(), c.tensShown) << c.hp;
        if (c.tensShown) {
            EXPECT_EQ(tens->sprite, c.tensDigit) << c.hp;
        }
        EXPECT_EQ(ones->sprite, c.onesDigit) << c.hp;
        EXPECT_FLOAT_EQ(ones->node->LocalPosition().x, c.onesX) << c.hp;
    }
}

TEST_F(UFOTest, GivenAChainAndABlastOnOneUfo_WhenBothBeatIt_ThenItIsBeatenOnceAndOneReplacementComes) {
    StartUfos();
    GameMaster& play = Board();
    // Neither hit is enough alone: 4 - 3 leaves 1. Together they go past zero, which is where a
    // second defeat could be counted by mistake.
    ufo->hp = 4;
    const std::vector<Ball*> chain = ChainThroughUfo(3);
    ASSERT_EQ(chain.size(), 4u);
    Ball* bomb = nullptr;
    for (Ball* ball : game->Balls()) {
        // The bomb must lie outside the chain, or the drag would pop it, and close enough to the
        // UFO for a small blast.
        if (ball->IsColour() && std::find(chain.begin(), chain.end(), ball) == chain.end() &&
            Point2::Distance(ball->Position(), ufo->Position()) < 1.5f) {
            bomb = ball;
            break;
        }
    }
    ASSERT_NE(bomb, nullptr);
    const int32_t left = play.goals.leftUFO;
    const int32_t toCreate = play.goals.ufoCountAll;
    ASSERT_TRUE(game->DragChain(Ids(chain)));
    Blast(bomb, BombType::BombS); // 3 more points while the chain's 3 are still being taken
    game->RunSeconds(3.0f);

    EXPECT_EQ(play.goals.leftUFO, left - 1);
    EXPECT_EQ(play.goals.ufoCountAll, toCreate - 1) << "one replacement";
    // The untouched UFO and one replacement.
    EXPECT_EQ(CountLiving(BallType::UFO), 2);
    // Every badge shown rides on a living UFO: the beaten one's went back before its ball did.
    for (Node* badge : play.special.objImageUFOHps) {
        if (badge->ActiveSelf()) {
            // A shown badge is a child of its ball's node, so the parent leads back to the owner.
            const Ball* owner = badge->Parent()->GetBehaviour<Ball>();
            ASSERT_NE(owner, nullptr);
            EXPECT_EQ(owner->ballType, BallType::UFO);
            EXPECT_FALSE(owner->isDead);
        }
    }
}

TEST_F(UFOTest, GivenTheLastMove_WhenItsChainBeatsTheLastUfo_ThenTheStepClearsInsteadOfFailing) {
    StartUfos();
    GameMaster& play = Board();
    // Six colour balls give six points, exactly the UFO's hit points, so this one chain beats it.
    const std::vector<Ball*> chain = ChainThroughUfo(6);
    ASSERT_EQ(chain.size(), 7u);
    // The last UFO to beat, on the last move; the other one on the board no longer counts.
    play.goals.leftUFO = 1;
    play.goals.ufoCountAll = 0;
    // Together with the zero above, this leaves no UFO waiting to be created and no other UFO goal
    // open, so the defeat alone decides the step.
    play.goals.ufoGoalCounts = {};
    play.limit.leftTurn = 1;
    ASSERT_TRUE(game->DragChain(Ids(chain)));
    ASSERT_TRUE(RunUntilGameSet(8.0f));
    EXPECT_EQ(play.goals.leftUFO, 0);
    EXPECT_TRUE(play.flags.isStageClear) << "the UFO was beaten after the pops ended, before the decision";
}

TEST_F(UFOTest, GivenTwoUfosInAChain_WhenTheLastIsBacktracked_ThenTheChainStillTargetsAUfo) {
    StartUfos();
    GameMaster& play = Board();
    std::vector<Ball*> path = ChainThroughUfo(2); // Red, UFO, Red
    ASSERT_EQ(path.size(), 3u);
    // The third ball becomes a second UFO of the same colour, and a Red ball follows it.
    path[2]->InitUFO(static_cast<int32_t>(BallType::Red), 6, 4);
    Ball* after = nullptr;
    for (Ball* ball : game->Balls()) {
        // The extra ball must be linked to the third one and not be in the path yet; it then
        // extends the chain to Red, UFO, UFO, Red.
        if (ball->IsColour() && ball->hp == 0 && std::find(path.begin(), path.end(), ball) == path.end() &&
            GameMaster::IsNeighbour(*path[2], *ball)) {
            after = ball;
            break;
        }
    }
    ASSERT_NE(after, nullptr);
    after->ChangeBallType(BallType::Red);
    std::vector<int64_t> ids = Ids(path);
    ids.push_back(after->id);
    ASSERT_TRUE(game->HoldChain(ids));
    ASSERT_TRUE(play.flags.isTargetUFO);
    // Back over the Red ball, then over the second UFO: the first UFO stays.
    game->Move(path[2]->Position());
    game->RunFixedSteps(3);
    game->Move(path[1]->Position());
    game->RunFixedSteps(3);
    // Red and the first UFO remain. The target flag has to follow what is still in the chain, not
    // merely be cleared when some UFO leaves it.
    ASSERT_EQ(play.board.checkList.size(), 2u);
    EXPECT_TRUE(play.flags.isTargetUFO);
    EXPECT_EQ(play.RequiredChainLength(), DataMaster::matchSuccessCount + 1);
    game->Release();
    game->RunFixedSteps(2);
}

// [SECTION] Walls

TEST_F(SpecialBallsTest, GivenTheWallStep11_5_WhenItStarts_ThenOneWallStandsInTheContainer) {
    StartPlay(11, 5);
    GameMaster& play = Board();
    ASSERT_EQ(play.board.wallList.size(), 1u);
    Node* wall = play.board.wallList.front();
    EXPECT_TRUE(wall->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(wall->WorldPosition().y, GameMaster::wallPosition.y);
    // Its pieces are solid: a point inside one hits a collider of the default layer.
    const Node* piece = wall->Child(0);
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(piece->body, nullptr);

    // Starting again on the running board is the restart case: the old wall has to be gone from
    // the list before the new one is added.
    play.StartGame();
    ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    EXPECT_EQ(play.board.wallList.size(), 1u) << "a restart builds one wall, not a second";
}

} // namespace
} // namespace nibbora::test

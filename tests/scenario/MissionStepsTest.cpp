// A stage step of three mission steps: the balls and the remaining limit carry into the next
// mission step, a spent limit carries in as 1, and each mission shows its own goals.

#include "PlayFixture.h"
#include "definitions/DBManager.h"

#include <algorithm>

namespace nibbora::test {
namespace {

class MissionStepsTest : public PlayFixture {};

// The balls of the fill: a mission's own UFOs and drops join them when it starts.
std::vector<int64_t> SortedIds(const std::vector<Ball*>& balls) {
    std::vector<int64_t> ids;
    for (const Ball* ball : balls) {
        if (ball->ballType != BallType::UFO && ball->ballType != BallType::Drop) {
            ids.push_back(ball->id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST_F(MissionStepsTest,
       GivenAThreeMissionStep_WhenTheMissionsAdvance_ThenBallsAndLimitCarryAndASpentLimitBecomesOne) {
    constexpr int32_t stage = 7; // 7-8: UFO, then drops, then blue stars, on one move limit
    constexpr int32_t step = 8;
    const StageTable& table = game->Scene().db->Table();
    ASSERT_NE(table.FindStageInfo(stage, step, 2), nullptr);
    StartPlay(stage, step);
    GameMaster& play = Board();
    ASSERT_EQ(play.mode.missionStepMax, 2);
    ASSERT_EQ(play.mode.missionStep, 0);
    const std::vector<int64_t> ballsBefore = SortedIds(game->Balls());
    ASSERT_EQ(ballsBefore.size(), static_cast<size_t>(DataMaster::startBallCount));
    play.limit.leftTurn = 10;

    play.NextMission();
    ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isPlayable; }, HeadlessGame::maxStartSeconds));

    EXPECT_EQ(play.mode.missionStep, 1);
    EXPECT_EQ(play.limit.leftTurn, 10);
    EXPECT_EQ(SortedIds(game->Balls()), ballsBefore) << "the same balls stay in the container";
    EXPECT_EQ(play.mode.goalTypes, table.FindStageInfo(stage, step, 1)->goalTypes);
    EXPECT_EQ(play.goals.dropGoalCount, table.FindStageInfo(stage, step, 1)->dropGoal);
    EXPECT_GE(CountLiving(BallType::Drop), 1) << "the drop mission brings its drops";

    play.limit.leftTurn = 0;
    play.NextMission();
    ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isPlayable; }, HeadlessGame::maxStartSeconds));

    EXPECT_EQ(play.mode.missionStep, 2);
    EXPECT_EQ(play.limit.leftTurn, 1) << "a spent limit carries in as one last move";
    EXPECT_EQ(play.goals.starGoalCountsMax, table.FindStageInfo(stage, step, 2)->starGoals);
    EXPECT_EQ(SortedIds(game->Balls()), ballsBefore);

    play.NextMission();
    EXPECT_EQ(play.mode.missionStep, 2) << "there is no mission after the last";
}

TEST_F(MissionStepsTest,
       GivenTwoPopSequencesRunning_WhenTheMissionAdvances_ThenNoKilledBallStaysInTheContainer) {
    StartPlay(7, 8);
    GameMaster& play = Board();
    std::vector<Ball*> balls = game->Balls();
    ASSERT_GE(balls.size(), 8u);
    // Two resolutions in flight: an older, longer one and the latest, as two quick chains leave.
    auto older = std::make_shared<GameMaster::BallStack>(balls.begin(), balls.begin() + 6);
    auto latest = std::make_shared<GameMaster::BallStack>(balls.begin() + 6, balls.begin() + 8);
    for (size_t i = 0; i < 8; ++i) {
        play.KillBall(balls[i]);
    }
    play.StartDestroyBallPlay(older, false);
    play.board.deadList = latest;
    play.StartDestroyBallPlay(latest, false);
    ASSERT_FALSE(older->empty());

    play.NextMission();
    ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    game->RunSeconds(1.0f);

    const std::vector<Ball*> after = game->Balls();
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const Ball* ball) { return ball->isDead; }))
        << "every cut-short pop ended";
    EXPECT_EQ(static_cast<int>(SortedIds(game->Balls()).size()), DataMaster::startBallCount);
}

TEST_F(MissionStepsTest, GivenABombHeldArmed_WhenTheMissionAdvances_ThenTheNextMissionStillChains) {
    StartPlay(7, 8);
    GameMaster& play = Board();
    Ball* bomb = play.CreateBomb(Point2{0.0f, 3.5f}, BombType::BombS);
    ASSERT_NE(bomb, nullptr);
    game->RunSeconds(1.5f); // settled and past its touch block
    game->Press(bomb->Position());
    game->RunFixedSteps(2);
    ASSERT_FALSE(play.board.bombList.empty()) << "armed";

    // The mission ends under the finger (a goal completed by something else than the press).
    play.NextMission();
    game->Release();
    ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isPlayable; }, HeadlessGame::maxStartSeconds));

    EXPECT_TRUE(play.board.bombList.empty());
    EXPECT_EQ(play.bombs.selectBomb, BombType::End);
    const int32_t scoreBefore = game->Score();
    ChainThree();
    game->RunFixedSteps(1);
    EXPECT_GT(game->Score(), scoreBefore) << "a chain of the next mission resolves";
}

} // namespace
} // namespace nibbora::test

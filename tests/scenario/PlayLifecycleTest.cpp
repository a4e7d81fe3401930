// Starting a play from the stored records, and what the game going to the background does to it.

#include "PlayFixture.h"
#include "definitions/DBManager.h"
#include "platform/Engine.h"
#include "presentation/MenuManager.h"

namespace nibbora::test {
namespace {

class PlayLifecycleTest : public PlayFixture {};

TEST_F(PlayLifecycleTest, GivenStoredFailures_WhenAStepStarts_ThenOnlyAStepWithoutStarsPlaysWithThem) {
    struct Case {
        int32_t storedStars;
        int32_t failCount;
        bool isNewStageClear;
        int32_t comboTimeMax; ///< stage 7: 80 ticks, four failures add 20, capped at 90
    };
    for (const Case c : {Case{0, 4, true, 90}, Case{2, 0, false, 80}}) {
        SetUp();
        Settings().Set(StoreKeys::failCount, 4);
        Settings().SetStageStar(DBManager::GetStageKey(7, 6), c.storedStars);
        StartPlay(7, 6);
        const GameMaster& play = Board();
        EXPECT_EQ(play.mode.failCount, c.failCount) << c.storedStars << " stars stored";
        EXPECT_EQ(play.mode.isNewStageClear, c.isNewStageClear);
        EXPECT_EQ(play.limit.comboTimeMax, c.comboTimeMax);
        EXPECT_EQ(StoredFailCount(), 4) << "starting writes no failure";
    }
}

TEST_F(PlayLifecycleTest, GivenTheGameGoesToTheBackground_WhenTheBoardIsOpenOrNot_ThenOnlyAnOpenBoardPauses) {
    Engine& engine = game->GetEngine();
    game->Profile().InitStageInfo(5, 3);
    // The play's own start, in the shown game layer (the menu's fade is not part of this).
    game->Scene().menu->ShowGameLayerNow();
    Board().StartGame();
    game->RunSeconds(0.5f);
    ASSERT_FALSE(Board().flags.isPlayable);

    Board().OnApplicationBackground();
    EXPECT_FLOAT_EQ(engine.time.timeScale, 1.0f) << "the start sequence carries on";
    ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));

    Board().OnApplicationBackground();
    EXPECT_FLOAT_EQ(engine.time.timeScale, 0.0f);
    EXPECT_FALSE(Board().flags.isPlayable);
    const int32_t movesLeft = Board().limit.leftTurn;
    game->RunSeconds(2.0f);
    EXPECT_FALSE(Board().flags.isPlayable) << "the real-time timer finds the board closed";

    Board().OnClickedResumeButton();
    game->RunFrames(1);
    EXPECT_FLOAT_EQ(engine.time.timeScale, 1.0f);
    EXPECT_TRUE(Board().flags.isPlayable);
    EXPECT_EQ(Board().limit.leftTurn, movesLeft);
}

} // namespace
} // namespace nibbora::test

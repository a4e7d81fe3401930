// Starting a play from the stored records, what the game going to the background does to it, and
// what a pause or the tip leaves behind once the play is over.

#include "PlayFixture.h"
#include "definitions/DBManager.h"
#include "platform/Engine.h"
#include "presentation/MenuManager.h"
#include "presentation/UIManager.h"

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

TEST_F(PlayLifecycleTest, GivenAClearOrAGameSetUnderWay_WhenAPauseOrTheTipIsClosed_ThenTheBoardStaysClosed) {
    enum class Moment { ClearSequence, GameSet };
    enum class Hold { BackKeyTwice, PauseButtons, Tip };
    struct Case {
        Moment moment;
        Hold hold;
    };
    std::vector<Case> cases;
    for (const Moment moment : {Moment::ClearSequence, Moment::GameSet}) {
        for (const Hold hold : {Hold::BackKeyTwice, Hold::PauseButtons, Hold::Tip}) {
            cases.push_back({moment, hold});
        }
    }
    for (const Case c : cases) {
        SCOPED_TRACE(testing::Message() << "moment " << static_cast<int>(c.moment) << ", hold "
                                        << static_cast<int>(c.hold));
        SetUp();
        StartPlay(1, 2);
        GameMaster& play = Board();
        play.goals.isClearStarGoal = play.goals.isClearScoreGoal = true;
        play.CheckCompleteAllGoal();
        ASSERT_TRUE(play.flags.isStageClear);
        if (c.moment == Moment::GameSet) {
            // The last bombs go off and the records are written while the play is still shown.
            ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isGameSet; }, 5.0f));
            ASSERT_TRUE(play.flags.isGameMode);
        }
        game->RunFrames(1);

        if (c.hold == Hold::BackKeyTwice) {
            // During the clear sequence the first press pauses and the second resumes.
            game->GetInput().BackKey();
            game->RunSeconds(PlayerInfoManager::backKeyDelaySeconds + 0.1f);
            game->GetInput().BackKey();
            game->RunFrames(2);
            EXPECT_FALSE(game->Scene().ui->IsActivedPausePopup());
        } else if (c.hold == Hold::PauseButtons) {
            play.OnClickedPauseButton();
            game->RunFrames(1);
            play.OnClickedResumeButton();
        } else {
            play.OnClickedShowTip();
            game->RunFrames(1);
            play.OnClickedCloseTip();
        }

        EXPECT_FALSE(play.flags.isPlayable);
        game->RunFrames(1);
        EXPECT_FALSE(play.flags.isPlayable) << "no chain can score after the goals were met or the limit ran out";
    }
}

} // namespace
} // namespace nibbora::test

// What a play of a map step earns and records: stars, star gold, fever gold and star-reward
// points on a clear, the failure count, the continue offer and the next step.

#include "PlayFixture.h"
#include "app/WindowPlayKeys.h"
#include "definitions/DBManager.h"
#include "presentation/MenuManager.h"
#include "presentation/UIManager.h"
#include "presentation/ServicePanel.h"
#include "profile/GameProgress.h"
#include "services/GameServiceManager.h"
#include "services/local/LocalGameService.h"
#include "unit/platform/StoreTestSupport.h"

namespace nibbora::test {
namespace {

// Ends real plays in a headless game and checks what each ending pays, stores and opens. Tests
// start a step with StartPlay, bring its end on through ClearWithScore or FailOnLastMove, and then
// compare the settings store, the profile, the progress record and the HUD panels. Panels and
// scene changes need game frames, so a test waits with RunUntil or RunSeconds before it presses or
// reads what comes next. Most table tests call SetUp again for each case to begin from a new game;
// the star test keeps one game, because each of its clears builds on the stars stored before.
class ResultTest : public PlayFixture {
protected:
    /// Completes the goal set with the given score, as the last chain of a play would, and runs
    /// until the clear panel shows.
    void ClearWithScore(int32_t score) {
        GameMaster& play = Board();
        game->Profile().Setcore(score);
        GameMaster::GoalState& goals = play.goals;
        // Raising the flags by hand lets the goal check pass whatever goals the step really has,
        // so one helper serves steps as different as 1-2 and 7-8. The score is already in the
        // profile by then, ready for the stars to be worked out from it.
        for (bool* flag : {&goals.isClearStarGoal, &goals.isClearSpecialGoal, &goals.isClearScoreGoal,
                           &goals.isClearBossGoal, &goals.isClearRockGoal, &goals.isClearJellyGoal,
                           &goals.isClearDropGoal, &goals.isClearUFOGoal, &goals.isClearOverGoal,
                           &goals.isClearComboGoal, &goals.isClearAllStarGoal}) {
            *flag = true;
        }
        // The callers' scores are chosen around this limit: 500, 520 and 810 reach three stars,
        // 400 reaches two. If the limit moved, their expected stars and gold would be wrong, so
        // the helper stops here first.
        ASSERT_EQ(goals.scoreMax, 500) << "the three-star score of map steps";
        play.CheckCompleteAllGoal();
        ASSERT_TRUE(play.flags.isStageClear);
        // The clear flag is set within the check itself, but the panel comes some frames later. A
        // failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(game->RunUntil([this] { return Hud().IsActivedClearPopup(); }, 10.0f));
    }

    /// Spends the last move on a chain and runs the limit decision out.
    void FailOnLastMove() {
        // With one move left, the chain drawn next uses up the limit. The board must be playable
        // when this helper is called, because it draws a real chain.
        Board().limit.leftTurn = 1;
        ChainThree();
        ASSERT_TRUE(RunUntilGameSet());
        game->RunFrames(2); // the panel shows one frame after the decision
    }

    // These accessors look their object up on each call, so they stay right after a test has
    // replaced the game. A reference kept from before would dangle.
    UIManager& Hud() { return *game->Scene().ui; }
    int32_t Gold() { return Settings().Get(StoreKeys::gold); }
    int32_t StarReward() { return Settings().Get(StoreKeys::starReward); }
    int32_t StoredStars(int32_t stage, int32_t step) {
        return Settings().GetStageStar(DBManager::GetStageKey(stage, step));
    }
};

// The cases share one game and their order matters: each starts from the stars the last one
// stored. The first two stars pay 2 + 3 gold and the third pays 5, so going from two stars to
// three gains 5 gold and 1 reward point.
TEST_F(ResultTest, GivenClearsOfOneStep_WhenTheStarsRiseOrNot_ThenOnlyNewStarsPayAndAreStored) {
    struct Case {
        int32_t score;
        int32_t storedStars; ///< after the clear
        int32_t goldGained;  ///< star gold, plus fever gold 10 on the first clear (no fever)
        int32_t starRewardGained;
    };
    const Case cases[] = {
        {400, 2, 2 + 3 + 10, 2}, // first clear: two stars
        {520, 3, 5, 1},          // the third star only
        {100, 3, 0, 0},          // fewer stars than stored: nothing
    };
    for (const Case& c : cases) {
        // Gold and reward points pile up over the cases, so each clear is measured as a difference
        // from here.
        const int32_t goldBefore = Gold();
        const int32_t rewardBefore = StarReward();
        StartPlay(1, 2);
        // Set after the play has started, so the zero expected below can come only from the clear
        // and not from a count that was zero all along.
        Settings().Set(StoreKeys::failCount, 2);

        ClearWithScore(c.score);

        EXPECT_EQ(StoredStars(1, 2), c.storedStars) << "score " << c.score;
        // Stars live in two places, the settings store and the progress record. A clear has to
        // update both, or the map and the next payout would disagree.
        EXPECT_EQ(GameProgress::getInstance()->GetData(1, 2), c.storedStars) << "score " << c.score;
        EXPECT_EQ(Gold() - goldBefore, c.goldGained) << "score " << c.score;
        EXPECT_EQ(game->Profile().gold, Gold()) << "the profile and the store agree";
        EXPECT_EQ(StarReward() - rewardBefore, c.starRewardGained) << "score " << c.score;
        EXPECT_EQ(StoredFailCount(), 0) << "every clear resets the failures";
        EXPECT_EQ(Settings().Get(StoreKeys::rankStageMax), 1);
        EXPECT_FALSE(Board().flags.isGameMode);
    }
}

// In rank mode the progress entry holds a best score where a map step holds stars. Saving is
// called directly, without a clear, and must not write a star count over the 1500.
TEST_F(ResultTest, GivenARankModeBest_WhenARankPlayIsSaved_ThenTheBestEntryKeepsTheScore) {
    StartPlay(99, 1);
    GameProgress* progress = GameProgress::getInstance();
    ASSERT_NE(progress, nullptr);
    progress->InputData(DBManager::GetStageKey(99, 1), 1500);

    Board().SaveGameData();

    EXPECT_EQ(progress->GetData(99, 1), 1500) << "9901 is the Turn mode's best score, not its stars";
}

TEST_F(ResultTest, GivenThreeFailuresInARow_WhenTheStepIsThenCleared_ThenFailCountGoes123Then0) {
    StartPlay(1, 2);
    // Each round fails, declines the continue, waits for the game over panel and retries. The
    // count has to survive the retry: a retry that reset it would show 1 again in the second
    // round.
    for (int32_t failures = 1; failures <= 3; ++failures) {
        FailOnLastMove();
        EXPECT_EQ(StoredFailCount(), failures);
        EXPECT_TRUE(Hud().IsActivedContinuePopup()) << "a continue is offered";
        EXPECT_FLOAT_EQ(game->GetEngine().time.timeScale, 0.0f) << "time stands still under the offer";

        Board().OnClickedGiveUpButton();
        ASSERT_TRUE(game->RunUntil([this] { return Hud().IsActivedGameOverPopup(); }, 1.0f));
        Board().OnClickedRetryButton();
        // The next round draws a chain at once, so the board has to accept moves again before the
        // loop goes on.
        ASSERT_TRUE(
            game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    }
    ClearWithScore(200);
    EXPECT_EQ(StoredFailCount(), 0);
}

TEST_F(ResultTest, GivenNoContinueLeft_WhenTheLimitRunsOut_ThenTheGameOverPanelShowsAndTheBoardStaysClosed) {
    StartPlay(1, 2);
    // Set after StartPlay and before the last move, since the limit decision reads it to choose
    // between the continue offer and the game over panel.
    Board().mode.retryCount = -1; // as a given-up play or a clear-all step
    FailOnLastMove();

    EXPECT_TRUE(Hud().IsActivedGameOverPopup());
    EXPECT_FALSE(Hud().IsActivedContinuePopup());
    // The opposite of the continue offer, where the scale is 0: here the physics must go on
    // running for the balls to fall.
    EXPECT_FLOAT_EQ(game->GetEngine().time.timeScale, 1.0f) << "the balls fall out of the open container";
    EXPECT_FALSE(Board().objPhysicFrames->ActiveSelf());
    EXPECT_FALSE(Board().flags.isPlayable) << "no chain behind the panel can score or clear the step";
    EXPECT_EQ(StoredStars(1, 2), 0);
}

TEST_F(ResultTest, GivenAClearedStep_WhenNextIsPressedTwice_ThenTheProfileMovesOnOnceAcrossTheStageEnd) {
    struct Case {
        int32_t stage;
        int32_t step;
        int32_t nextStage;
        int32_t nextStep;
    };
    // Step 1-4 is the last of its stage, so its next step is 2-1, while 1-2 simply leads to 1-3.
    // In both cases the map slot moves by exactly one.
    for (const Case c : {Case{1, 2, 1, 3}, Case{1, 4, 2, 1}}) {
        SetUp();
        StartPlay(c.stage, c.step);
        ClearWithScore(500);
        const int32_t slot = game->Profile().selectedStageSlotIndex;

        Board().OnClickedNextStageButton();
        // The second press comes before any frame has run. If it counted, the slot would end at
        // slot + 2 and the step would be one too far.
        Board().OnClickedNextStageButton();
        game->RunSeconds(1.5f);

        EXPECT_EQ(game->Profile().stageNum, c.nextStage) << c.stage << "-" << c.step;
        EXPECT_EQ(game->Profile().stepNum, c.nextStep) << c.stage << "-" << c.step;
        EXPECT_EQ(game->Profile().selectedStageSlotIndex, slot + 1);
        EXPECT_FALSE(Hud().IsActivedClearPopup()) << "the clear frames close";
    }
}

TEST_F(ResultTest, GivenAClearedStep_WhenThePlayerGoesOnByAnyWay_ThenAFreshPlayOpensWithScoreZero) {
    // Every way on from the clear panel opens a play that starts from nothing: no score, no
    // stars on the bar, and a board that takes chains.
    struct Case {
        // Besides labelling failures, this text selects the extra start press below, so renaming
        // "Next button" here means changing the comparison there too.
        const char* way;
        std::function<void(GameMaster&)> press;
        int32_t nextStep;
    };
    const Case cases[] = {
        {"Next button", [](GameMaster& play) { play.OnClickedNextStageButton(); }, 3},
        {"N key", [](GameMaster&) { EXPECT_TRUE(HandleResultKey('n')); }, 3},
        {"home, then the step's slot on the map",
         [this](GameMaster&) {
             // The map must be showing before its slot is pressed. The lambda returns void, which
             // is what allows ASSERT inside it; a failure there ends the lambda only.
             MenuManager& menu = *game->Scene().menu;
             Hud().handlers.onClickStageEndButton();
             ASSERT_TRUE(game->RunUntil([&menu] { return menu.ShownLayer() == "menu"; }, 5.0f));
             menu.FindSlot(1, 2)->OnClickedOpenPopupInfoButton();
             ASSERT_TRUE(PressInfoStart());
         },
         2},
        {"R key", [](GameMaster&) { EXPECT_TRUE(HandleResultKey('r')); }, 2},
    };
    for (const Case& c : cases) {
        SetUp();
        StartPlay(1, 2);
        // At 810, well over the 500 limit, all three stars are lit and the bar is filled, so
        // anything the new play fails to reset shows up below.
        ClearWithScore(810);

        c.press(Board());
        // The Next button opens the next step's information first; its start button plays it.
        if (std::string_view(c.way) == "Next button") {
            // The N key goes straight to the play, and the home way has already pressed start
            // inside its lambda, so only this way needs the press here.
            ASSERT_TRUE(PressInfoStart()) << c.way;
        }
        ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, 10.0f)) << c.way;

        EXPECT_EQ(game->Profile().stepNum, c.nextStep) << c.way;
        EXPECT_EQ(game->Profile().score, 0) << c.way;
        EXPECT_EQ(Hud().scoreValue->text, "0") << c.way;
        EXPECT_FALSE(Hud().imageScoreStars[2]->node->ActiveSelf()) << c.way << ": the star bar starts empty";
        EXPECT_FLOAT_EQ(Hud().imageScoreBar->fillAmount, 0.0f) << c.way;
        EXPECT_FALSE(Hud().IsActivedClearPopup()) << c.way;
        // ClearWithScore raised the goal flags of the ended play. A chain gives the new play a
        // reason to check its goals, which would reveal flags carried over.
        ChainThree();
        EXPECT_FALSE(Board().flags.isStageClear) << c.way << ": one chain does not clear the new play";
    }
}

TEST_F(ResultTest, GivenAPanelWithAHomeButton_WhenItIsPressed_ThenTheMapShowsAndItsSlotStartsAFreshPlay) {
    // Home leads back to the stage map, never to an ended play with nothing on screen to press;
    // from there the step's slot opens a fresh play.
    struct Case {
        const char* button;
        std::function<void()> reach;
    };
    const Case cases[] = {
        {"buttonClearBack", [this] { ClearWithScore(810); }},
        {"buttonGameOverBack",
         [this] {
             Board().mode.retryCount = -1;
             FailOnLastMove();
         }},
        {"buttonPauseBack", [this] { Board().OnClickedPauseButton(); }},
    };
    for (const Case& c : cases) {
        SetUp();
        // The map's step 1-2 is open: 1-1 has a star, stored and in the record the map reads.
        game->Settings().SetStageStar(101, 1);
        game->Scene().progress->InputData(101, 1);
        StartPlay(1, 2);
        // Gives the pause and game over cases a score to lose; the clear case overwrites it with
        // 810. Without it, the zero checked at the end would prove nothing for a paused play.
        game->Profile().Setcore(120);
        c.reach();
        Node* home = Hud().node->FindDeep(c.button);
        ASSERT_NE(home, nullptr) << c.button;
        // Pressed once, as soon as it can be (the clear panel's buttons come after its reveal).
        bool pressed = false;
        // The condition is tried again and again until Click succeeds. Testing pressed first keeps
        // a later try from clicking a second time.
        ASSERT_TRUE(game->RunUntil([&] { return pressed || (pressed = home->button()->Click()); }, 10.0f))
            << c.button;

        MenuManager& menu = *game->Scene().menu;
        ASSERT_TRUE(game->RunUntil([&menu] { return menu.ShownLayer() == "menu"; }, 5.0f)) << c.button;
        EXPECT_FALSE(game->Profile().isGaming) << c.button;
        EXPECT_FLOAT_EQ(game->GetEngine().time.timeScale, 1.0f) << c.button;

        menu.FindSlot(1, 2)->OnClickedOpenPopupInfoButton();
        ASSERT_TRUE(PressInfoStart()) << c.button;
        EXPECT_TRUE(menu.IsSwitching()) << c.button << ": the info popup's start button starts its step";
        ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, 10.0f)) << c.button;
        EXPECT_EQ(game->Profile().stepNum, 2) << c.button;
        EXPECT_EQ(game->Profile().score, 0) << c.button;
        EXPECT_FALSE(Hud().IsActivedClearPopup() || Hud().IsActivedGameOverPopup() || Hud().IsActivedPausePopup())
            << c.button;
    }
}

TEST_F(ResultTest, GivenPopsInEveryMissionStep_WhenTheStepIsCleared_ThenTotalRescueStarCountsTheWholePlay) {
    StartPlay(7, 8); // three mission steps
    GameMaster& play = Board();
    // Leaves moves to spare, so the limit cannot end the play while chains are drawn in the first
    // mission step.
    play.limit.leftTurn = 10;
    ChainThree();
    game->RunUntilPopsEnd();
    const int32_t firstMission = play.limit.rescueStarCount;
    ASSERT_GT(firstMission, 0);

    // Two advances lead from the first of the three mission steps to the last, and no stars are
    // rescued between them, which is why the count must be unchanged after the loop.
    for (int mission = 1; mission <= 2; ++mission) {
        play.NextMission();
        ASSERT_TRUE(game->RunUntil([&play] { return play.flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    }
    EXPECT_EQ(play.limit.rescueStarCount, firstMission) << "a mission step keeps the count";
    ChainThree();
    game->RunUntilPopsEnd();
    const int32_t wholePlay = play.limit.rescueStarCount;
    ASSERT_GT(wholePlay, firstMission);

    ClearWithScore(500);
    // The stored total starts at zero in this new profile, so it equals the play's own count. If
    // the first chain rescued 3 and the last 3, it must be 6, not 3.
    EXPECT_EQ(Settings().Get(StoreKeys::totalRescueStar), wholePlay);
}

TEST_F(ResultTest, GivenASignedInPlayer_WhenAClearLiftsTheRescueTotalFrom90To600_ThenOnly7AndTheStageBoardArrive) {
    Settings().Set(StoreKeys::totalRescueStar, 90);
    StartPlay(1, 2);
    game->Scene().servicePanel->OnClickedLoginButton();
    game->RunSeconds(1.0f);
    GameServiceManager& service = *game->Scene().gameService;
    ASSERT_TRUE(service.Authenticated());
    // 90 stored plus 510 from this play makes 600. The count is written straight into the play,
    // and the clear adds it to the total.
    Board().limit.rescueStarCount = 510;

    ClearWithScore(500);
    game->RunSeconds(1.0f);

    // The cast is to a reference, so any other kind of service throws here instead of giving a
    // null pointer.
    auto& local = dynamic_cast<LocalGameService&>(*service.Service());
    // Comparing the whole list also catches an achievement unlocked by mistake. Index 6 is the
    // seventh id.
    EXPECT_EQ(local.UnlockedAchievements(), std::vector<std::string>{service.achievementIds[6]});
    const std::vector<LeaderboardRow> rows = local.BoardRows(service.leaderboardRankStage);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].score, 1) << "stage 1 is above the profile's highest stage 0";
}

TEST_F(ResultTest, GivenAFirstClear_WhenTheStepIsRetriedAndClearedAgain_ThenTheFeverGoldIsNotPaidTwice) {
    StartPlay(1, 2);
    ClearWithScore(500);
    // Ties the amount to the play having had no fever. The retry must then bring this field to 0,
    // as the step is no longer a first clear.
    ASSERT_EQ(Board().limit.getCoin, GameMaster::GetFeverCoin(0)) << "the first clear pays fever gold";
    const int32_t goldAfterFirst = Gold();

    Board().OnClickedRetryButton();
    ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    ClearWithScore(500);

    EXPECT_EQ(Board().limit.getCoin, 0);
    EXPECT_EQ(Gold(), goldAfterFirst) << "three stars were stored already: the retry earns nothing";
}

TEST_F(ResultTest, GivenAProfileWithAHighStageAndSpecialStars_WhenAHeadlessRunClearsAnEarlyStep_ThenBothAreKept) {
    test::TemporaryDirectory dir;
    {
        // The inner block closes this store before the game opens the same directory, so the game
        // reads finished data.
        LocalSettings stored(dir.Path());
        stored.Set(StoreKeys::rankStageMax, 10);
        stored.SetStageStar(DBManager::GetStageKey(98, 1), 2);
    }
    // Destroyed first because make_unique would otherwise build the new game while the old one
    // still existed, and the progress record is reached through a shared instance.
    game.reset();
    HeadlessGameOptions options;
    options.seed = 7;
    options.profileDir = dir.Path();
    game = std::make_unique<HeadlessGame>(options);
    EXPECT_EQ(game->Profile().rankMaxStage, 10) << "the run opens the map state like the window";
    EXPECT_EQ(GameProgress::getInstance()->GetData(98, 1), 2) << "special steps enter the progress record";

    StartPlay(1, 2);
    ClearWithScore(500);

    EXPECT_EQ(Settings().Get(StoreKeys::rankStageMax), 10) << "a clear of stage 1 never lowers the highest stage";
    EXPECT_EQ(GameProgress::getInstance()->GetData(98, 1), 2);
    game.reset(); // the stores close before the directory goes
}

} // namespace
} // namespace nibbora::test

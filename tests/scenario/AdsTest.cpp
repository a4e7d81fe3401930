// Ads as a player meets them: paced interstitials at the next-step moments, unpaced ones at a
// retry, rewarded videos for gold and for a continue, all through the local sponsor cards.

#include "PlayFixture.h"
#include "presentation/UIManager.h"
#include "services/AdManager.h"
#include "services/local/LocalAdNetwork.h"

namespace nibbora::test {
namespace {

// Plays a headless game with ads switched on through cleared steps, failures, retries and videos,
// then reads the outcome from the ad network's cards and shown counts, the ad manager's pacing
// counter and paid rewards, and the game's own gold and play state. StartPlay opens a step,
// ClearStep or FailOnLastMove brings it to its end, and MoveOn or a direct button call carries it
// onward. Ads take game time to load, so a test waits for one before the moment under test;
// otherwise a missing card could mean a slow load instead of a rule.
class AdsTest : public PlayFixture {
protected:
    // Drops the game made by the base fixture before building one with ads, so the two never exist
    // together. The retry test calls this again in its loop, so it has to work on a fixture that
    // has already played.
    void SetUp() override {
        PlayFixture::SetUp();
        game.reset();
        HeadlessGameOptions options;
        options.seed = 7;
        options.ads = true;
        game = std::make_unique<HeadlessGame>(options);
        ASSERT_NE(game->Scene().ads, nullptr);
        ASSERT_NE(game->Scene().adNetwork, nullptr);
    }

    // The accessors look the object up through `game` on each call, so they stay valid after SetUp
    // replaces the game; a reference kept across SetUp would dangle.
    AdManager& Ads() { return *game->Scene().ads; }
    LocalAdNetwork& Network() { return *game->Scene().adNetwork; }
    UIManager& Hud() { return *game->Scene().ui; }
    int32_t Shown(AdPlacement placement) { return Network().ShownCount(placement); }

    bool RunUntilReady(AdPlacement placement) {
        return game->RunUntil([this, placement] { return Network().IsLoaded(placement); }, 10.0f);
    }

    // Forces the goals instead of playing for them: every goal flag listed is set, whichever ones
    // the step uses, and the game's own check then opens the clear panel. `goals` must stay a
    // reference, or the flags would be set on a copy. Helpers that assert return void, because a
    // fatal assertion returns from the function it stands in.
    void ClearStep() {
        GameMaster& play = Board();
        game->Profile().Setcore(500);
        GameMaster::GoalState& goals = play.goals;
        for (bool* flag : {&goals.isClearStarGoal, &goals.isClearSpecialGoal, &goals.isClearScoreGoal,
                           &goals.isClearBossGoal, &goals.isClearRockGoal, &goals.isClearJellyGoal,
                           &goals.isClearDropGoal, &goals.isClearUFOGoal, &goals.isClearOverGoal,
                           &goals.isClearComboGoal, &goals.isClearAllStarGoal}) {
            *flag = true;
        }
        play.CheckCompleteAllGoal();
        ASSERT_TRUE(game->RunUntil([this] { return Hud().IsActivedClearPopup(); }, 10.0f));
    }

    /// The next-step moment: Next on the clear panel, then the card (if any) watched and closed.
    void MoveOn() {
        // The click may or may not bring up a card, depending on pacing and fill, so the helper
        // looks after two frames and accepts both. A card is closed before Start is pressed on the
        // info panel of the next play.
        Board().OnClickedNextStageButton();
        game->RunFrames(2);
        if (Network().IsCardShown()) {
            game->RunSeconds(Network().interstitialSeconds + 0.1f);
            Network().CloseCard();
        }
        ASSERT_TRUE(PressInfoStart());
        ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    }

    // Needs a step limited by moves. With one move left, a chain of three uses it up, and the play
    // stops at the continue panel, not yet at the game over panel.
    void FailOnLastMove() {
        ASSERT_EQ(Board().GetLimitType(), LimitType::Turn);
        Board().limit.leftTurn = 1;
        ChainThree();
        ASSERT_TRUE(RunUntilGameSet());
        game->RunFrames(2);
        ASSERT_TRUE(Hud().IsActivedContinuePopup());
    }
};

TEST_F(AdsTest, GivenAnInterstitialAlwaysReady_WhenThePlayerMovesOnThreeTimes_ThenTheFirstAndThirdShow) {
    StartPlay(2, 1);
    // The counter starts at 1, which lets the first moment show an ad and drop it to 0. The second
    // moment only raises it to 1, and the third shows again: shown 1, 1, 2 against counts 0, 1, 0.
    const int32_t expectedShown[] = {1, 1, 2};
    const int32_t expectedCount[] = {0, 1, 0};
    for (int moment = 0; moment < 3; ++moment) {
        SCOPED_TRACE(moment);
        // An ad is ready at all three moments, so the empty second one can only come from the
        // pacing.
        ASSERT_TRUE(RunUntilReady(AdPlacement::Interstitial));
        ClearStep();
        MoveOn();
        EXPECT_EQ(Shown(AdPlacement::Interstitial), expectedShown[moment]);
        EXPECT_EQ(Ads().GetAdCount(), expectedCount[moment]);
    }
}

TEST_F(AdsTest, GivenNoFill_WhenThePlayerMovesOn_ThenNothingShowsTheCounterStaysAndTheNextPlayOpens) {
    Network().fill = false;
    StartPlay(2, 1);
    // Gives the ads time to initialise; the assertion after it rules out a late start as the
    // reason for the missing card.
    game->RunSeconds(3.0f);
    ASSERT_TRUE(Ads().isInitAd);
    ClearStep();
    MoveOn();
    EXPECT_EQ(Shown(AdPlacement::Interstitial), 0);
    EXPECT_EQ(Ads().GetAdCount(), 1) << "the next moment tries again";
    EXPECT_TRUE(Board().flags.isPlayable);
    EXPECT_EQ(game->Profile().StepNum(), 2);

    // Once the network fills again, the very next moment shows one.
    Network().fill = true;
    // The counter is still 1 from the moment that found no ad, so one loaded ad is enough for the
    // next move to show it.
    ASSERT_TRUE(RunUntilReady(AdPlacement::Interstitial));
    ClearStep();
    MoveOn();
    EXPECT_EQ(Shown(AdPlacement::Interstitial), 1);
}

TEST_F(AdsTest, GivenAFailedStep_WhenItIsRetried_ThenStage1ShowsNoAdAndStage2OneEveryTimeUnpaced) {
    struct Case {
        int32_t stage;
        int32_t step; // steps with a move limit
        int32_t shownAfterTwoRetries;
    };
    for (const Case c : {Case{1, 2, 0}, Case{2, 1, 2}}) {
        SCOPED_TRACE(c.stage);
        // A fresh game for each case, so that the shown count and the pacing counter do not carry
        // over from stage 1 to stage 2.
        SetUp();
        StartPlay(c.stage, c.step);
        for (int retry = 0; retry < 2; ++retry) {
            ASSERT_TRUE(RunUntilReady(AdPlacement::Interstitial));
            FailOnLastMove();
            Board().OnClickedGiveUpButton();
            ASSERT_TRUE(game->RunUntil([this] { return Hud().IsActivedGameOverPopup(); }, 1.0f));
            Board().OnClickedRetryButton();
            game->RunFrames(2);
            // Called in stage 1 as well, where no card is up, so closing without a card must
            // change nothing.
            Network().CloseCard();
            ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
        }
        EXPECT_EQ(Shown(AdPlacement::Interstitial), c.shownAfterTwoRetries);
        EXPECT_EQ(Ads().GetAdCount(), 1) << "a retry leaves the pacing alone";
    }
}

TEST_F(AdsTest, GivenTheAdFreeSetting_ThenNoInterstitialShowsButAVideoStillPays200Gold) {
    game->Profile().SetRemoveAds(true);
    StartPlay(2, 1);
    ASSERT_TRUE(RunUntilReady(AdPlacement::Rewarded));
    ClearStep();
    MoveOn();
    EXPECT_EQ(Shown(AdPlacement::Interstitial), 0);
    Ads().ShowBannerAD();
    game->RunFrames(2);
    EXPECT_FALSE(Network().IsBannerShown());

    // Read after the move to the next step, so that only the video lies between the two gold
    // readings.
    const int32_t gold = game->Profile().Gold();
    game->Profile().OnClickedRewardToGoldButton();
    game->RunFrames(1);
    ASSERT_TRUE(Network().IsCardShown());
    // The reward is due once the video has run its length; the card is not closed before the gold
    // is checked.
    game->RunSeconds(Network().rewardedSeconds + 0.2f);
    EXPECT_EQ(game->Profile().Gold(), gold + AdManager::rewardGold);
    EXPECT_EQ(Ads().RewardsPaid(), 1);
}

TEST_F(AdsTest, GivenAVideoForGold_WhenItIsClosedEarlyByButtonOrEscape_ThenNothingIsPaid) {
    StartPlay(1, 1);
    for (const bool byEscape : {false, true}) {
        SCOPED_TRACE(byEscape);
        // Both passes share one game, so the second has to wait for another video to load after
        // the first was closed.
        ASSERT_TRUE(RunUntilReady(AdPlacement::Rewarded));
        const int32_t gold = game->Profile().Gold();
        game->Profile().OnClickedRewardToGoldButton();
        game->RunSeconds(1.0f);
        ASSERT_TRUE(Network().IsCardShown());
        if (byEscape) {
            game->GetInput().BackKey();
            game->RunFrames(1);
        } else {
            Network().CloseCard();
        }
        EXPECT_FALSE(Network().IsCardShown());
        // Waits beyond the full length of the video, so a reward timer left running by the early
        // close would show up as a payment.
        game->RunSeconds(Network().rewardedSeconds + 1.0f);
        EXPECT_EQ(game->Profile().Gold(), gold);
        EXPECT_EQ(Ads().RewardsPaid(), 0);
    }
}

TEST_F(AdsTest, GivenTheFrozenContinuePanel_WhenAContinueVideoRunsToItsEnd_ThenThePlayResumes) {
    StartPlay(1, 2);
    ASSERT_TRUE(RunUntilReady(AdPlacement::Rewarded));
    FailOnLastMove();
    // The panel has stopped game time, yet the video must still run to its end, so its countdown
    // cannot depend on scaled time.
    ASSERT_FLOAT_EQ(game->GetEngine().time.timeScale, 0.0f);
    game->Profile().OnClickedRewardToContinueButton();
    game->RunSeconds(Network().rewardedSeconds + 0.2f);
    EXPECT_TRUE(Network().IsCardShown()) << "the close button waits for the player";
    Network().CloseCard();
    ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, 3.0f));
    // The last move was used up, so the moves left are exactly those the continue grants.
    EXPECT_EQ(Board().limit.leftTurn, GameMaster::continueTurns);
    EXPECT_EQ(Ads().RewardsPaid(), 1);
}

TEST_F(AdsTest, GivenAContinueVideo_WhenItEndsAfterItsPanelClosed_ThenItPaysNothingAndThePlayStaysOver) {
    StartPlay(1, 2);
    ASSERT_TRUE(RunUntilReady(AdPlacement::Rewarded));
    FailOnLastMove();
    game->Profile().OnClickedRewardToContinueButton();
    game->RunFrames(2);
    Board().OnClickedGiveUpButton(); // the panel closes while the video still plays
    // The video runs past its full length, as in the test above; what withholds the reward is that
    // the panel it was meant for has gone.
    game->RunSeconds(Network().rewardedSeconds + 0.5f);
    EXPECT_FALSE(Board().flags.isPlayable);
    EXPECT_TRUE(Hud().IsActivedGameOverPopup());
    EXPECT_EQ(Ads().RewardsPaid(), 0);
}

} // namespace
} // namespace nibbora::test

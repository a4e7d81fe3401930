// Rewards outside play as a player meets them: the daily reward's cycle and dates, the star
// reward's gift box and draws, and the review prompt with its store link.

#include "ScenarioFixture.h"
#include "app/DriverMenuCommands.h"
#include "platform/DesktopShell.h"
#include "platform/GameClock.h"
#include "platform/Random.h"
#include "presentation/MenuManager.h"
#include "presentation/MenuRewards.h"
#include "profile/LocalSettings.h"
#include "services/AdManager.h"

namespace nibbora::test {
namespace {

// Drives the rewards found outside play in a headless game: the daily reward, the star-reward gift
// box, the review prompt and the map's outward buttons. A test first sets the date, the stored
// counters or the selected step, then calls a handler or taps a widget, and finally reads the
// profile, the settings store and the popups. The clock is the scene's own and is set by hand, so
// dates do not depend on the day of the run. Popups and their buttons appear over time, so
// RunSeconds stands between an action and what it reveals. Links and copied text are read back
// from the shell's record.
class RewardsTest : public ScenarioFixture {
protected:
    MenuRewards& Rewards() { return *game->Scene().rewards; }
    PlayerInfoManager& Profile() { return game->Profile(); }
    LocalSettings& Stores() { return game->Settings(); }
    GameClock& Clock() { return *game->Scene().clock; }
    // The text must be a full UTC time such as 2027-01-02T09:00:00Z, because the parsed result is
    // used directly.
    void SetDate(const char* when) { Clock().Set(*GameClock::ParseUtc(when)); }
    MenuManager& Menu() { return *game->Scene().menu; }
    Node* Widget(const char* name) { return game->Scene().root->FindDeep(name); }
    // A widget counts as pressable when it exists, is active along with its parents, and the
    // driver gives no reason against it. The null test comes first because the later ones
    // dereference the widget.
    bool Pressable(const char* name) {
        Node* widget = Widget(name);
        return widget != nullptr && widget->ActiveInHierarchy() &&
               !DriverMenuCommands::WhyNotPressable(*game, *widget).has_value();
    }
    /// Starts the menu as the game does and touches the title once it waits for a touch.
    void TouchTitle() {
        Menu().Init();
        ASSERT_TRUE(game->RunUntil([this] { return Menu().objTitleButton->ActiveInHierarchy(); }, 6.0f));
        Menu().objTitleButton->button()->Click();
        game->RunSeconds(1.2f);
    }
    // Checking first matters because Tap calls the button itself: a covered or hidden button fails
    // the test here with its name.
    void Tap(const char* name) {
        ASSERT_TRUE(Pressable(name)) << name;
        Widget(name)->button()->Click();
    }
    // A missing node or text gives "?", which makes the comparison fail with a readable value
    // instead of crashing.
    std::string Text(Node* node) {
        return node != nullptr && node->text() != nullptr ? node->text()->text : "?";
    }
};

// [SECTION] Daily reward

TEST_F(RewardsTest, GivenRewardsTakenSoFar_WhenTheDailyRewardOpens_ThenTheCycleDayDecidesTheGrant) {
    struct Case {
        int32_t taken;
        int32_t rewardIndex;
        int32_t gold;
        int32_t hammers;
        int32_t rainbows;
    };
    // Predicts the game's own draw: a generator with the same seed gives the same numbers. This
    // holds only while the fixture's game is seeded with 7 and draws nothing else before the
    // reward.
    Random sameSeed(7);
    const int32_t sixthDraw = sameSeed.Next(3);
    // The draw is 0, 1 or 2, so the seventh day gives index 6, 7 or 8: 2000 gold, 3 hammers or 3
    // rainbows. With a draw of 1 the index is 7, and the row below expects 3 hammers and nothing
    // else.
    const int32_t sixthIndex = 6 + sixthDraw;
    // The cycle is seven days long, so 7 rewards taken leads back to index 0. A negative count
    // also starts at index 0, yet the stored number still just goes up by one, from -3 to -2.
    const Case cases[] = {
        {0, 0, 400, 0, 0},
        {1, 1, 500, 0, 0},
        {2, 2, 0, 1, 0},
        {3, 3, 600, 0, 0},
        {4, 4, 700, 0, 0},
        {5, 5, 0, 0, 1},
        {6, sixthIndex, sixthIndex == 6 ? 2000 : 0, sixthIndex == 7 ? 3 : 0, sixthIndex == 8 ? 3 : 0},
        {7, 0, 400, 0, 0},
        {-3, 0, 400, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taken);
        SetUp();
        SetDate("2027-01-02T09:00:00Z");
        Stores().Set(StoreKeys::dailyRewardNum, c.taken);
        // Dates are stored as one number, year, month and day in turn. This is the day before the
        // clock's date, so a reward is due.
        Stores().Set(StoreKeys::dailyRewardTime, 20270101);
        const int32_t gold = Profile().Gold();
        const int32_t hammers = Profile().ItemCount(ItemType::Hammer);
        const int32_t rainbows = Profile().ItemCount(ItemType::Rainbow);
        EXPECT_EQ(Rewards().OpenDailyReward(), c.rewardIndex);
        EXPECT_EQ(Profile().Gold() - gold, c.gold);
        EXPECT_EQ(Profile().ItemCount(ItemType::Hammer) - hammers, c.hammers);
        EXPECT_EQ(Profile().ItemCount(ItemType::Rainbow) - rainbows, c.rainbows);
        EXPECT_EQ(Stores().Get(StoreKeys::dailyRewardNum), c.taken + 1);
        EXPECT_EQ(Stores().Get(StoreKeys::dailyRewardTime), 20270102);
        EXPECT_TRUE(Rewards().IsActivedRewardPopup());
    }
}

TEST_F(RewardsTest, GivenADailyRewardTaken_ThenTheSameDateAndAFutureStoredDateGrantNothingAndTheNextDayDoes) {
    // One minute before midnight, so that advancing 60 seconds reaches the next date. The rule
    // follows the calendar date, not 24 hours since the last reward.
    SetDate("2027-01-02T23:59:00Z");
    ASSERT_EQ(Rewards().OpenDailyReward(), 0);
    const int32_t gold = Profile().Gold();
    // A return of -1 means that nothing was granted; 0 and above are reward indexes.
    EXPECT_EQ(Rewards().OpenDailyReward(), -1) << "a second start on the same date";
    EXPECT_EQ(Profile().Gold(), gold);

    Clock().Advance(std::chrono::seconds(60)); // past midnight
    EXPECT_EQ(Rewards().OpenDailyReward(), 1);
    EXPECT_EQ(Profile().Gold(), gold + 500);

    // The clock set back below the stored date: nothing until that date has passed.
    Stores().Set(StoreKeys::dailyRewardTime, 20270301);
    // The date 20270210 is less than the stored 20270301. It differs from the stored date but is
    // not later, so no reward is due and the count stays at the 2 already taken.
    SetDate("2027-02-10T09:00:00Z");
    EXPECT_EQ(Rewards().OpenDailyReward(), -1);
    EXPECT_EQ(Stores().Get(StoreKeys::dailyRewardNum), 2);
}

TEST_F(RewardsTest,
       GivenTheTitle_WhenItIsTouchedTwiceOnOneDate_ThenTheDailyRewardCoversTheMapOnlyTheFirstTime) {
    SetDate("2027-01-02T09:00:00Z");
    TouchTitle();
    EXPECT_TRUE(Rewards().objDailyRewardPopup->ActiveInHierarchy());
    EXPECT_TRUE(Rewards().objGetDailyRewardMarks[0]->ActiveInHierarchy());
    EXPECT_FALSE(Rewards().objGetDailyRewardMarks[1]->ActiveInHierarchy());
    // A new profile holds no gold, so the total is just the first day's 400.
    EXPECT_EQ(Profile().Gold(), 400);
    EXPECT_FALSE(Pressable("buttonStartGame")) << "the popup and its dark background cover the map";
    // The reward popup gives way to the result popup after a while, and only that one carries the
    // close button.
    game->RunSeconds(2.0f);
    ASSERT_TRUE(Rewards().objDailyRewardResultPopup->ActiveInHierarchy());
    EXPECT_TRUE(Pressable("btnDailyRewardClose"));

    // The next start on the same date: the map, and no reward.
    SetUp();
    // The new game knows nothing of the first start, so the count and date it would have left are
    // written by hand. The hour differs but the date is the same.
    SetDate("2027-01-02T18:00:00Z");
    Stores().Set(StoreKeys::dailyRewardNum, 1);
    Stores().Set(StoreKeys::dailyRewardTime, 20270102);
    TouchTitle();
    game->RunSeconds(2.0f);
    EXPECT_FALSE(Rewards().IsActivedRewardPopup());
    EXPECT_TRUE(Pressable("buttonStartGame"));
    EXPECT_TRUE(Pressable("buttonShare"));
}

TEST_F(RewardsTest, GivenAFirstStart_WhenTheRewardResultIsClosed_ThenTheFirstStepStartsAtOnce) {
    SetDate("2027-01-02T09:00:00Z");
    ASSERT_EQ(Rewards().OpenDailyReward(), 0);
    game->RunSeconds(2.1f);
    ASSERT_TRUE(Rewards().objDailyRewardResultPopup->ActiveSelf());
    EXPECT_EQ(Rewards().textDailyReward->text()->text, "400");
    // Closing is the only input here: the play opens without a press on the map or on a start
    // button.
    Rewards().OnClickedCloseRewardButton();
    EXPECT_FALSE(Rewards().IsActivedRewardPopup());
    ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    EXPECT_EQ(Profile().StageNum(), 1);
    EXPECT_EQ(Profile().StepNum(), 1);
}

// [SECTION] Star reward

TEST_F(RewardsTest, GivenStarsHeld_WhenTheGiftBoxIsAskedFor_ThenItOpensOnlyAtTheThresholdAndKeepsTheRest) {
    struct Case {
        int32_t stars;
        int32_t opened;
        bool opens;
        int32_t starsLeft;
        int32_t nextThreshold;
        const char* counterBefore;
        const char* counterAfter;
    };
    // The thresholds are 5, 15 and 30 stars for the first three boxes. With one box opened and 17
    // stars held, 17 - 15 leaves 2, and the counter then reads "2 /30".
    for (const Case c : {Case{4, 0, false, 4, 5, "4 /5", "4 /5"}, Case{5, 0, true, 0, 15, "5 /5", "0 /15"},
                         Case{17, 1, true, 2, 30, "17 /15", "2 /30"}}) {
        SCOPED_TRACE(c.stars);
        SetUp();
        game->RunFrames(1); // the profile has read its stores
        // Set before the stars, because writing this field alone does not refresh the counter
        // text. SetStarReward then shows the stars against the right threshold.
        Profile().starRewardCountNum = c.opened;
        Profile().SetStarReward(c.stars);
        EXPECT_EQ(Text(Profile().textstarRewardMain), c.counterBefore);
        EXPECT_EQ(Text(Profile().textstarRewardGame), c.counterBefore);
        EXPECT_EQ(Profile().objStarRewardIconMark->ActiveSelf(), c.opens) << "the ready mark";
        Profile().OnClickedGetStarReward();
        // The OK button appears only after the box's opening animation, and the box is opened from
        // that button.
        game->RunSeconds(0.6f);
        ASSERT_EQ(Profile().IsActivedStarRewardPopup(), c.opens);
        if (c.opens) {
            ASSERT_TRUE(Profile().objStarRewardOKButton->ActiveSelf());
            Profile().OnClickedOpenStarReward();
        }
        EXPECT_EQ(Profile().StarRewardCount(), c.starsLeft);
        EXPECT_EQ(Stores().Get(StoreKeys::starReward), c.starsLeft);
        EXPECT_EQ(PlayerInfoManager::StarRewardThreshold(Profile().StarRewardCountNum()), c.nextThreshold);
        EXPECT_EQ(Text(Profile().textstarRewardMain), c.counterAfter);
        EXPECT_EQ(Text(Profile().textstarRewardGame), c.counterAfter);
        EXPECT_FALSE(Profile().objStarRewardIconMark->ActiveSelf());
    }
}

TEST_F(RewardsTest, GivenTheDraws_ThenThePrizesFollowTheTableAndTwoBombsShowOnlyTheCardGiven) {
    // The two draws go in and two card indexes come out. A second index of -1 means no second
    // prize, as with 100 and 150. The equal draws 4000 and 4000 still give two different cards, 4
    // and 3.
    struct Case {
        int32_t r, s, first, second;
    };
    for (const Case c : {Case{100, 150, 0, -1}, Case{4000, 4000, 4, 3}, Case{2000, 3300, 3, 2},
                         Case{300, 900, 1, 5}, Case{6199, 9199, 4, 5}, Case{800, 1300, 2, 1}}) {
        EXPECT_EQ(PlayerInfoManager::StarRewardPrizes(c.r, c.s), std::make_pair(c.first, c.second))
            << c.r << " " << c.s;
    }
    // Five stars is the first threshold, so the box may be used. Passing the draws in fixes the
    // prizes without depending on the random generator.
    Profile().SetStarReward(5);
    const int32_t bombs = Profile().ItemCount(ItemType::Bomb);
    const int32_t gold = Profile().Gold();
    ASSERT_TRUE(Profile().UseStarRewardWithDraws(100, 150));
    game->RunSeconds(2.0f);
    EXPECT_EQ(Profile().ItemCount(ItemType::Bomb), bombs + 1) << "one Bomb, not two";
    // The missing second prize is not made up for in gold.
    EXPECT_EQ(Profile().Gold(), gold);
    EXPECT_TRUE(Profile().imageStarRewardCards[0]->ActiveSelf());
    EXPECT_FALSE(Profile().imageStarRewardCards[1]->ActiveSelf()) << "no card for a prize not given";
    EXPECT_TRUE(Profile().objStarRewardCloseButton->ActiveSelf());
}

TEST_F(RewardsTest, GivenTheGiftBoxOnTheMap_WhenBackIsPressedDuringItsAnimation_ThenItStaysOpen) {
    ASSERT_FALSE(Profile().IsGaming());
    Profile().SetStarReward(5);
    Profile().OnClickedGetStarReward();
    // Sent before any frame has run, so the box is still in its animation. The frames afterwards
    // let the key be handled.
    game->GetInput().BackKey();
    game->RunFrames(2);
    EXPECT_TRUE(Profile().IsActivedStarRewardPopup()) << "no button shown yet";
    game->RunSeconds(1.0f);
    game->GetInput().BackKey();
    game->RunFrames(2);
    EXPECT_FALSE(Profile().IsActivedStarRewardPopup()) << "the OK button shows: back closes it";
}

// [SECTION] Review

TEST_F(RewardsTest, GivenTheSelectedStep_WhenTheReviewIsAskedFor_ThenItShowsOnlyAtItsStagesOnce) {
    struct Case {
        int32_t stage;
        int32_t step;
        int32_t adCount;
        bool accepted;
        bool shows;
    };
    // Stages 3, 6, 12 and 48 ask at their first step, while 8, 15 and the special stages 98 and 99
    // do not. The last three rows for stage 6 each change one condition: the step, the ad count or
    // an earlier acceptance.
    const Case cases[] = {
        {3, 1, 1, false, true},   {6, 1, 1, false, true},   {12, 1, 1, false, true}, {48, 1, 1, false, true},
        {8, 1, 1, false, false},  {15, 1, 1, false, false}, {6, 2, 1, false, false}, {99, 1, 1, false, false},
        {98, 1, 1, false, false}, {6, 1, 0, false, false},  {6, 1, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stage << "-" << c.step << " adCount " << c.adCount);
        SetUp();
        Profile().InitStageInfo(c.stage, c.step);
        game->Scene().ads->adCount = c.adCount;
        if (c.accepted)
            Stores().Set(StoreKeys::reviewCheckTotal, 1);
        Rewards().ShowReviewPopup();
        game->RunSeconds(0.6f);
        EXPECT_EQ(Rewards().IsActivedEventPopup(), c.shows);
        // The stage is marked as soon as the prompt shows, before any answer. Closing it without
        // accepting therefore still uses up that stage's one chance.
        EXPECT_EQ(Stores().GetReviewCheck(c.stage), c.shows ? 1 : 0);
        if (c.shows) {
            Rewards().OnClickedCloseReviewPopup();
            Rewards().ShowReviewPopup();
            game->RunSeconds(0.6f);
            EXPECT_FALSE(Rewards().IsActivedEventPopup()) << "once per stage";
        }
    }
}

TEST_F(RewardsTest,
       GivenTheReviewPrompt_WhenOKIsPressed_ThenTheStorePageOpensThePromptClosesAndNeverReturns) {
    Profile().InitStageInfo(3, 1);
    Rewards().ShowReviewPopup();
    game->RunSeconds(0.6f);
    ASSERT_TRUE(Rewards().IsActivedEventPopup());
    Rewards().OnClickedReviewOKButton();
    EXPECT_FALSE(Rewards().IsActivedEventPopup());
    EXPECT_EQ(Stores().Get(StoreKeys::reviewCheckTotal), 1);
    // The shell keeps a record of what it was asked to launch, so the test can compare the exact
    // command and its argument.
    const ShellRecord& record = game->Scene().shell->Record();
    ASSERT_EQ(record.launches.size(), 1u);
    EXPECT_EQ(record.launches[0],
              (std::vector<std::string>{"xdg-open", "https://nibbora.example.org/store"}));

    // Stage 6 would normally ask and has no mark of its own yet, so only the overall mark left by
    // OK can keep the prompt away.
    Profile().InitStageInfo(6, 1);
    Rewards().ShowReviewPopup();
    game->RunSeconds(0.6f);
    EXPECT_FALSE(Rewards().IsActivedEventPopup());
}

TEST_F(RewardsTest, GivenTheMapsOutwardButtons_ThenShareCopiesTheTextAndMailAndUpdateLaunchCheckedLinks) {
    // With today already stored, the title leads straight to the map. Otherwise the daily reward
    // would cover the buttons tapped below.
    Stores().Set(StoreKeys::dailyRewardTime, Clock().Today());
    TouchTitle();
    game->RunSeconds(1.0f);
    Tap("buttonShare");
    game->RunFrames(1);
    Tap("buttonMail");
    Tap("buttonUpdateGame");
    const ShellRecord& record = game->Scene().shell->Record();
    ASSERT_EQ(record.clipboard.size(), 1u);
    EXPECT_EQ(record.clipboard[0],
              "This is a one touch drawing Puzzle game about rescuing Nibbos stranded on "
              "planets.\n https://nibbora.example.org/store");
    EXPECT_EQ(record.toasts, (std::vector<std::string>{DesktopShell::sharedToast}));
    EXPECT_TRUE(Rewards().textToast->ActiveInHierarchy());
    EXPECT_EQ(Rewards().textToast->text()->text, DesktopShell::sharedToast);
    // Three buttons were tapped but only mail and update launch something; sharing goes to the
    // clipboard. Entry 1 of a launch is the link, after the program's name.
    ASSERT_EQ(record.launches.size(), 2u);
    EXPECT_EQ(record.launches[0][1], "mailto:support@nibbora.example.org?subject=Subject&body=");
    EXPECT_EQ(record.launches[1][1], "https://nibbora.example.org/store");

    // The toast speaks the player's language.
    Profile().SetLangType(LanguageType::Korean);
    Tap("buttonShare");
    game->RunFrames(1);
    EXPECT_EQ(Rewards().textToast->text()->text, "클립보드에 복사했어요");
}

} // namespace
} // namespace nibbora::test

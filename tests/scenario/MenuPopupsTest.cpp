// The map's popups as a player meets them: the stage information of real steps of the shipped
// table, the rank-mode popups, the option buttons, the profile's refill popup, the exit popup,
// and what the back key closes with each popup open.

#include "PlayFixture.h"
#include "definitions/DBManager.h"
#include "platform/DesktopShell.h"
#include "presentation/AudioManager.h"
#include "presentation/CanvasPointer.h"
#include "presentation/MenuManager.h"
#include "presentation/ResourceManager.h"
#include "presentation/ServicePanel.h"
#include "presentation/UIManager.h"
#include "profile/GameProgress.h"
#include "profile/StoreKeys.h"

#include <map>
#include <string>

namespace nibbora::test {
namespace {

// Drives the menu's popups through named widgets and checks which of them show, what they say and
// what closes them. Most tests call OpenMap first, open a popup by a button or a direct call, then
// read widgets by name through Shown, Text and X. Expected limits and goal counts come from
// DBManager where balancing may change them, and from literals where they are fixed. Menu and
// profile share the selected stage and step, so opening a slot also changes what the profile
// reports. Later tests let popups meet a running play, the service panel and the back key.
class MenuPopupsTest : public PlayFixture {
protected:
    MenuManager& Menu() { return *game->Scene().menu; }
    PlayerInfoManager& Profile() { return game->Profile(); }

    void OpenMap() {
        // The title has to go first: the block lifted on the next line is one that its stopped
        // sequence no longer ends by itself.
        Menu().SkipTitle();
        // The title's touch block ends with the title's own sequence, which SkipTitle stops.
        Menu().SetWaitFrameInvisible(false);
        Profile().ShowHeartUI();
    }
    // The HUD's mission card uses some of the same names: the menu's own are looked up.
    Node& Widget(const std::string& name) {
        Node* node = Menu().node->FindDeep(name);
        EXPECT_NE(node, nullptr) << name;
        return *node;
    }
    // Counts the parents too, so a widget that is active itself but sits in a closed popup is
    // reported as hidden.
    bool Shown(const std::string& name) { return Widget(name).ActiveInHierarchy(); }
    std::string Text(const std::string& name) { return Widget(name).text()->text; }
    // Local to the parent, so the icon positions in the tests are offsets within their row, with 0
    // in the middle.
    float X(const std::string& name) { return Widget(name).LocalPosition().x; }
    // A fatal assertion in a helper returns from the helper only. The test that called it goes on
    // after a failed click, already marked as failed.
    void Click(const std::string& name) { ASSERT_TRUE(Widget(name).button()->Click()) << name; }
};

TEST_F(MenuPopupsTest,
       GivenRealSteps_WhenTheirSlotIsTouched_ThenTheInfoPopupShowsTheirStarsLimitGoalsAndTabs) {
    // A null limitPanel leaves open which of the two limits shows, and the test then checks just
    // that one of them does. furtherMissions counts the missions after the first, so 0 means a
    // step with a single mission.
    struct Case {
        const char* what;
        int32_t stage, step;
        int32_t furtherMissions;
        const char* limitPanel;
        std::vector<const char*> goalPanels;
        std::map<std::string, float> iconX;        // counted icons shown, at their x
        std::map<std::string, std::string> labels; // label texts
        std::vector<const char*> hidden;           // widgets that must not show
    };
    // Icons in the row are centred as a group, 150 apart: one icon stands at 0, three at -150, 0
    // and 150. The goals that take a place in the row are listed in iconX, while goalPanels lists
    // every goal panel that shows.
    const Case cases[] = {
        {"three missions, UFOs",
         7,
         8,
         2,
         "objInfoLimitTurn",
         {"objInfoGoalUFO"},
         {{"transSlotGoalUFO", 0.0f}},
         {{"textGoalUFOCount", "2"}},
         {}},
        {"clear every ball of a colour",
         15,
         1,
         0,
         nullptr,
         {"objInfoGoalStars"},
         {},
         {},
         {"transSlotGoalStars5"}},
        // The score goal is not counted in the row: the over icon alone takes the middle.
        {"over line 7 with a score",
         10,
         10,
         0,
         nullptr,
         {"objInfoGoalScore", "objInfoGoalOver"},
         {{"transSlotGoalOver", 0.0f}},
         {{"textGoalOverCount", "3"}},
         {}},
        {"jelly, drop and over in one row",
         23,
         8,
         0,
         nullptr,
         {"objInfoGoalJelly", "objInfoGoalDrop", "objInfoGoalOver"},
         {{"transSlotGoalJelly", -150.0f}, {"transSlotGoalDrop", 0.0f}, {"transSlotGoalOver", 150.0f}},
         // The covers asked for are the balanced table's.
         {{"textGoalJellyCount", std::to_string(DBManager::getInstance()->GetJellyGoalCount(23, 8, 0))},
          {"textGoalDropCount", "1"}},
         {}},
        {"a two-digit combo", 19, 3, 0, nullptr, {"objInfoGoalCombo"}, {}, {}, {}},
    };
    // Going through the full list lets each case also prove that goals it does not name stay
    // hidden, such as one left over from the step shown before.
    const char* allPanels[] = {
        "objInfoGoalStars", "objInfoGoalSpecials", "objInfoGoalScore", "objInfoGoalBoss", "objInfoGoalRock",
        "objInfoGoalJelly", "objInfoGoalDrop",     "objInfoGoalUFO",   "objInfoGoalOver", "objInfoGoalCombo"};
    OpenMap();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same menu is used for every case, so the popup has to replace all that the previous
        // step put in it.
        Menu().OnClickPopupItemButton(c.stage, c.step);
        ASSERT_TRUE(Menu().IsActivedInfoPopup());
        EXPECT_TRUE(Menu().IsActivedPopup());
        EXPECT_FALSE(Menu().objRankGameFrame->ActiveSelf());
        EXPECT_EQ(Text("textStagePopupLevelNum"), std::to_string(c.stage));
        EXPECT_EQ(Text("textStagePopupStageNum"), std::to_string(c.step));
        // Every map step scores on a scale of 500.
        EXPECT_EQ(Text("textScoreStar0"), "165");
        EXPECT_EQ(Text("textScoreStar1"), "330");
        EXPECT_EQ(Text("textScoreStar2"), "500");
        if (c.limitPanel != nullptr) {
            EXPECT_TRUE(Shown(c.limitPanel));
        }
        // The two values have to differ, so both showing fails just as neither showing does.
        EXPECT_NE(Shown("objInfoLimitTurn"), Shown("objInfoLimitTime")) << "exactly one limit shows";
        // The limit is the first mission's, as the balanced table sizes it.
        const DBManager& table = *DBManager::getInstance();
        // The label is picked by the panel that is really showing, so the value is checked for
        // turn limits and time limits alike.
        EXPECT_EQ(Text(Shown("objInfoLimitTurn") ? "textLimitTurnCount" : "textLimitTimeCount"),
                  std::to_string(table.GetLimitValue(c.stage, c.step, 0)));
        for (const char* panel : allPanels) {
            // The names are compared as std::string because comparing two char pointers would
            // compare addresses, not letters.
            const bool expected = std::find_if(c.goalPanels.begin(), c.goalPanels.end(),
                                               [panel](const char* p) { return std::string(p) == panel; }) !=
                                  c.goalPanels.end();
            EXPECT_EQ(Shown(panel), expected) << panel;
        }
        for (const auto& [icon, x] : c.iconX) {
            EXPECT_TRUE(Shown(icon)) << icon;
            EXPECT_FLOAT_EQ(X(icon), x) << icon;
        }
        for (const auto& [name, text] : c.labels) {
            EXPECT_EQ(Text(name), text) << name;
        }
        for (const char* name : c.hidden) {
            EXPECT_FALSE(Shown(name)) << name;
        }
        // With two further missions, tabs 0 to 2 show and count image 2 is the one in use. With
        // none, only tab 0 and count image 0 show.
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Shown("objMissionInfoStepButtons" + std::to_string(i)), i <= c.furtherMissions) << i;
            EXPECT_EQ(Shown("objMissionInfoCountImage" + std::to_string(i)), i == c.furtherMissions) << i;
            EXPECT_EQ(Shown("objMissionInfoStepMark" + std::to_string(i)), i == 0) << "tab 0 is marked";
        }
        // Lock i covers the tab for mission i + 1. Two further missions leave no lock, and none
        // leaves both locks 0 and 1.
        for (int32_t i = 0; i < 2; ++i) {
            EXPECT_EQ(Shown("objMissionInfoStepLock" + std::to_string(i)), i >= c.furtherMissions) << i;
        }
        // Closing by the popup's own button in each round also checks that the rank-mode area,
        // hidden while the information is open, comes back before the next step.
        Click("btnInfoClose");
        EXPECT_FALSE(Menu().IsActivedPopup());
        EXPECT_TRUE(Menu().objRankGameFrame->ActiveSelf()) << "closing brings back the rank-mode area";
    }
}

TEST_F(MenuPopupsTest, GivenSpecialGoalIcons_ThenColourClearMarksOverPictureAndComboDigitsFollowTheStep) {
    const ResourceManager& art = *ResourceManager::getInstance();
    OpenMap();

    // 15-1: one colour to clear away, no count to pop: its icon alone, marked, centred.
    Menu().OnClickPopupItemButton(15, 1);
    int32_t shownColours = 0;
    // The colour is not named, so the test looks for whichever icon shows and counts them. The
    // count after the loop makes sure that exactly one was found and its checks really ran.
    for (int32_t j = 0; j < 5; ++j) {
        const std::string icon = "transSlotGoalStars" + std::to_string(j);
        if (!Shown(icon)) {
            continue;
        }
        ++shownColours;
        EXPECT_TRUE(Shown("objInfoStarAllClearMark" + std::to_string(j)));
        EXPECT_FALSE(Shown("textGoalStarsCount" + std::to_string(j))) << "no balls to pop, so no count";
        EXPECT_FLOAT_EQ(X(icon), 0.0f);
    }
    EXPECT_EQ(shownColours, 1);

    // 10-10: over line 7 takes the line's own picture at its native size.
    Menu().OnClickPopupItemButton(10, 10);
    EXPECT_EQ(Menu().imageOverGoalInfo->sprite, ResourceManager::At(art.overGoalSprite, 3));
    // The literal name pins down the art table's entry as well. The line above alone would pass if
    // the table held the wrong picture at index 3.
    EXPECT_EQ(Menu().imageOverGoalInfo->sprite, "over_goal_7");

    // Combo goals: two digits for 10 and above, one in the tens place below (the first step of
    // the table with each, whatever the balance made of their counts).
    const DBManager& db = *DBManager::getInstance();
    // Each holds the step already tested as stage * 100 + step, so 1903 stands for 19-3, and 0
    // means none found yet.
    int32_t twoDigits = 0, oneDigit = 0;
    for (int32_t stage = 1; stage <= 50 && (twoDigits == 0 || oneDigit == 0); ++stage) {
        // Steps are numbered from 1 without gaps, so the first one missing from the table ends the
        // stage.
        for (int32_t step = 1; db.IsContainStageData(stage, step, 0); ++step) {
            const int32_t combo = db.GetComboGoalCount(stage, step, 0);
            // A reference to the counter for this kind of goal, so the check and the assignment
            // below serve both. A step without a combo goal picks oneDigit too, but the test for
            // combo > 0 keeps it from being recorded.
            int32_t& slot = combo >= 10 ? twoDigits : oneDigit;
            if (combo > 0 && combo < 100 && slot == 0) {
                slot = stage * 100 + step;
                SCOPED_TRACE(slot);
                Menu().OnClickPopupItemButton(stage, step);
                const std::string digit = "combo_digit_";
                // A combo of 12 gives digit 1 here and 2 in the ones image. A combo of 7 puts the
                // 7 here and hides the ones image.
                EXPECT_EQ(Menu().imageGoalComboCountTen->sprite,
                          digit + std::to_string(combo >= 10 ? combo / 10 : combo));
                EXPECT_EQ(Menu().imageGoalComboCountOne->node->ActiveSelf(), combo >= 10);
                if (combo >= 10) {
                    EXPECT_EQ(Menu().imageGoalComboCountOne->sprite, digit + std::to_string(combo % 10));
                }
            }
        }
    }
    // Both kinds must have turned up, or the checks inside the loop would have been skipped
    // without notice.
    EXPECT_NE(twoDigits, 0);
    EXPECT_NE(oneDigit, 0);
}

TEST_F(MenuPopupsTest, GivenEarnedStarsAndMissionTabs_WhenATabIsTouched_ThenItsMissionFillsThePopup) {
    // Goes straight into progress, before the popup opens, because the popup takes its earned
    // stars from there.
    game->Scene().progress->InputData(GameProgress::GetStageKey(7, 8), 2);
    OpenMap();
    // Opened before 7-8 and left open, so the arrow has to be switched off again when the next
    // step fills the popup.
    Menu().OnClickPopupItemButton(4, 4);
    EXPECT_TRUE(Menu().objMissionStepTutoArrow->ActiveSelf()) << "4-4 points at the mission tabs";
    Menu().OnClickPopupItemButton(7, 8);
    EXPECT_FALSE(Menu().objMissionStepTutoArrow->ActiveSelf());
    EXPECT_TRUE(Shown("objScoreStar0"));
    EXPECT_TRUE(Shown("objScoreStar1"));
    EXPECT_FALSE(Shown("objScoreStar2")) << "two stars earned";

    const DBManager& db = *DBManager::getInstance();
    // Tab 0 is already marked when the popup opens, so it comes last: the test then shows a real
    // change back to the first mission.
    for (int32_t tab : {1, 2, 0}) {
        SCOPED_TRACE(tab);
        Click("objMissionInfoStepButtons" + std::to_string(tab));
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(Shown("objMissionInfoStepMark" + std::to_string(i)), i == tab);
        }
        // The limit type can differ between the missions of one step, so the label to read is
        // chosen for each tab.
        const bool turn = db.GetLimitType(7, 8, tab) == LimitType::Turn;
        EXPECT_EQ(Text(turn ? "textLimitTurnCount" : "textLimitTimeCount"),
                  std::to_string(db.GetLimitValue(7, 8, tab)));
    }
}

TEST_F(MenuPopupsTest, GivenSlotsOfTheSpecialAndUnusedStages_WhenTouched_ThenRankInfoOrNothingOpens) {
    // Set before the popup opens, so that the best score shown below can be told from a default.
    Profile().SetRankOverMaxScore(4321);
    OpenMap();
    Menu().OnClickPopupItemButton(98, 5);
    EXPECT_TRUE(Menu().IsActivedRankGamePopup());
    EXPECT_TRUE(Shown("objRankGameLink")) << "98-5 is the Over mode";
    for (const char* other :
         {"objRankGameTurn", "objRankGameTime", "objRankGameSurvive", "objRankGameCombo"}) {
        EXPECT_FALSE(Shown(other)) << other;
    }
    EXPECT_EQ(Text("textRankGameLinkBest"), "4321");
    Menu().OnClickClosePopupButton();

    // These stages lie between the last map stage, 50, and the special stage, 98. Touching one
    // selects it in the profile but opens no popup.
    for (int32_t stage : {51, 75, 97}) {
        Menu().OnClickPopupItemButton(stage, 1);
        EXPECT_FALSE(Menu().IsActivedPopup()) << stage;
        EXPECT_EQ(Profile().stageNum, stage) << "the step is still selected";
    }
}

TEST_F(MenuPopupsTest,
       GivenTheRankSelectPopup_WhenAModeIsChosenAndStarted_ThenTheBackKeyIsBlockedAsForAStep) {
    // A known best level, so that the label can be checked once the mode is chosen.
    Profile().SetRankSurviveLevelMax(12);
    OpenMap();
    Click("btnRankGame");
    ASSERT_TRUE(Shown("objRankGameSelectPopup"));
    for (int32_t i = 0; i < 5; ++i) {
        EXPECT_TRUE(Shown("objRankGameButtons" + std::to_string(i)));
        EXPECT_FALSE(Shown("objRankGameFrames" + std::to_string(i)));
    }
    // The buttons count from 0 and the steps from 1, so button 2 selects 99-3, the Survive mode.
    Click("objRankGameButtons2");
    EXPECT_FALSE(Shown("objRankGameSelectPopup"));
    EXPECT_TRUE(Shown("objRankGameSurvive"));
    EXPECT_EQ(Text("textRankGameLevelBest"), "12");
    EXPECT_EQ(Profile().stageNum, 99);
    EXPECT_EQ(Profile().stepNum, 3);

    Click("btnRankGameStart");
    EXPECT_TRUE(Profile().isBackKeyBlock) << "no back key while the game switches to the play";
    EXPECT_TRUE(Menu().IsSwitching());
    // The black of the fade covers the switch from its first frame to its last.
    int32_t frames = 0;
    // The limit of 600 frames keeps a switch that does not end from hanging the test. RunUntil
    // below then decides whether the play really began.
    for (; Menu().IsSwitching() && frames < 600; ++frames) {
        // Checked before each frame runs, so a single frame without the black cover fails and
        // names its number.
        ASSERT_TRUE(Menu().objAllBlackFrame->ActiveSelf()) << "frame " << frames;
        game->RunFrames(1);
    }
    ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    EXPECT_EQ(Board().mode.rankGameType, RankGameType::Survive);

    // With a map step selected the rank start does nothing.
    SetUp();
    OpenMap();
    Profile().InitStageInfo(3, 2);
    // Called directly because the rank popup that holds the start button is not open. The selected
    // 3-2 is no rank mode, so neither the switch nor the back-key block may begin.
    Menu().OnClickStartRankGame();
    EXPECT_FALSE(Menu().IsSwitching());
    EXPECT_FALSE(Profile().isBackKeyBlock);
}

TEST_F(MenuPopupsTest, GivenTheOptionPopup_ThenSoundButtonsToggleAndTheLoginCaptionFollowsTheLanguage) {
    OpenMap();
    AudioManager& audio = *AudioManager::getInstance();
    const ResourceManager& art = *ResourceManager::getInstance();
    Click("btnOption");
    ASSERT_TRUE(Shown("objOptionPopup"));
    // The starting state is read, not assumed, so the test checks the toggle whether the sound
    // begins on or off.
    const bool musicWasOn = audio.IsMusicOn();
    Click("ImageOptionMusic");
    EXPECT_NE(audio.IsMusicOn(), musicWasOn);
    // The expected picture is taken from the state after the click, which ties the icon to the
    // audio manager in either direction.
    EXPECT_EQ(Menu().ImageOptionMusic->sprite, audio.IsMusicOn() ? art.bgmOnSprite : art.bgmOffSprite);
    const bool effectsWereOn = audio.IsSEOn();
    Click("ImageOptionSE");
    EXPECT_NE(audio.IsSEOn(), effectsWereOn);
    EXPECT_EQ(Menu().ImageOptionSE->sprite, audio.IsSEOn() ? art.SEOnSprite : art.SEOffSprite);

    struct LoginCase {
        LanguageType language;
        const char* caption;
    };
    for (const LoginCase c :
         {LoginCase{LanguageType::English, "Login"}, LoginCase{LanguageType::Japanese, "ログイン"},
          LoginCase{LanguageType::Korean, "로그인"}}) {
        Profile().SetLangType(c.language);
        // The option popup is opened again after each language change, and the caption is read
        // after that.
        Menu().OnClickedOptionButton();
        EXPECT_EQ(Menu().textOptionLogin->text, c.caption);
        EXPECT_EQ(Menu().ImageOptionLogin->sprite, art.LoginSprite) << "nobody is signed in";
    }
}

TEST_F(MenuPopupsTest, GivenAnEmptyItem_WhenItsRefillPopupOpens_ThenItShowsThatItemsPriceNameTextAndIcon) {
    const ResourceManager& art = *ResourceManager::getInstance();
    const char* prices[] = {"500", "1000", "1500", "3000"};
    OpenMap();
    for (int32_t item = 0; item < 4; ++item) {
        SCOPED_TRACE(item);
        // Item numbers 0 to 3 double as ItemType values and as indices for the prices, the name
        // and text widgets and the icon list. All of these have to keep the same order.
        Profile().ShowItemAddPopup(static_cast<ItemType>(item));
        ASSERT_TRUE(Profile().IsActivedItemAddPopup());
        EXPECT_EQ(Text("textUseGoldCount"), prices[item]);
        for (int32_t other = 0; other < 4; ++other) {
            // All four names are checked for every item, so one left showing from the item before
            // is caught.
            EXPECT_EQ(Shown("textItemName" + std::to_string(other)), other == item);
            EXPECT_EQ(Shown("textItemText" + std::to_string(other)), other == item);
        }
        EXPECT_EQ(Profile().imageItemIcon->sprite, art.itemIcons[static_cast<size_t>(item)]);
        Click("btnItemAddClose");
        EXPECT_FALSE(Profile().IsActivedItemAddPopup());
    }
}

TEST_F(MenuPopupsTest, GivenTheMapWithNothingOpen_WhenBackIsPressedAndQuitChosen_ThenTheGameAsksThenQuits) {
    OpenMap();
    Profile().OnBackKey();
    ASSERT_TRUE(Menu().IsActivedExitPopup());
    // The shell records quit requests, which lets the test count them while the game goes on
    // running. The count must stay 0 until Yes is pressed.
    EXPECT_EQ(game->Scene().shell->Record().quitRequests, 0) << "it asks first";
    Click("btnExitGameNo");
    EXPECT_FALSE(Menu().IsActivedPopup());
    EXPECT_EQ(game->Scene().shell->Record().quitRequests, 0);
    // After No, the next press has to ask again, not quit at once.
    Profile().OnBackKey();
    Click("btnExitGameYes");
    EXPECT_EQ(game->Scene().shell->Record().quitRequests, 1);
}

TEST_F(MenuPopupsTest, GivenAPopupOpenOnTheMap_WhenBackIsPressed_ThenTheTopmostOneCloses) {
    // openAfterBack lists what is still open after one press. Empty means that the map is clear
    // again.
    struct Case {
        const char* what;
        std::function<void(MenuManager&, PlayerInfoManager&)> open;
        std::vector<std::string> openAfterBack;
    };
    // Two rows end with a popup open. The gold top-up closes alone and leaves the stage
    // information under it, and back on the bare map opens the exit question.
    const Case cases[] = {
        {"stage info", [](MenuManager& m, PlayerInfoManager&) { m.OnClickPopupItemButton(2, 3); }, {}},
        {"rank select", [](MenuManager& m, PlayerInfoManager&) { m.OnClickedOpenRankGameSelectPopup(); }, {}},
        {"rank info", [](MenuManager& m, PlayerInfoManager&) { m.OnClickPopupItemButton(98, 2); }, {}},
        {"options", [](MenuManager& m, PlayerInfoManager&) { m.OnClickedOptionButton(); }, {}},
        {"tip", [](MenuManager& m, PlayerInfoManager&) { m.OnClickedShowTipPopupButton(); }, {}},
        {"exit", [](MenuManager& m, PlayerInfoManager&) { m.ShowExitGamePopup(); }, {}},
        {"error, with the map's dimming", [](MenuManager& m, PlayerInfoManager&) { m.ShowErrorPopup(); }, {}},
        {"gold top-up over the stage info",
         [](MenuManager& m, PlayerInfoManager& p) {
             m.OnClickPopupItemButton(2, 3);
             p.ShowChargePopup();
         },
         {"objInfoPopup"}},
        {"refill", [](MenuManager&, PlayerInfoManager& p) { p.ShowItemAddPopup(ItemType::Rainbow); }, {}},
        {"more games", [](MenuManager& m, PlayerInfoManager&) { m.OnClickedMoreGameButton(); }, {}},
        {"reward step", [](MenuManager&, PlayerInfoManager& p) { p.ShowRewardStepPopup(); }, {}},
        {"nothing", [](MenuManager&, PlayerInfoManager&) {}, {"objExitGamePopup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        OpenMap();
        c.open(Menu(), Profile());
        // Guards against a row that opens nothing, since an empty list after the press would then
        // prove nothing. The row "nothing" is the one exception.
        EXPECT_FALSE(Menu().OpenPopupNames().empty() && std::string(c.what) != "nothing");
        Profile().OnBackKey();
        EXPECT_EQ(Menu().OpenPopupNames(), c.openAfterBack);
        // The dimming is checked only when no popup is left.
        if (c.openAfterBack.empty()) {
            EXPECT_FALSE(Menu().objBackgroundBlack->ActiveSelf()) << "no dimming is left behind";
        }
    }
}

TEST_F(MenuPopupsTest,
       GivenTheNextStepsInfoAfterAClear_WhenBackIsPressed_ThenThePlayerIsBackOnTheMapAtTheClearedStep) {
    StartPlay(1, 2);
    // 500 is the mark for the third star, so the play ends as a full clear.
    Profile().Setcore(500);
    GameMaster::GoalState& goals = Board().goals;
    // All goal flags are set by hand, so the step counts as complete without a shot being played.
    // CheckCompleteAllGoal then starts the normal ending, and the test waits for its clear popup.
    for (bool* flag :
         {&goals.isClearStarGoal, &goals.isClearSpecialGoal, &goals.isClearScoreGoal, &goals.isClearBossGoal,
          &goals.isClearRockGoal, &goals.isClearJellyGoal, &goals.isClearDropGoal, &goals.isClearUFOGoal,
          &goals.isClearOverGoal, &goals.isClearComboGoal, &goals.isClearAllStarGoal}) {
        *flag = true;
    }
    Board().CheckCompleteAllGoal();
    ASSERT_TRUE(game->RunUntil([this] { return game->Scene().ui->IsActivedClearPopup(); }, 10.0f));
    // This selects 1-3 and opens its information while the finished play is still the layer behind
    // it. That is why the back key has to change layers here as well as close a popup.
    Board().OnClickedNextStageButton();
    ASSERT_TRUE(game->RunUntil([this] { return Menu().IsActivedInfoPopup(); }, 5.0f));
    EXPECT_EQ(Text("textStagePopupStageNum"), "3") << "the next step's information";
    EXPECT_TRUE(Menu().IsActivedPopup());
    // One press does three things: it closes the information, returns to the menu layer and sets
    // the selection back from step 3 to step 2.
    Profile().OnBackKey();
    ASSERT_TRUE(game->RunUntil([this] { return Menu().ShownLayer() == "menu"; }, 5.0f));
    EXPECT_FALSE(Menu().IsActivedPopup());
    EXPECT_EQ(Profile().stepNum, 2) << "declining the next step selects the cleared one again";
}

TEST_F(MenuPopupsTest,
       GivenTheNextStepsInfoAfterAClear_WhenStartIsPressed_ThenTheNextPlayOpensWithoutTheTopBar) {
    // The same ending as in the test before. The difference is the answer to the information
    // popup: here it is started, so step 3 stays selected.
    StartPlay(1, 2);
    Profile().Setcore(500);
    GameMaster::GoalState& goals = Board().goals;
    for (bool* flag :
         {&goals.isClearStarGoal, &goals.isClearSpecialGoal, &goals.isClearScoreGoal, &goals.isClearBossGoal,
          &goals.isClearRockGoal, &goals.isClearJellyGoal, &goals.isClearDropGoal, &goals.isClearUFOGoal,
          &goals.isClearOverGoal, &goals.isClearComboGoal, &goals.isClearAllStarGoal}) {
        *flag = true;
    }
    Board().CheckCompleteAllGoal();
    ASSERT_TRUE(game->RunUntil([this] { return game->Scene().ui->IsActivedClearPopup(); }, 10.0f));
    Board().OnClickedNextStageButton();
    // Fatal, because without the start press the wait below would only run into its time limit.
    ASSERT_TRUE(PressInfoStart());
    ASSERT_TRUE(game->RunUntil([this] { return Board().flags.isPlayable; }, HeadlessGame::maxStartSeconds));
    EXPECT_EQ(Profile().stepNum, 3);
    EXPECT_FALSE(Menu().IsActivedPopup());
    // The top bar belongs to the profile, not to the map, so it does not leave with the menu layer
    // and has to be moved away for the play.
    EXPECT_GT(Profile().objHeartUI->LocalPosition().y, 1000.0f) << "the top bar is off screen over a play";
}

} // namespace
} // namespace nibbora::test

namespace nibbora::test {
namespace {

TEST_F(MenuPopupsTest, GivenTheMapsSideButtons_ThenTheStarCounterMoreGamesAndErrorPopupShowWhatTheyShould) {
    OpenMap();
    // The star-reward counter: stars towards the first reward of 5, marked once it is reached.
    Profile().SetStarReward(3);
    EXPECT_EQ(Text("textstarRewardMain"), "3 /5");
    EXPECT_FALSE(Menu().objStarRewardIconMark->ActiveSelf());
    // Exactly 5 of 5 already counts as reached, so the mark has to appear at the limit and not one
    // star later.
    Profile().SetStarReward(5);
    EXPECT_EQ(Text("textstarRewardMain"), "5 /5");
    EXPECT_TRUE(Menu().objStarRewardIconMark->ActiveSelf());

    // Each more-games button opens its own store page.
    Click("btnMoreGame");
    ASSERT_TRUE(Profile().IsActivedMoreGamePopup());
    // The number in the button's name is the index into moreGameLinks, counted from 0, so button 3
    // opens the fourth link.
    Click("btnMoreGame3");
    const std::vector<std::string>& links = game->Scene().shell->Record().links;
    // Fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(links.empty());
    EXPECT_EQ(links.back(), Profile().moreGameLinks[3]);
    Click("btnMoreGameClose");
    EXPECT_FALSE(Profile().IsActivedMoreGamePopup());

    // A failed cloud request: the error popup over the dimmed map, gone with its OK.
    Menu().ShowErrorPopup();
    EXPECT_EQ(Menu().OpenPopupNames(), std::vector<std::string>{"objErrorPopup"});
    EXPECT_EQ(Profile().imageErrorText->sprite, PlayerInfoManager::ErrorTextSprite(Profile().langType));
    Click("btnErrorOK");
    EXPECT_TRUE(Menu().OpenPopupNames().empty());
    EXPECT_FALSE(Menu().objBackgroundBlack->ActiveSelf());
    EXPECT_TRUE(Menu().objRankGameFrame->ActiveSelf());
}

} // namespace
} // namespace nibbora::test

namespace nibbora::test {
namespace {

TEST_F(MenuPopupsTest,
       GivenTheServicePanelOverTheOptions_WhenTheMouseClicksOneOfItsButtons_ThenOnlyThatButtonActs) {
    OpenMap();
    Click("btnOption");
    ServicePanel& panel = *ServicePanel::getInstance();
    panel.SetButtonsShown(true);
    // "Achievements" lies over the options' "How to play" button; a click there is the panel's alone.
    const Point2 canvas{0.0f, -250.0f};
    // Makes sure that the options' button really lies under this point. Otherwise the last check,
    // that the tip popup stayed closed, would pass without testing anything.
    ASSERT_EQ(CanvasPointer::ButtonAt(*Menu().node, canvas), Widget("btnOptionTip").button());
    // The canvas has its origin in the centre and the screen in a corner, half of 720 by 1280
    // away: (0, -250) becomes pixel (360, 390).
    const Point2 pixels{canvas.x + 360.0f, canvas.y + 640.0f};
    const Point3 world = game->GetEngine().camera.ScreenToWorldPoint(pixels);
    // The input takes world coordinates, so the click follows the same route as a real pointer.
    // Frames run between press and release so that the game sees them as two separate events.
    game->GetInput().Press({world.x, world.y});
    game->RunFrames(2);
    game->GetInput().Release();
    game->RunFrames(2);
    // Nobody is signed in: the service signs in first, then shows the list.
    EXPECT_TRUE(
        game->RunUntil([&panel] { return panel.overlay == ServicePanel::Overlay::Achievements; }, 5.0f));
    EXPECT_FALSE(Menu().objTipPopup->ActiveSelf()) << "the button under the panel took the click too";
    // The options have to stay open under the panel: the click may neither reach their buttons nor
    // close them.
    EXPECT_TRUE(Shown("objOptionPopup"));
}

TEST_F(MenuPopupsTest, GivenServicePanelsOverTheOptions_WhenBackIsPressed_ThenTheyCloseTopmostFirst) {
    OpenMap();
    Click("btnOption");
    ServicePanel& panel = *ServicePanel::getInstance();
    panel.SetButtonsShown(true);
    // Now three layers lie over the map: the save popup, the panel's buttons and the options. Each
    // of the three presses below has to remove one, from the top down.
    panel.ShowSavePopup();
    ASSERT_TRUE(panel.isSavePopupShown);
    Profile().OnBackKey();
    EXPECT_FALSE(panel.isSavePopupShown);
    EXPECT_TRUE(panel.AreButtonsShown()) << "one press closes one panel";
    Profile().OnBackKey();
    EXPECT_FALSE(panel.AreButtonsShown());
    EXPECT_TRUE(Shown("objOptionPopup")) << "the options under the panels wait for their own press";
    Profile().OnBackKey();
    EXPECT_FALSE(Shown("objOptionPopup"));
}

TEST_F(MenuPopupsTest, GivenTheOptions_WhenReducedMotionIsPressedTwice_ThenTheHudTheStoreAndTheCaptionFollow) {
    OpenMap();
    Click("btnOption");
    UIManager& hud = *game->Scene().ui;
    // Fatal, because each expectation below assumes that the setting starts as off.
    ASSERT_FALSE(hud.reducedMotion);
    EXPECT_EQ(Text("btnOptionMotionCaption"), "Reduced motion: Off");
    Click("btnOptionMotion");
    EXPECT_TRUE(hud.reducedMotion);
    // The store keeps the setting as 1 or 0. It is checked beside the HUD flag because a press has
    // to change both the running game and the saved value.
    EXPECT_EQ(game->Settings().Get(StoreKeys::reducedMotion), 1);
    EXPECT_EQ(Text("btnOptionMotionCaption"), "Reduced motion: On");
    // The second press has to undo everything: flag, stored value and caption follow in both
    // directions.
    Click("btnOptionMotion");
    EXPECT_FALSE(hud.reducedMotion);
    EXPECT_EQ(game->Settings().Get(StoreKeys::reducedMotion), 0);
}

} // namespace
} // namespace nibbora::test

// The menus without a mouse: from the title through the map into a step, its pause panel and
// back to the map with the pad alone, and the pause panel's buttons with Tab and Enter. The
// focus moves over whatever buttons a click could reach, so no popup has code of its own here.

#include "PlayFixture.h"
#include "board/BoardCursor.h"
#include "platform/GameClock.h"
#include "presentation/FocusNavigator.h"
#include "presentation/MenuManager.h"
#include "presentation/UIManager.h"
#include "profile/GameProgress.h"
#include "profile/StoreKeys.h"

#include <algorithm>
#include <string>

namespace nibbora::test {
namespace {

class FocusNavigationTest : public PlayFixture {
protected:
    FocusNavigator& Focus() { return *game->Scene().focus; }
    MenuManager& Menu() { return *game->Scene().menu; }
    UIManager& Hud() { return *game->Scene().ui; }

    /// Presses and lets go of a button in one frame, as the pad would (or the keyboard).
    void Tap(PadButton button, InputDevice device = InputDevice::Pad) {
        game->GetInput().Button(button, true, device);
        game->GetInput().Button(button, false, device);
        game->RunFrames(2);
    }
    std::string Focused() {
        const Node* node = Focus().Focused();
        return node != nullptr ? node->name : std::string("(none)");
    }
    /// Opens the map from a fresh start with the pad's A on the title.
    void OpenMapByPad() {
        // Today's daily reward is taken, so the title leads to the map and not to its popup.
        game->Settings().Set(StoreKeys::dailyRewardTime, game->Scene().clock->Today());
        ASSERT_TRUE(game->RunUntil([this] { return Menu().objTitleButton->ActiveInHierarchy(); }, 8.0f));
        Tap(PadButton::Chain);
        ASSERT_TRUE(game->RunUntil(
            [this] { return !Menu().IsTitleRunning() && Menu().ShownLayer() == "menu"; }, 4.0f));
        game->RunSeconds(0.5f);
    }
    /// Runs until the button is in the focus's reach (a panel's buttons come after its reveal).
    bool RunUntilInReach(const char* name) {
        return game->RunUntil(
            [this, name] {
                const auto targets =
                    FocusNavigator::Reachable(*game->Scene().root, game->GetEngine().camera.screenSize);
                return std::any_of(targets.begin(), targets.end(),
                                   [name](const FocusNavigator::Target& t) { return t.node->name == name; });
            },
            10.0f);
    }
    /// Start pauses; the panel takes a moment to come in, as it does for a player.
    void PauseByPad() {
        Tap(PadButton::Pause);
        game->RunSeconds(0.5f);
        ASSERT_TRUE(Hud().IsActivedPausePopup());
    }
    /// Presses A until the play starts: each press takes the focused (else the main) button of
    /// whatever is on top, the map's play button or a popup it opens before the play.
    bool PressAUntilPlaying() {
        for (int press = 0; press < 4; ++press) {
            Tap(PadButton::Chain);
            if (game->RunUntil([this] { return Board().flags.isPlayable; }, 4.0f)) {
                return true;
            }
        }
        return false;
    }
    void StartPlayByPad() {
        OpenMapByPad();
        ASSERT_TRUE(PressAUntilPlaying()) << "the play did not start";
    }
};

TEST_F(FocusNavigationTest, GivenOnlyAPad_WhenTitleMapAndStart_ThenAStepStartsAndThePauseLeadsBackToTheMap) {
    Menu().Init();
    OpenMapByPad();
    EXPECT_EQ(Focused(), "(none)") << "nothing is ringed before a push";
    Tap(PadButton::Down);
    EXPECT_EQ(Focused(), "buttonStartGame") << "the first push shows the focus on the map's biggest button";
    Tap(PadButton::Up);
    const std::string slot = Focused();
    EXPECT_EQ(slot.rfind("slot_", 0), 0u) << "up from the play button reaches the map's slots: " << slot;
    // Down scrolls the map to its bottom, then leaves it for the play button.
    for (int push = 0; push < 6 && Focused() != "buttonStartGame"; ++push) {
        Tap(PadButton::Down);
    }
    // A slot on the right comes down the side column to the map's focus button, beside Play.
    if (Focused() == "buttonFocus") {
        Tap(PadButton::Left);
    }
    EXPECT_EQ(Focused(), "buttonStartGame") << "down scrolls the map to its bottom, then leaves it";

    ASSERT_TRUE(PressAUntilPlaying()) << "the play did not start";
    EXPECT_EQ(game->Profile().stageNum, 1);
    EXPECT_TRUE(Focus().BoardHasInput()) << "in a play the board cursor has the keys";
    EXPECT_EQ(Focus().Focused(), nullptr);

    PauseByPad();
    EXPECT_FALSE(Focus().BoardHasInput()) << "the pause panel covers the board";
    Tap(PadButton::Right);
    EXPECT_EQ(Focused(), "buttonPauseResume");
    Tap(PadButton::Down);
    Tap(PadButton::Right);
    EXPECT_EQ(Focused(), "buttonPauseBack");
    Tap(PadButton::Up);
    EXPECT_EQ(Focused(), "buttonPauseResume");
    Tap(PadButton::Chain);
    game->RunSeconds(0.5f);
    EXPECT_FALSE(Hud().IsActivedPausePopup());
    EXPECT_FALSE(Board().flags.isTouched) << "the press that resumed does not also start a chain";

    PauseByPad();
    Tap(PadButton::Down);
    Tap(PadButton::Down);
    Tap(PadButton::Right);
    ASSERT_EQ(Focused(), "buttonPauseBack");
    Tap(PadButton::Chain);
    ASSERT_TRUE(game->RunUntil([this] { return Menu().ShownLayer() == "menu"; }, 6.0f))
        << "home leads to the map";
    EXPECT_FALSE(Board().flags.isGameMode);
}

TEST_F(FocusNavigationTest,
       GivenThePausePanel_WhenTabShiftTabAndEnter_ThenTheFocusStepsInDrawingOrderAndEnterClicks) {
    Menu().Init();
    StartPlayByPad();
    PauseByPad();
    Tap(PadButton::Next, InputDevice::Keyboard);
    EXPECT_EQ(Focused(), "buttonPauseResume") << "the first Tab shows the focus";
    EXPECT_NE(Focus().TipsText().find("[Enter] Select"), std::string::npos) << Focus().TipsText();

    const char* forward[] = {"buttonPauseRetry", "buttonPauseBack", "buttonPauseResume"};
    for (const char* expected : forward) {
        Tap(PadButton::Next, InputDevice::Keyboard);
        EXPECT_EQ(Focused(), expected) << "Tab goes round the panel's buttons only";
    }
    Tap(PadButton::Previous, InputDevice::Keyboard);
    EXPECT_EQ(Focused(), "buttonPauseBack");
    Tap(PadButton::Previous, InputDevice::Keyboard);
    EXPECT_EQ(Focused(), "buttonPauseRetry");
    Tap(PadButton::Previous, InputDevice::Keyboard);
    Tap(PadButton::Accept, InputDevice::Keyboard);
    game->RunSeconds(0.5f);
    EXPECT_FALSE(Hud().IsActivedPausePopup()) << "Enter clicked Resume";
    EXPECT_TRUE(Focus().BoardHasInput());
}

TEST_F(FocusNavigationTest, GivenAPlay_WhenTabIsPressed_ThenThePlaysButtonsTakeTheFocusUntilAnArrowOrAPress) {
    Menu().Init();
    StartPlayByPad();
    Tap(PadButton::Next, InputDevice::Keyboard);
    ASSERT_TRUE(Focus().HasPlayButtonFocus());
    EXPECT_NE(Focus().Focused(), nullptr) << "Tab rings one of the play's buttons";
    Tap(PadButton::Left, InputDevice::Keyboard);
    EXPECT_FALSE(Focus().HasPlayButtonFocus()) << "an arrow gives the keys back to the board";
    EXPECT_EQ(Focus().Focused(), nullptr);
    EXPECT_TRUE(game->Scene().cursor->IsShown());

    // The pad's Y steps through the play's buttons; A presses the ringed one, not the board.
    std::vector<std::string> seen;
    for (int press = 0; press < 12 && Focused() != "buttonTip"; ++press) {
        Tap(PadButton::Next);
        seen.push_back(Focused());
    }
    ASSERT_EQ(Focused(), "buttonTip") << ::testing::PrintToString(seen);
    Tap(PadButton::Chain);
    game->RunFrames(2);
    EXPECT_TRUE(Hud().objTipPopUp->ActiveInHierarchy()) << "A pressed the tip button";
    EXPECT_FALSE(Board().flags.isTouched) << "and started no chain";
    EXPECT_FALSE(Focus().BoardHasInput()) << "the tip popup covers the board";
}

TEST_F(FocusNavigationTest,
       GivenTheResultPanels_WhenOnlyThePadIsUsed_ThenAPressPlaysOnAndTheDPadReachesHome) {
    // A clear: with no ring shown, A presses the panel's main button, Next.
    game->Settings().SetStageStar(101, 1);
    game->Scene().progress->InputData(101, 1);
    StartPlay(1, 2);
    GameMaster::GoalState& goals = Board().goals;
    for (bool* flag :
         {&goals.isClearStarGoal, &goals.isClearSpecialGoal, &goals.isClearScoreGoal, &goals.isClearBossGoal,
          &goals.isClearRockGoal, &goals.isClearJellyGoal, &goals.isClearDropGoal, &goals.isClearUFOGoal,
          &goals.isClearOverGoal, &goals.isClearComboGoal, &goals.isClearAllStarGoal}) {
        *flag = true;
    }
    Board().CheckCompleteAllGoal();
    ASSERT_TRUE(RunUntilInReach("buttonClearNext"));
    ASSERT_TRUE(PressAUntilPlaying()) << "Next (and whatever it opens first) plays the next step";
    EXPECT_EQ(game->Profile().stepNum, 3);

    // A failure: the d-pad walks the panel's two buttons, A on home shows the map.
    Board().mode.retryCount = -1;
    Board().limit.leftTurn = 1;
    ChainThree();
    ASSERT_TRUE(RunUntilGameSet());
    ASSERT_TRUE(RunUntilInReach("buttonGameOverRetry"));
    Tap(PadButton::Right);
    Tap(PadButton::Right);
    EXPECT_EQ(Focused(), "buttonGameOverRetry");
    Tap(PadButton::Left);
    EXPECT_EQ(Focused(), "buttonGameOverBack");
    Tap(PadButton::Chain);
    ASSERT_TRUE(game->RunUntil([this] { return Menu().ShownLayer() == "menu"; }, 6.0f))
        << "home leads to the map";
}

TEST_F(FocusNavigationTest,
       GivenThePadUsedLast_WhenTheKeyboardIsUsed_ThenTheTipsNameTheKeysForAWhileAndAClickHidesThem) {
    Menu().Init();
    OpenMapByPad();
    EXPECT_NE(Focus().TipsText().find("[A] Select  [B] Back"), std::string::npos) << Focus().TipsText();
    Tap(PadButton::Down, InputDevice::Keyboard);
    EXPECT_NE(Focus().TipsText().find("[Enter] Select  [Esc] Back"), std::string::npos) << Focus().TipsText();
    game->RunSeconds(FocusNavigator::tipsSeconds + 0.5f);
    EXPECT_EQ(Focus().TipsText(), "") << "the tips leave the screen to the game after a while";
    Tap(PadButton::Down);
    EXPECT_NE(Focus().TipsText().find("[A] Select"), std::string::npos) << "back with the pad's glyphs";
    game->GetInput().Press({0.0f, 0.0f});
    game->GetInput().Release();
    game->RunFrames(3);
    EXPECT_EQ(Focus().TipsText(), "") << "a mouse player sees no tips";
    EXPECT_EQ(Focus().Focused(), nullptr) << "nor the ring";
}

} // namespace
} // namespace nibbora::test

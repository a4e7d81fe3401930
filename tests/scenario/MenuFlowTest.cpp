// A player's way through the menu layer, sampled every frame: the title's loading bar, the touch
// that shows the map, a slot that starts a play behind a fade, the result panel's home button
// that brings the map back with the new stars; one layer shown outside the fades, the back key
// dead during the switches, covered buttons refused.

#include "ScenarioFixture.h"
#include "app/DriverMenuCommands.h"
#include "presentation/CanvasPointer.h"
#include "presentation/MenuManager.h"
#include "presentation/UIManager.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace nibbora::test {
namespace {

class MenuFlowTest : public ScenarioFixture {
protected:
    MenuManager& Menu() { return *game->Scene().menu; }

    /// Frames are run one at a time; every frame must show exactly one layer unless switching.
    int layerFaults = 0;
    std::vector<float> barValues;
    bool RunWatching(const std::function<bool()>& done, float maxSeconds) {
        for (int frame = 0; frame < static_cast<int>(maxSeconds * 60.0f); ++frame) {
            if (done()) {
                return true;
            }
            SampleBar();
            game->RunFrames(1);
            const std::string layer = Menu().ShownLayer();
            if (layer == "both" || layer == "none") {
                ++layerFaults;
            }
            SampleBar();
        }
        return done();
    }
    void SampleBar() {
        if (Menu().objLoadBar->ActiveInHierarchy() &&
            (barValues.empty() || barValues.back() != Menu().imageLoadBar->fillAmount)) {
            barValues.push_back(Menu().imageLoadBar->fillAmount);
        }
    }
    bool Pressable(const char* name) {
        Node* widget = game->Scene().root->FindDeep(name);
        return widget != nullptr && widget->ActiveInHierarchy() &&
               !DriverMenuCommands::WhyNotPressable(*game, *widget).has_value();
    }
};

TEST_F(MenuFlowTest, GivenAStart_WhenTitleMapPlayAndHome_ThenEachFrameShowsOneLayerAndTheMapGainsStars) {
    // The first step is the tutorial's; the map starts one further on.
    game->Settings().SetStageStar(101, 3);
    Menu().Init();
    ASSERT_EQ(Menu().ShownLayer(), "title");
    EXPECT_TRUE(Menu().objTouchBlockInvisible->ActiveSelf()) << "the title sequence blocks touches";
    EXPECT_FALSE(Pressable("buttonStartGame")) << "the map's button under the title is covered";

    // The bar goes on from where the title scene left it, one value per wait.
    ASSERT_TRUE(RunWatching([this] { return Menu().objTitleButton->ActiveInHierarchy(); }, 6.0f));
    EXPECT_EQ(barValues, (std::vector<float>{0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f}));
    EXPECT_FALSE(Menu().objTouchBlockInvisible->ActiveSelf());
    ASSERT_TRUE(Pressable("objTitleButton"));
    Menu().objTitleButton->button()->Click();
    ASSERT_TRUE(RunWatching([this] { return !Menu().IsTitleRunning(); }, 3.0f));
    EXPECT_EQ(Menu().ShownLayer(), "menu");
    EXPECT_TRUE(Menu().FindSlot(1, 2)->IsUnlock()) << "the ready slot opens";

    // A slot opens its step's information; its start button starts the play behind the fade,
    // and the back key does nothing meanwhile.
    PlayerInfoManager& profile = game->Profile();
    Menu().FindSlot(1, 2)->OnClickedOpenPopupInfoButton();
    ASSERT_TRUE(Menu().IsActivedInfoPopup());
    ASSERT_TRUE(Pressable("btnInfoStart"));
    Menu().objInfoPopup->FindDeep("btnInfoStart")->button()->Click();
    EXPECT_EQ(Menu().ShownLayer(), "switching");
    EXPECT_TRUE(profile.isBackKeyBlock);
    EXPECT_FALSE(Pressable("buttonFocus")) << "the touch block covers the map during the switch";
    game->GetInput().BackKey();
    ASSERT_TRUE(RunWatching([this] { return Board().flags.isPlayable; }, 10.0f));
    EXPECT_FALSE(game->Scene().ui->IsActivedPausePopup()) << "the back key was pressed during the switch";
    ASSERT_TRUE(RunWatching([this] { return !Menu().IsSwitching(); }, 2.0f));
    EXPECT_EQ(Menu().ShownLayer(), "game");

    // Cleared: the panel's home button takes the player back to the map.
    profile.Setcore(500);
    for (bool* flag :
         {&Board().goals.isClearStarGoal, &Board().goals.isClearSpecialGoal, &Board().goals.isClearScoreGoal,
          &Board().goals.isClearBossGoal, &Board().goals.isClearRockGoal, &Board().goals.isClearJellyGoal,
          &Board().goals.isClearDropGoal, &Board().goals.isClearUFOGoal, &Board().goals.isClearOverGoal,
          &Board().goals.isClearComboGoal, &Board().goals.isClearAllStarGoal}) {
        *flag = true;
    }
    Board().CheckCompleteAllGoal();
    ASSERT_TRUE(RunWatching([this] { return game->Scene().ui->IsActivedClearPopup(); }, 10.0f));
    game->Scene().ui->handlers.onClickStageEndButton();
    EXPECT_EQ(Menu().ShownLayer(), "switching");
    game->GetInput().BackKey();
    ASSERT_TRUE(RunWatching([this] { return !Menu().IsSwitching(); }, 3.0f));
    EXPECT_EQ(Menu().ShownLayer(), "menu");
    EXPECT_FALSE(profile.isBackKeyBlock) << "the way back ends with the back key free";
    EXPECT_EQ(layerFaults, 0);

    EXPECT_GT(Menu().FindSlot(1, 2)->StarCount(), 0) << "the new stars are on the map";
    EXPECT_EQ(Menu().lastStage, 1);
    EXPECT_EQ(Menu().lastStep, 3) << "the next step is ready";
    EXPECT_TRUE(Pressable("buttonStartGame"));
}

} // namespace
} // namespace nibbora::test

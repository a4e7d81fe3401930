// The window's play helpers over a real headless scene: when a play counts as running (the
// screensaver stays off only then) and the result keys, which act on result panels only.

#include "app/WindowPlayKeys.h"

#include "app/HeadlessGame.h"
#include "board/GameMaster.h"
#include "presentation/MenuManager.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

HeadlessGameOptions Seeded(uint64_t seed) {
    HeadlessGameOptions options;
    options.seed = seed;
    return options;
}

class WindowPlayKeysTest : public testing::Test {
protected:
    HeadlessGame game{Seeded(3)};
};

TEST(WindowPlayKeysNoSceneTest, GivenNoScene_WhenAsked_ThenNoPlayRunsAndKeysDoNothing) {
    EXPECT_FALSE(IsPlayRunning());
    EXPECT_FALSE(HandleResultKey('r'));
}

TEST_F(WindowPlayKeysTest, GivenAPlayThroughItsLife_WhenAsked_ThenItRunsOnlyWhileStartedAndNotPaused) {
    EXPECT_FALSE(IsPlayRunning());

    ASSERT_TRUE(game.StartBoard(1, 2));
    EXPECT_TRUE(IsPlayRunning());

    game.Game().OnClickedPauseButton();
    game.RunFrames(2);
    ASSERT_TRUE(UIManager::getInstance()->IsActivedPausePopup());
    EXPECT_FALSE(IsPlayRunning());

    game.Game().OnClickedResumeButton();
    game.RunFrames(2);
    EXPECT_TRUE(IsPlayRunning());

    game.Game().EndStage();
    EXPECT_FALSE(IsPlayRunning());
}

TEST_F(WindowPlayKeysTest, GivenARunningPlayWithoutAResultPanel_WhenAResultKeyIsPressed_ThenNothingHappens) {
    ASSERT_TRUE(game.StartBoard(1, 2));
    const int alive = game.CountAlive();

    for (const char key : {'n', 'R', escapeKey})
        EXPECT_FALSE(HandleResultKey(key)) << static_cast<int>(key);

    EXPECT_EQ(game.Profile().StepNum(), 2);
    EXPECT_TRUE(game.Game().flags.isGameMode);
    EXPECT_EQ(game.CountAlive(), alive);
}

TEST_F(WindowPlayKeysTest, GivenAGameOverPanel_WhenEscapeIsPressed_ThenTheBackKeyTakesThePlayerToTheMap) {
    ASSERT_TRUE(game.StartBoard(1, 2));
    game.Game().OnClickedGiveUpButton();
    ASSERT_TRUE(game.RunUntil([] { return UIManager::getInstance()->IsActivedGameOverPopup(); }, 10.0f));

    // The window pushes Escape as the back key too: the key handler leaves it to that one.
    EXPECT_FALSE(HandleResultKey(escapeKey));
    game.GetInput().BackKey();
    MenuManager& menu = *game.Scene().menu;
    ASSERT_TRUE(game.RunUntil([&menu] { return menu.IsSwitching(); }, 1.0f));
    ASSERT_TRUE(game.RunUntil([&menu] { return !menu.IsSwitching(); }, 3.0f));
    EXPECT_EQ(menu.ShownLayer(), "menu");
    EXPECT_FALSE(game.Profile().isGaming);
}

} // namespace
} // namespace nibbora

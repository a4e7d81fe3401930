#pragma once
// Plays of shipped stage steps started the way the stage start button starts them (each game on
// a fresh temporary profile), and helpers to run a play out of its limit.

#include "ScenarioFixture.h"
#include "presentation/MenuManager.h"
#include "profile/LocalSettings.h"

namespace nibbora::test {

class PlayFixture : public ScenarioFixture {
protected:
    /// Starts the step through the profile and StartGame; the board is open and at rest.
    void StartPlay(int32_t stage, int32_t step) { ASSERT_TRUE(game->StartBoard(stage, step)); }

    LocalSettings& Settings() { return game->Settings(); }
    int32_t StoredFailCount() { return Settings().Get(StoreKeys::failCount); }

    /// Pops three touching balls of one colour (any colour that has such a path).
    void ChainThree() {
        for (int32_t colour = 0; colour < CountOf<BallType>(); ++colour) {
            const std::vector<Ball*> path = FindColourPath(3, static_cast<BallType>(colour));
            if (!path.empty()) {
                ASSERT_TRUE(game->DragChain(Ids(path)));
                return;
            }
        }
        FAIL() << "no chain of three on the board";
    }

    /// Waits for the stage info popup (a slot touched, or Next after a clear) and presses its
    /// start button, as the player does.
    bool PressInfoStart(float maxSeconds = 5.0f) {
        MenuManager& menu = *game->Scene().menu;
        if (!game->RunUntil([&menu] { return menu.IsActivedInfoPopup(); }, maxSeconds)) {
            return false;
        }
        Node* start = menu.objInfoPopup->FindDeep("btnInfoStart");
        return start != nullptr && start->button()->Click();
    }

    /// Runs until the limit decision and the game set are over (a failed play waits there).
    bool RunUntilGameSet(float maxSeconds = 5.0f) {
        GameMaster& play = Board();
        return game->RunUntil(
            [&play] {
                return !play.flags.isPlayable && !play.sequences.IsRunning("PlayWaitCheckGameOver") &&
                       !play.sequences.IsRunning("PlayGameSetReady");
            },
            maxSeconds);
    }
};

} // namespace nibbora::test

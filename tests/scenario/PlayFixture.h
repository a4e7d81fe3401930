#pragma once
// Plays of shipped stage steps started the way the stage start button starts them, with the
// stores of a fresh temporary profile, and helpers to run a play out of its limit.

#include "ScenarioFixture.h"
#include "platform/ProtectedStore.h"
#include "profile/LocalSettings.h"
#include "unit/platform/StoreTestSupport.h"

#include <cstdlib>
#include <memory>

namespace nibbora::test {

class PlayFixture : public ScenarioFixture {
protected:
    TemporaryDirectory profileDir;
    std::unique_ptr<LocalSettings> settings;

    void SetUp() override {
        setenv(ProtectedStore::keyVariable,
               "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", 1);
        settings.reset();
        settings = std::make_unique<LocalSettings>(profileDir.Path());
        ScenarioFixture::SetUp();
    }
    void TearDown() override {
        game.reset();
        settings.reset();
        unsetenv(ProtectedStore::keyVariable);
    }

    /// Starts the step through the profile and StartGame; the board is open and at rest.
    void StartPlay(int32_t stage, int32_t step) { ASSERT_TRUE(game->StartBoard(stage, step)); }

    int32_t StoredFailCount() const { return settings->Get(StoreKeys::failCount); }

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

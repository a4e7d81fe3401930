// The calls of the built board, play, bombs and results into later issues, in one place. Each
// does nothing yet (a sequence ends at once), so a chain still resolves, scores and refills; the
// issue named above each block moves its operations into its own subsystem file.
//
// Index: [SECTION] Called by the board, Called by the play, Called by the bombs and the results

#include "board/GameMaster.h"
#include "profile/PlayerInfoManager.h"

namespace nibbora {

// [SECTION] Called by the board

// Rank-modes issue
void GameMaster::LevelUpOver() {}
void GameMaster::LevelUpSurvive() {}

// [SECTION] Called by the play
// The play's start, timer and results call these; a line says what a stub keeps.

// Rank-modes issue
void GameMaster::FinishRankGame() {}

Sequence GameMaster::PlayFinishRankGame() {
    co_return;
}

// Tutorials issue. The one place where the tutorial steps differ from the others until the scripts
// come: without a script every step starts with the normal start sequence.
bool GameMaster::RunTutorialScript(TutorialScript script) {
    (void)script;
    return false;
}

// Menu issue (Menu...) and tutorial-overlays issue (Hud...Tuto...)
void GameMaster::MenuOnClickStageEndButton() {
    // Until the stage map exists to go back to, leaving a play starts afresh the step the map
    // would offer first, as the window's Escape does; never an empty board with no way out.
    EndStage();
    StartSelectedStage();
}
void GameMaster::MenuSetWaitFrameInvisible(bool isOn) {
    (void)isOn;
}
void GameMaster::MenuSetWaitFrameBlack(bool isOn) {
    (void)isOn;
}
void GameMaster::MenuSetActiveMissionStepTutoArrow(bool isOn) {
    (void)isOn;
}
void GameMaster::HudHideTutoObject() {}
void GameMaster::HudShowTutoObject(int32_t step) {
    (void)step;
}
void GameMaster::HudSetActiveTutorialFrame(bool isOn) {
    (void)isOn;
}
void GameMaster::HudMoveDefaultDepthForceButton() {}

// [SECTION] Called by the bombs and the results

// Rank-modes issue
Sequence GameMaster::PlayRankGameResultEffect() {
    co_return;
}
// Games-service issue
void GameMaster::GameServiceOnUnlockAchievement(int32_t number) {
    (void)number;
}
void GameMaster::GameServiceAddScoreToLeaderBoardRankStage(int32_t stage) {
    (void)stage;
}
// Menu issue (the item popup of the stage map)

void GameMaster::MenuOnClickPopupItemButton(int32_t stage, int32_t step) {
    // Until the stage map can show the step's information popup, the step is chosen and started
    // at once, as that popup's start button would; the N key of the window does the same.
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->InitStageInfo(stage, step);
    }
    StartNextStage();
}

} // namespace nibbora

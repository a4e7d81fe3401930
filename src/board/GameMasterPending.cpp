// The calls of the built board, play, bombs and results into later issues, in one place. Each
// does nothing yet (a sequence ends at once; the games-service reports are only noted), so a
// chain still resolves, scores and refills; the issue named above each block moves its
// operations into its own subsystem file.
//
// Index: [SECTION] Called by the play, Called by the bombs and the results

#include "board/GameMaster.h"
#include "profile/PlayerInfoManager.h"

namespace nibbora {

// [SECTION] Called by the play
// The play's start, timer and results call these; a line says what a stub keeps.

// Tutorials issue. The one place where the tutorial steps differ from the others until the scripts
// come: without a script every step starts with the normal start sequence.
bool GameMaster::RunTutorialScript(TutorialScript script) {
    (void)script;
    return false;
}

// Advertising issue (Ad...), menu issue (Menu...) and tutorial-overlays issue (Hud...Tuto...)
void GameMaster::AdHideBannerAD() {}
void GameMaster::AdShowInterstitialRankAD() {}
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

// Advertising issue; the counter reads 1, as when no interstitial has shown yet
void GameMaster::AdShowBannerAD() {}
void GameMaster::AdShowInterstitialAD() {}
int32_t GameMaster::AdGetAdCount() const {
    return 1;
}
// Games-service issue: each becomes the GameServiceManager operation of the same name. Until
// then the reports are only noted in gameServiceReports.
void GameMaster::GameServiceOnUnlockAchievement(int32_t number) {
    gameServiceReports.push_back({"OnUnlockAchievement", number});
}
void GameMaster::GameServiceAddScoreToLeaderBoardRankStage(int32_t stage) {
    gameServiceReports.push_back({"AddScoreToLeaderBoardRankStage", stage});
}
void GameMaster::GameServiceAddScoreToLeaderBoardRankTurn(int32_t score) {
    gameServiceReports.push_back({"AddScoreToLeaderBoardRankTurn", score});
}
void GameMaster::GameServiceAddScoreToLeaderBoardRankTime(int32_t score) {
    gameServiceReports.push_back({"AddScoreToLeaderBoardRankTime", score});
}
void GameMaster::GameServiceAddLevelToLeaderBoardRankLevel(int32_t level) {
    gameServiceReports.push_back({"AddLevelToLeaderBoardRankLevel", level});
}
void GameMaster::GameServiceAddLevelToLeaderBoardRankLink(int32_t score) {
    gameServiceReports.push_back({"AddLevelToLeaderBoardRankLink", score});
}
void GameMaster::GameServiceAddLevelToLeaderBoardRankCombo(int32_t score) {
    gameServiceReports.push_back({"AddLevelToLeaderBoardRankCombo", score});
}
// Menu issue (the review prompt and the item popup of the stage map)
void GameMaster::MenuShowReviewPopup() {}

void GameMaster::MenuOnClickPopupItemButton(int32_t stage, int32_t step) {
    // Until the stage map can show the step's information popup, the step is chosen and started
    // at once, as that popup's start button would; the N key of the window does the same.
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->InitStageInfo(stage, step);
    }
    StartNextStage();
}

} // namespace nibbora

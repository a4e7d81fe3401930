/*
 * Turns one key press into an action on a result panel, and tells from the same popups whether a
 * play is running. Both functions look the managers up again on each call and keep nothing, so a
 * scene change needs no reset here. A false from HandleResultKey means the key was left unused and
 * the caller may still act on it.
 */
#include "app/WindowPlayKeys.h"

#include "board/GameMaster.h"
#include "platform/Log.h"
#include "presentation/MenuManager.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <cctype>

namespace nibbora {

bool HandleResultKey(char key) {
    GameMaster* game = GameMaster::getInstance();
    UIManager* ui = UIManager::getInstance();
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (game == nullptr || ui == nullptr || profile == nullptr) {
        return false;
    }
    const bool isClear = ui->IsActivedClearPopup() || ui->IsActivedRankGameClearPopup();
    const bool isOver = ui->IsActivedGameOverPopup();
    if (!isClear && !isOver) {
        return false;
    }
    // The cast matters because tolower is undefined for a negative char. Escape has no lower case
    // and passes through unchanged.
    switch (std::tolower(static_cast<unsigned char>(key))) {
    case 'n':
        if (!isClear) {
            return false;
        }
        // The next button moves the selection once per play; the stage start button starts it.
        if (!game->mode.isOpenNextStage) {
            game->mode.isOpenNextStage = true;
            profile->SetNextStageInit();
        }
        // Logged after the selection has moved, so it names the stage about to start.
        Log::Info("Next: stage {} step {}", profile->stageNum, profile->stepNum);
        game->StartSelectedStage();
        return true;
    case 'r':
        game->OnClickedRetryButton();
        return true;
    case escapeKey:
        // With a map, Escape is the back key: the profile takes the player home from the panel.
        if (MenuManager::getInstance() != nullptr) {
            return false;
        }
        // The finished stage is ended first, and only then is the selected one started.
        game->EndStage();
        game->StartSelectedStage();
        return true;
    default:
        return false;
    }
}

bool IsPlayRunning() {
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (GameMaster::getInstance() == nullptr || profile == nullptr || !profile->isGaming) {
        return false;
    }
    const UIManager* ui = UIManager::getInstance();
    if (ui == nullptr) {
        // Without a UI no panel can hold the play up, so the profile's isGaming decides alone.
        return true;
    }
    return !ui->IsActivedPausePopup() && !ui->IsActivedClearPopup() && !ui->IsActivedRankGameClearPopup() &&
           !ui->IsActivedGameOverPopup() && !ui->IsActivedContinuePopup();
}

} // namespace nibbora

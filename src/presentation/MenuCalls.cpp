// The calls of the play (GameMaster) and the profile (PlayerInfoManager) into the menu layer.
// Each reaches the running scene's MenuManager and does nothing without one (tests that build
// a play alone). The map's popups (stage info, rank select, exit, review, reward) come with
// their own issue: until then they are never open and their calls change nothing.

#include "board/GameMaster.h"
#include "presentation/MenuManager.h"
#include "profile/PlayerInfoManager.h"

namespace nibbora {

namespace {
MenuManager* Menu() {
    return MenuManager::getInstance();
}
} // namespace

// [SECTION] Called by the play

void GameMaster::MenuOnClickStageEndButton() {
    if (MenuManager* menu = Menu()) {
        menu->OnClickStageEndButton();
    }
}
void GameMaster::MenuSetWaitFrameInvisible(bool isOn) {
    if (MenuManager* menu = Menu()) {
        menu->SetWaitFrameInvisible(isOn);
    }
}
void GameMaster::MenuSetWaitFrameBlack(bool isOn) {
    if (MenuManager* menu = Menu()) {
        menu->SetWaitFrameBlack(isOn);
    }
}
void GameMaster::MenuSetActiveMissionStepTutoArrow(bool isOn) {
    if (MenuManager* menu = Menu()) {
        menu->SetActiveMissionStepTutoArrow(isOn);
    }
}

void GameMaster::MenuOnClickPopupItemButton(int32_t stage, int32_t step) {
    if (MenuManager* menu = Menu()) {
        menu->OnClickPopupItemButton(stage, step);
    }
}

// [SECTION] Called by the profile

void PlayerInfoManager::MenuStageStart() {
    if (MenuManager* menu = Menu()) {
        menu->StageStart();
    }
}
void PlayerInfoManager::MenuOnClickStageEndButton() {
    if (MenuManager* menu = Menu()) {
        menu->OnClickStageEndButton();
    }
}
void PlayerInfoManager::MenuOnClickClosePopupButton() {
    if (MenuManager* menu = Menu()) {
        menu->OnClickClosePopupButton();
    }
}
void PlayerInfoManager::MenuOnClickedOpenRankGameSelectPopup() {}
void PlayerInfoManager::MenuSetActiveRankGameFrame(bool isOn) {
    if (MenuManager* menu = Menu()) {
        menu->SetActiveRankGameFrame(isOn);
    }
}
void PlayerInfoManager::MenuShowExitGamePopup() {}
void PlayerInfoManager::MenuOnClickedCloseQuitPopupButton() {}
bool PlayerInfoManager::MenuIsActivedExitPopup() const {
    return false;
}
bool PlayerInfoManager::MenuIsActivedInfoPopup() const {
    return false;
}
bool PlayerInfoManager::MenuIsActivedRankGamePopup() const {
    return false;
}
bool PlayerInfoManager::MenuIsActivedPopup() const {
    return false;
}

} // namespace nibbora

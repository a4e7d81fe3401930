// The calls of the play (GameMaster) and the profile (PlayerInfoManager) into the menu layer.
// Each reaches the running scene's MenuManager and does nothing without one (tests that build
// a play alone).

#include "board/GameMaster.h"
#include "presentation/MenuManager.h"
#include "profile/PlayerInfoManager.h"

namespace nibbora {

namespace {
// Looked up anew on each call rather than stored, so no pointer to an old menu is held between
// calls. The result may be null, and each caller has to test it.
MenuManager* Menu() {
    return MenuManager::getInstance();
}
} // namespace

// [SECTION] Called by the play

void GameMaster::MenuOnClickStageEndButton() {
    // The pointer lives only inside the guarded branch. A call made without a menu is dropped
    // silently, neither queued nor reported to the caller.
    if (MenuManager* menu = Menu()) {
        menu->OnClickStageEndButton();
    }
}
// isOn goes through unchanged, not inverted to suit the "Invisible" in the name.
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

// Both numbers are passed on in this order without a range check. They share a type, so swapping
// them would still compile.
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
// Ends in the same menu handler as GameMaster's method of this name, so a change to that handler
// affects both the play and the profile.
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
void PlayerInfoManager::MenuOnClickedOpenRankGameSelectPopup() {
    if (MenuManager* menu = Menu()) {
        menu->OnClickedOpenRankGameSelectPopup();
    }
}
void PlayerInfoManager::MenuSetActiveRankGameFrame(bool isOn) {
    if (MenuManager* menu = Menu()) {
        menu->SetActiveRankGameFrame(isOn);
    }
}
void PlayerInfoManager::MenuShowExitGamePopup() {
    if (MenuManager* menu = Menu()) {
        menu->ShowExitGamePopup();
    }
}
void PlayerInfoManager::MenuOnClickedCloseQuitPopupButton() {
    if (MenuManager* menu = Menu()) {
        menu->OnClickedCloseQuitPopupButton();
    }
}
// Without a menu the answer is false, as for the three queries below, so false can mean either
// "closed" or "no menu". The null test has to stay on the left, since && then skips the call.
bool PlayerInfoManager::MenuIsActivedExitPopup() const {
    const MenuManager* menu = Menu();
    return menu != nullptr && menu->IsActivedExitPopup();
}
bool PlayerInfoManager::MenuIsActivedInfoPopup() const {
    const MenuManager* menu = Menu();
    return menu != nullptr && menu->IsActivedInfoPopup();
}
bool PlayerInfoManager::MenuIsActivedRankGamePopup() const {
    const MenuManager* menu = Menu();
    return menu != nullptr && menu->IsActivedRankGamePopup();
}
bool PlayerInfoManager::MenuIsActivedPopup() const {
    const MenuManager* menu = Menu();
    return menu != nullptr && menu->IsActivedPopup();
}

} // namespace nibbora

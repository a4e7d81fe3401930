// [SECTION] Calls into other managers
// Every operation of GameMaster, UIManager, MenuManager, AudioManager and AdManager that the
// profile uses goes through one of these. The HUD's, GameMaster's and AudioManager's are wired;
// MenuManager and AdManager do not offer theirs yet: until their issues land, those queries
// answer "not open" and the rest do nothing. Each body then becomes the one call its name
// spells (GameSetGameTimePass → GameMaster::getInstance()->SetGameTimePass).

#include "board/GameMaster.h"
#include "presentation/AudioManager.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

namespace nibbora {

void PlayerInfoManager::GameSetGameTimePass(bool isPass) {
    if (GameMaster* game = GameMaster::getInstance()) {
        game->SetGameTimePass(isPass);
    }
}
void PlayerInfoManager::GameOnClickedResumeButton() {
    if (GameMaster* game = GameMaster::getInstance()) {
        game->OnClickedResumeButton();
    }
}
void PlayerInfoManager::GameOnClickedPauseButton() {
    if (GameMaster* game = GameMaster::getInstance()) {
        game->OnClickedPauseButton();
    }
}
void PlayerInfoManager::GameOnClickedGiveUpButton() {
    if (GameMaster* game = GameMaster::getInstance()) {
        game->OnClickedGiveUpButton();
    }
}
void PlayerInfoManager::GameOnClickedCloseTip() {
    if (GameMaster* game = GameMaster::getInstance()) {
        game->OnClickedCloseTip();
    }
}
void PlayerInfoManager::GameStartNextStage() {
    if (GameMaster* game = GameMaster::getInstance()) {
        game->StartNextStage();
    }
}

bool PlayerInfoManager::HudIsActivedPausePanel() const {
    const UIManager* ui = UIManager::getInstance();
    return ui != nullptr && ui->IsActivedPausePopup();
}
bool PlayerInfoManager::HudIsActivedTipPopup() const {
    const UIManager* ui = UIManager::getInstance();
    return ui != nullptr && ui->IsActivedTipPopup();
}
bool PlayerInfoManager::HudIsActivedStageClearPanel() const {
    const UIManager* ui = UIManager::getInstance();
    return ui != nullptr && ui->IsActivedClearPopup();
}
bool PlayerInfoManager::HudIsActivedContinuePanel() const {
    const UIManager* ui = UIManager::getInstance();
    return ui != nullptr && ui->IsActivedContinuePopup();
}
bool PlayerInfoManager::HudIsActivedGameOverPanel() const {
    const UIManager* ui = UIManager::getInstance();
    return ui != nullptr && ui->IsActivedGameOverPopup();
}
bool PlayerInfoManager::HudIsActivedRankClearPanel() const {
    const UIManager* ui = UIManager::getInstance();
    return ui != nullptr && ui->IsActivedRankGameClearPopup();
}
void PlayerInfoManager::HudSetActiveAllBlackFrame(bool isOn) {
    if (UIManager* ui = UIManager::getInstance())
        ui->SetActiveAllBlackFrame(isOn);
}
void PlayerInfoManager::HudSetItemCountText(ItemType type, int32_t count) {
    if (UIManager* ui = UIManager::getInstance())
        ui->SetItemCountText(type, count);
}
// The "{0} /{1}" counters and the ready mark of the star reward (textstarRewardMain,
// textstarRewardGame, objStarRewardIconMark) come with the star-reward popup.
void PlayerInfoManager::HudSetStarRewardText(int32_t count, int32_t threshold) {
    (void)count;
    (void)threshold;
}

void PlayerInfoManager::MenuStageStart() {}
void PlayerInfoManager::MenuOnClickStageEndButton() {}
void PlayerInfoManager::MenuOnClickClosePopupButton() {}
void PlayerInfoManager::MenuOnClickedOpenRankGameSelectPopup() {}
void PlayerInfoManager::MenuSetActiveRankGameFrame(bool isOn) {
    (void)isOn;
}
void PlayerInfoManager::MenuShowExitGamePopup() {}
void PlayerInfoManager::MenuOnClickedCloseRewardButton() {}
void PlayerInfoManager::MenuOnClickedCloseQuitPopupButton() {}
void PlayerInfoManager::MenuOnClickedCloseReviewPopup() {}
bool PlayerInfoManager::MenuIsActivedRewardPopup() const {
    return false;
}
bool PlayerInfoManager::MenuIsActivedExitPopup() const {
    return false;
}
bool PlayerInfoManager::MenuIsActivedInfoPopup() const {
    return false;
}
bool PlayerInfoManager::MenuIsActivedRankGamePopup() const {
    return false;
}
bool PlayerInfoManager::MenuIsActivedEventPopup() const {
    return false;
}
bool PlayerInfoManager::MenuIsActivedPopup() const {
    return false;
}

void PlayerInfoManager::AudioPlayRankPopupOpenSE() {
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayRankPopupOpenSE();
    }
}
// AdManager: set adRequestType, then ShowRewardAD.
void PlayerInfoManager::AdShowRewardAD(AdRequestType type) {
    (void)type;
}
void PlayerInfoManager::AdHideAllAds() {}
// AdManager::isRemovedAds follows the profile's setting.
void PlayerInfoManager::AdSetRemovedAds(bool on) {
    (void)on;
}

} // namespace nibbora

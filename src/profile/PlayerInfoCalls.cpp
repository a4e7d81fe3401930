// [SECTION] Calls into other managers
// Every operation of GameMaster, UIManager, MenuManager, AudioManager and AdManager that the
// profile uses goes through one of these. The HUD's, GameMaster's and AudioManager's are wired
// (MenuManager's live in presentation/MenuCalls.cpp); AdManager does not offer its yet: until
// its issue lands, those queries answer "not open" and the rest do nothing. Each body then
// becomes the one call its name spells (GameSetGameTimePass →
// GameMaster::getInstance()->SetGameTimePass).

#include "board/GameMaster.h"
#include "presentation/AudioManager.h"
#include "presentation/UIManager.h"
#include "presentation/MenuManager.h"
#include "presentation/MenuRewards.h"
#include "services/AdManager.h"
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
// The map's "{0} /{1}" counter and its ready mark (textstarRewardMain, objStarRewardIconMark).
void PlayerInfoManager::HudSetStarRewardText(int32_t count, int32_t threshold) {
    if (MenuManager* menu = MenuManager::getInstance())
        menu->SetStarRewardText(count, threshold);
}

void PlayerInfoManager::AudioPlayRankPopupOpenSE() {
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayRankPopupOpenSE();
    }
}
void PlayerInfoManager::AdShowRewardAD(AdRequestType type) {
    if (AdManager* ads = AdManager::getInstance()) {
        ads->SetAdRequestType(type);
        ads->ShowRewardAD();
    }
}
void PlayerInfoManager::AdHideAllAds() {
    if (AdManager* ads = AdManager::getInstance())
        ads->HideAllAds();
}
void PlayerInfoManager::AdSetRemovedAds(bool on) {
    if (AdManager* ads = AdManager::getInstance())
        ads->SetRemoveAds(on);
}

// The daily reward and the review prompt (MenuRewards).
void PlayerInfoManager::MenuOnClickedCloseRewardButton() {
    if (MenuRewards* rewards = MenuRewards::getInstance())
        rewards->OnClickedCloseRewardButton();
}
void PlayerInfoManager::MenuOnClickedCloseReviewPopup() {
    if (MenuRewards* rewards = MenuRewards::getInstance())
        rewards->OnClickedCloseReviewPopup();
}
bool PlayerInfoManager::MenuIsActivedRewardPopup() const {
    const MenuRewards* rewards = MenuRewards::getInstance();
    return rewards != nullptr && rewards->IsActivedRewardPopup();
}
bool PlayerInfoManager::MenuIsActivedEventPopup() const {
    const MenuRewards* rewards = MenuRewards::getInstance();
    return rewards != nullptr && rewards->IsActivedEventPopup();
}

} // namespace nibbora

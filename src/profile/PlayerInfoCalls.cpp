// [SECTION] Calls into other managers
// Every operation of GameMaster, UIManager, MenuManager, AudioManager and AdManager that the
// profile uses goes through one of these. Those managers do not offer them yet: until their
// issues land, queries answer "not open" and the rest do nothing. Each body then becomes the
// one call its name spells (GameSetGameTimePass → GameMaster::getInstance()->SetGameTimePass).

#include "profile/PlayerInfoManager.h"

namespace nibbora {

void PlayerInfoManager::GameSetGameTimePass(bool isPass) {
    (void)isPass;
}
void PlayerInfoManager::GameOnClickedResumeButton() {}
void PlayerInfoManager::GameOnClickedPauseButton() {}
void PlayerInfoManager::GameOnClickedGiveUpButton() {}
void PlayerInfoManager::GameOnClickedCloseTip() {}
void PlayerInfoManager::GameStartNextStage() {}

bool PlayerInfoManager::HudIsActivedPausePanel() const {
    return false;
}
bool PlayerInfoManager::HudIsActivedTipPopup() const {
    return false;
}
bool PlayerInfoManager::HudIsActivedStageClearPanel() const {
    return false;
}
bool PlayerInfoManager::HudIsActivedContinuePanel() const {
    return false;
}
bool PlayerInfoManager::HudIsActivedGameOverPanel() const {
    return false;
}
bool PlayerInfoManager::HudIsActivedRankClearPanel() const {
    return false;
}
void PlayerInfoManager::HudSetActiveAllBlackFrame(bool isOn) {
    (void)isOn;
}
void PlayerInfoManager::HudSetItemCountText(ItemType type, int32_t count) {
    (void)type;
    (void)count;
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

void PlayerInfoManager::AudioPlayRankPopupOpenSE() {}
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

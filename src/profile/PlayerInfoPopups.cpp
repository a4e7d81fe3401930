// The profile's popups, the top bar with the gold counter, the stage-info buttons and the back
// key for the whole game.
//
// The popups are only opened and closed here; filling their pictures, labels and tweens comes
// with the widgets of the scene.
//
// Index: [SECTION] Top bar, Popups, Stage-info buttons, Back key

#include "platform/Engine.h"
#include "platform/Node.h"
#include "profile/PlayerInfoManager.h"

#include <fmt/format.h>

namespace nibbora {

namespace {

constexpr Point3 heartUIShownPosition{-175.0f, 490.0f, 0.0f};
// Off screen: the top bar is hidden by moving it, so its tweens keep their state.
constexpr Point3 heartUIHiddenPosition{-175.0f, 2110.0f, 0.0f};

void SetShown(Node* node, bool shown) {
    if (node)
        node->SetActive(shown);
}

bool IsShown(const Node* node) {
    return node && node->ActiveSelf();
}

} // namespace

// [SECTION] Top bar

void PlayerInfoManager::SetGoldUI(int32_t count) {
    if (textGoldCount && textGoldCount->text())
        textGoldCount->text()->text = fmt::format("{}", count);
}

void PlayerInfoManager::ShowHeartUI() {
    if (objHeartUI)
        objHeartUI->SetLocalPosition(heartUIShownPosition);
}

void PlayerInfoManager::HideHeartUI() {
    if (objHeartUI)
        objHeartUI->SetLocalPosition(heartUIHiddenPosition);
}

std::string PlayerInfoManager::GetTimeCountersText() const {
    return textTimeCount && textTimeCount->text() ? textTimeCount->text()->text : std::string();
}

// [SECTION] Popups

void PlayerInfoManager::ShowItemAddPopup(ItemType type) {
    if (isGaming) {
        HudSetActiveAllBlackFrame(true);
        GameSetGameTimePass(false);
        ShowHeartUI();
    }
    SetShown(objItemAddPopup, true);
    selectedItem = type;
}

void PlayerInfoManager::HideItemAddPopup() {
    if (isGaming) {
        HudSetActiveAllBlackFrame(false);
        GameSetGameTimePass(true);
        HideHeartUI();
    }
    SetShown(objItemAddPopup, false);
}

void PlayerInfoManager::ShowChargePopup() {
    SetShown(objChargePopup, true);
    if (isGaming) {
        GameSetGameTimePass(false);
        HudSetActiveAllBlackFrame(true);
    }
    ShowHeartUI();
}

void PlayerInfoManager::HideChargePopup() {
    SetShown(objChargePopup, false);
    if (!isGaming) {
        MenuSetActiveRankGameFrame(true);
        return;
    }
    // Another panel over the play keeps the dimming and the top bar it asked for.
    const bool panelOpen = HudIsActivedStageClearPanel() || HudIsActivedContinuePanel() ||
                           HudIsActivedGameOverPanel() || HudIsActivedRankClearPanel() ||
                           MenuIsActivedInfoPopup() || MenuIsActivedRankGamePopup() ||
                           IsActivedItemAddPopup();
    if (!panelOpen) {
        HudSetActiveAllBlackFrame(false);
        HideHeartUI();
    }
    if (!IsActivedItemAddPopup())
        GameSetGameTimePass(true);
}

void PlayerInfoManager::ShowErrorPopup() {
    SetShown(objErrorPopup, true);
}

void PlayerInfoManager::HideErrorPopup() {
    SetShown(objErrorPopup, false);
}

void PlayerInfoManager::ShowOptionPopup() {
    SetShown(objOptionPopup, true);
    SetShown(objOptionLangPopup, false);
}

void PlayerInfoManager::HideOptionPopup() {
    SetShown(objOptionPopup, false);
    SetShown(objOptionLangPopup, false);
}

void PlayerInfoManager::ShowOptionLangPopup() {
    SetShown(objOptionLangPopup, true);
}

void PlayerInfoManager::HideOptionLangPopup() {
    SetShown(objOptionLangPopup, false);
}

void PlayerInfoManager::ShowRewardStepPopup() {
    SetShown(objRewardStepPopup, true);
}

void PlayerInfoManager::HideRewardStepPopup() {
    SetShown(objRewardStepPopup, false);
}

void PlayerInfoManager::ShowMoreGamePopup() {
    SetShown(objMoreGameFrame, true);
}

void PlayerInfoManager::HideMoreGamePopup() {
    SetShown(objMoreGameFrame, false);
}

void PlayerInfoManager::HideStarRewardPopup() {
    SetShown(objStarRewardPopup, false);
}

bool PlayerInfoManager::IsActivedChargePopup() const {
    return IsShown(objChargePopup);
}

bool PlayerInfoManager::IsActivedErrorPopup() const {
    return IsShown(objErrorPopup);
}

bool PlayerInfoManager::IsActivedItemAddPopup() const {
    return IsShown(objItemAddPopup);
}

bool PlayerInfoManager::IsActivedRewardStepPopup() const {
    return IsShown(objRewardStepPopup);
}

bool PlayerInfoManager::IsActivedStarRewardPopup() const {
    return IsShown(objStarRewardPopup);
}

bool PlayerInfoManager::IsActivedMoreGamePopup() const {
    return IsShown(objMoreGameFrame);
}

bool PlayerInfoManager::IsActivedStarRewardButton() const {
    return IsShown(objStarRewardOKButton) || IsShown(objStarRewardCloseButton);
}

// [SECTION] Stage-info buttons

void PlayerInfoManager::OnClickStageStartButton() {
    if (!isGaming) {
        MenuStageStart();
        return;
    }
    MenuOnClickClosePopupButton();
    GameStartNextStage();
}

void PlayerInfoManager::OnClickedCloseReadyInfoButton() {
    MenuOnClickClosePopupButton();
    if (isGaming) {
        SetPrevStageInit();
        MenuOnClickStageEndButton();
        HudSetActiveAllBlackFrame(true);
    }
}

void PlayerInfoManager::OnClickedGoRankGame() {
    if (isGaming)
        return;
    HideChargePopup();
    MenuOnClickedOpenRankGameSelectPopup();
}

// [SECTION] Back key

void PlayerInfoManager::Update() {
    // A delay whose sequence was stopped (the profile's sequences were all stopped) never ends
    // by itself; without this the back key would stay dead.
    if (isClickDelay && !sequences.IsRunning("PlayClickDelayCheck"))
        isClickDelay = false;
    Engine* engine = Engine::Current();
    if (!engine || !engine->input.BackKeyDown() || isClickDelay || isBackKeyBlock)
        return;
    sequences.Start("PlayClickDelayCheck", PlayClickDelayCheck());
    OnBackKey();
}

Sequence PlayerInfoManager::PlayClickDelayCheck() {
    isClickDelay = true;
    co_await WaitRealtime(backKeyDelaySeconds);
    isClickDelay = false;
}

void PlayerInfoManager::OnBackKey() {
    if (isGaming) {
        if (HudIsActivedPausePanel())
            GameOnClickedResumeButton();
        else if (IsActivedChargePopup())
            HideChargePopup();
        else if (IsActivedErrorPopup())
            HideErrorPopup();
        else if (IsActivedItemAddPopup())
            HideItemAddPopup();
        else if (IsActivedMoreGamePopup())
            HideMoreGamePopup();
        else if (IsActivedRewardStepPopup())
            HideRewardStepPopup();
        else if (IsActivedStarRewardPopup())
            HideStarRewardPopup();
        else if (HudIsActivedTipPopup())
            GameOnClickedCloseTip();
        else if (HudIsActivedStageClearPanel())
            MenuOnClickStageEndButton();
        else if (HudIsActivedContinuePanel())
            GameOnClickedGiveUpButton();
        else if (HudIsActivedGameOverPanel())
            MenuOnClickStageEndButton();
        else if (HudIsActivedRankClearPanel())
            MenuOnClickStageEndButton();
        else if (MenuIsActivedEventPopup())
            MenuOnClickedCloseReviewPopup();
        else if (MenuIsActivedInfoPopup() || MenuIsActivedRankGamePopup())
            OnClickedCloseReadyInfoButton();
        else
            GameOnClickedPauseButton();
        return;
    }
    if (IsActivedChargePopup())
        HideChargePopup();
    else if (IsActivedErrorPopup())
        HideErrorPopup();
    else if (IsActivedItemAddPopup())
        HideItemAddPopup();
    else if (IsActivedMoreGamePopup())
        HideMoreGamePopup();
    else if (IsActivedRewardStepPopup())
        HideRewardStepPopup();
    else if (IsActivedStarRewardPopup()) {
        // While the box is still opening neither button is shown and the key does nothing.
        if (IsActivedStarRewardButton())
            HideStarRewardPopup();
    } else if (MenuIsActivedRewardPopup())
        MenuOnClickedCloseRewardButton();
    else if (MenuIsActivedExitPopup())
        MenuOnClickedCloseQuitPopupButton();
    else if (MenuIsActivedPopup())
        MenuOnClickClosePopupButton();
    else if (objHeartUI && objHeartUI->ActiveInHierarchy())
        MenuShowExitGamePopup();
}

} // namespace nibbora

// The profile's popups, the top bar with the gold counter, the stage-info buttons and the back
// key for the whole game.
//
// The widgets are the menu's popups scene (popups.json); BindSceneWidgets points the fields at them.
//
// Index: [SECTION] Binding, Top bar, Popups, Stage-info buttons, Back key

#include "platform/DesktopShell.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/SceneBinder.h"
#include "presentation/ResourceManager.h"
#include "presentation/ServicePanel.h"
#include "profile/PlayerInfoManager.h"

#include <fmt/format.h>

namespace nibbora {

namespace {

// Differs from the hidden position only in y: 490 against 2110, so the bar moves straight up by
// 1620 units.
constexpr Point3 heartUIShownPosition{-175.0f, 490.0f, 0.0f};
// Off screen: the top bar is hidden by moving it, so its tweens keep their state.
constexpr Point3 heartUIHiddenPosition{-175.0f, 2110.0f, 0.0f};

// A null node is ignored, so the Show and Hide methods need no check of their own for a widget
// that was not bound.
void SetShown(Node* node, bool shown) {
    if (node)
        node->SetActive(shown);
}

// A null node counts as hidden. This asks ActiveSelf, where OnBackKey asks ActiveInHierarchy about
// the top bar.
bool IsShown(const Node* node) {
    return node && node->ActiveSelf();
}

} // namespace

// [SECTION] Binding

std::vector<std::string> PlayerInfoManager::BindSceneWidgets(Node& root, const std::string& sceneFile) {
    // The binder gathers the errors of the calls below, so a failed bind does not stop the later
    // ones; they are logged and returned together at the end.
    SceneBinder binder(root, sceneFile);
    binder.Bind("objHeartUI", objHeartUI);
    binder.Bind("textGoldCount", textGoldCount);
    binder.Bind("objChargePopup", objChargePopup);
    binder.Bind("objItemAddPopup", objItemAddPopup);
    binder.Bind("objErrorPopup", objErrorPopup);
    binder.Bind("imageErrorText", imageErrorText);
    binder.Bind("objRewardStepPopup", objRewardStepPopup);
    binder.Bind("objMoreGameFrame", objMoreGameFrame);
    binder.Bind("textUseGoldCount", textUseGoldCount);
    // The scene numbers these nodes from 0 (textItemName0, textItemText0). The loop runs to the
    // size of textItemName, so textItemText must be at least as long.
    for (size_t i = 0; i < textItemName.size(); ++i) {
        binder.Bind(fmt::format("textItemName{}", i), textItemName[i]);
        binder.Bind(fmt::format("textItemText{}", i), textItemText[i]);
    }
    binder.Bind("imageItemName", imageItemName);
    binder.Bind("imageItemIcon", imageItemIcon);
    binder.Bind("imageItemText", imageItemText);
    // The same node name as above, bound to a second field: this time its position tween.
    binder.Bind("objItemAddPopup", tweenPositionPopupItemAdd, TweenKind::Position);
    // The language popup may come from a scene of its own; the profile takes it when it is here.
    if (Node* languages = root.FindDeep("objOptionLangPopup")) {
        // Found without the binder, so a scene that lacks this popup reports no error and leaves
        // the field unchanged.
        objOptionLangPopup = languages;
    }
    for (const std::string& error : binder.Errors()) {
        Log::Error("{}", error);
    }
    // Has to follow the binding of textGoldCount: SetGoldUI drops the number when there is no
    // label, so gold loaded before the widgets existed first appears here.
    SetGoldUI(gold);
    HideHeartUI();
    return binder.Errors();
}

// A language other than English gets errorTextKR. Without a ResourceManager the result is an empty
// string.
std::string PlayerInfoManager::ErrorTextSprite(LanguageType language) {
    const ResourceManager* art = ResourceManager::getInstance();
    if (art == nullptr) {
        return {};
    }
    return language == LanguageType::English ? art->errorTextEN : art->errorTextKR;
}

// [SECTION] Top bar

void PlayerInfoManager::SetGoldUI(int32_t count) {
    // Writes only the label; the gold field is left alone, so a caller that changes the balance
    // must set both.
    if (textGoldCount && textGoldCount->text())
        textGoldCount->text()->text = fmt::format("{}", count);
}

void PlayerInfoManager::ShowHeartUI() {
    if (objHeartUI)
        objHeartUI->SetLocalPosition(heartUIShownPosition);
}

// The node stays active off screen, so its active state does not tell whether the bar is in view.
void PlayerInfoManager::HideHeartUI() {
    if (objHeartUI)
        objHeartUI->SetLocalPosition(heartUIHiddenPosition);
}

std::string PlayerInfoManager::GetTimeCountersText() const {
    return textTimeCount && textTimeCount->text() ? textTimeCount->text()->text : std::string();
}

// [SECTION] Popups

void PlayerInfoManager::ShowItemAddPopup(ItemType type) {
    // During a play the popup dims the field, stops the game time and brings in the top bar.
    // HideItemAddPopup reverses these three, so a new step here needs its counterpart there.
    if (isGaming) {
        HudSetActiveAllBlackFrame(true);
        GameSetGameTimePass(false);
        ShowHeartUI();
    }
    SetShown(objItemAddPopup, true);
    if (tweenPositionPopupItemAdd)
        tweenPositionPopupItemAdd->Restart();
    selectedItem = type;
    const int32_t price = ItemValue(type);
    // With a price of 0 or less the label keeps its earlier text.
    if (price > 0 && textUseGoldCount)
        textUseGoldCount->text = fmt::format("{}", price);
    // The enum value doubles as the index of the name, the description and the icon. For value 2
    // the loop shows textItemName[2] and textItemText[2] and hides the rest; a value outside the
    // array hides them all.
    const auto index = static_cast<size_t>(type);
    for (size_t i = 0; i < textItemName.size(); ++i) {
        SetShown(textItemName[i], i == index);
        SetShown(textItemText[i], i == index);
    }
    const ResourceManager* art = ResourceManager::getInstance();
    if (art && imageItemIcon && index < art->itemIcons.size())
        imageItemIcon->sprite = art->itemIcons[index];
    // Comes after the icon's sprite is set, so that the new picture is the one measured.
    for (UIImage* picture : {imageItemName, imageItemIcon, imageItemText}) {
        if (picture)
            picture->node->SetNativeSize();
    }
}

void PlayerInfoManager::HideItemAddPopup() {
    // Does not ask whether the popup is open: during a play a call restarts the game time and
    // clears the dimming in any case. OnBackKey therefore checks IsActivedItemAddPopup first.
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
    // Outside the isGaming test, unlike in ShowItemAddPopup: the top bar is moved into view on the
    // map as well.
    ShowHeartUI();
}

void PlayerInfoManager::HideChargePopup() {
    SetShown(objChargePopup, false);
    // On the map there is no dimming or game time to restore; the rank game frame is brought back
    // instead.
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
    // Narrower than panelOpen: only the item popup keeps the game time stopped. If the charge
    // popup was opened over the item popup, closing it leaves the dimming, the top bar and the
    // stopped time for HideItemAddPopup to undo.
    if (!IsActivedItemAddPopup())
        GameSetGameTimePass(true);
}

void PlayerInfoManager::ShowErrorPopup() {
    SetShown(objErrorPopup, true);
    if (imageErrorText) {
        // Chosen at each opening, so a language changed since the last one takes effect. The
        // resize follows because the pictures may differ in size.
        imageErrorText->sprite = ErrorTextSprite(langType);
        imageErrorText->node->SetNativeSize();
    }
}

void PlayerInfoManager::HideErrorPopup() {
    SetShown(objErrorPopup, false);
}

void PlayerInfoManager::OnClickedCloseErrorPopup() {
    // Read before HideErrorPopup, which would make it false. A call with the popup already closed
    // then leaves the map's popups alone.
    const bool wasShown = IsActivedErrorPopup();
    HideErrorPopup();
    // The map opens this popup over its own dimming (MenuManager::ShowErrorPopup): closing the
    // popup alone would leave the map dimmed and untouchable.
    if (wasShown && !isGaming)
        MenuOnClickClosePopupButton();
}

void PlayerInfoManager::ShowOptionPopup() {
    SetShown(objOptionPopup, true);
    // The language popup is closed both here and in HideOptionPopup, so the options open without
    // one left over from before.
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

void PlayerInfoManager::OnClickedMoreGameLink(int32_t index) {
    // The negative test must come before the cast to size_t, which would turn -1 into a huge
    // index. moreGameLinks must hold at least moreGameCount entries.
    if (index < 0 || index >= moreGameCount || shell == nullptr)
        return;
    shell->OpenLink(moreGameLinks[static_cast<size_t>(index)]);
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
    // One button serves two places: on the map it starts the stage, during a play it closes the
    // popups and goes on to the next stage.
    if (!isGaming) {
        MenuStageStart();
        return;
    }
    MenuOnClickClosePopupButton();
    // Closing the popups brings back the top bar of the map; over the next play it would hide the limit.
    HideHeartUI();
    GameStartNextStage();
}

void PlayerInfoManager::OnClickedCloseReadyInfoButton() {
    MenuOnClickClosePopupButton();
    // On the map closing the popups is enough. During a play, leaving the ready info also ends the
    // stage, through the handler OnBackKey uses for the stage-clear and game-over panels.
    if (isGaming) {
        SetPrevStageInit();
        MenuOnClickStageEndButton();
        HudSetActiveAllBlackFrame(true);
    }
}

void PlayerInfoManager::OnClickedGoRankGame() {
    // With plays ruled out, HideChargePopup takes its map branch and shows the rank game frame
    // before the select popup is opened.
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
    // The name must match the one given to IsRunning above, or the next Update would take the
    // delay for a stopped one and clear it. The delay starts whatever OnBackKey then does, so a
    // press that closes nothing counts too.
    sequences.Start("PlayClickDelayCheck", PlayClickDelayCheck());
    OnBackKey();
}

Sequence PlayerInfoManager::PlayClickDelayCheck() {
    isClickDelay = true;
    // Waits in real time, because popups stop the game time and the delay must still run out under
    // them.
    co_await WaitRealtime(backKeyDelaySeconds);
    isClickDelay = false;
}

// Each chain acts on the first open panel it finds, so one press does one thing and the order of
// the tests decides which. With the charge popup over the item popup, the first press closes the
// charge popup and the second the item popup. A new popup belongs ahead of those it can cover.
void PlayerInfoManager::OnBackKey() {
    // The games-service panels lie over every layer: the key is theirs first.
    if (ServicePanel* services = ServicePanel::getInstance(); services != nullptr && services->OnBackKey()) {
        return;
    }
    if (isGaming) {
        // Tested first, while the last branch opens the pause: with nothing else open, the key
        // alternates between pausing and resuming.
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
        // Without this return the same press would run on into the map's chain and could act
        // twice.
        return;
    }
    // Here the error popup closes through OnClickedCloseErrorPopup, which also clears the map's
    // dimming. The general MenuIsActivedPopup test stands after the reward and exit popups, which
    // have their own close handlers. With nothing open, the exit question appears only if the top
    // bar is active.
    if (IsActivedChargePopup())
        HideChargePopup();
    else if (IsActivedErrorPopup())
        OnClickedCloseErrorPopup();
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

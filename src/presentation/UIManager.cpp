// UIManager: the scene object, Init, buttons, items, gauges and frames.
//
// Index: [SECTION] Scene object, Pools and wiring, Lifecycle, Gauges and items, Frames
// (the tutorial layer is UIManagerTutorial.cpp)

#include "presentation/UIManager.h"

#include "definitions/TextMaster.h"
#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/ObjectPool.h"
#include "platform/SceneLoader.h"
#include "presentation/CanvasPointer.h"
#include "presentation/HudOps.h"
#include "presentation/LanguageUI.h"
#include "presentation/ReleaseEffect.h"
#include "presentation/ResourceManager.h"
#include "profile/PlayerInfoManager.h"

#include <algorithm>

namespace nibbora {

using namespace hud;

// Awake sets this and OnDestroy clears it, so getInstance returns null before the HUD is built and
// after it is gone. Callers have to allow for that.
UIManager* UIManager::instance = nullptr;

// [SECTION] Scene object

UIManager* UIManager::getInstance() {
    // The main scene hands its managers out when it is built; there is no search behind this.
    return instance;
}

// An unreadable HUD scene ends in null, while unreadable tutorial overlays are only reported and
// the HUD is built without them. Problems from loading and from binding all end up in the caller's
// list.
UIManager* UIManager::Create(Node& parent, std::vector<std::string>& problems) {
    Scene scene = SceneLoader::LoadFile(ContentPaths::Content(std::string("scenes/") + sceneFile));
    problems.insert(problems.end(), scene.errors.begin(), scene.errors.end());
    if (scene.root == nullptr) {
        problems.push_back(fmt::format("{}: the HUD scene cannot be read", sceneFile));
        Log::Error("{}", problems.back());
        return nullptr;
    }
    Node& hudRoot = parent.AddChild(std::move(scene.root));
    // The tutorial overlays are the HUD's last child, so they are drawn over every HUD widget.
    Scene tutorial = SceneLoader::LoadFile(ContentPaths::Content(std::string("scenes/") + tutorialSceneFile));
    problems.insert(problems.end(), tutorial.errors.begin(), tutorial.errors.end());
    if (tutorial.root != nullptr) {
        hudRoot.AddChild(std::move(tutorial.root));
    } else {
        problems.push_back(fmt::format("{}: the tutorial overlays cannot be read", tutorialSceneFile));
        Log::Error("{}", problems.back());
    }
    // The behaviour is added after the tutorial nodes have joined the tree, because Awake looks
    // widgets and buttons up by name under this root and would miss nodes attached later.
    auto* ui = hudRoot.AddBehaviour<UIManager>();
    hudRoot.AddBehaviour<CanvasPointer>();
    problems.insert(problems.end(), ui->BindErrors().begin(), ui->BindErrors().end());
    return ui;
}

void UIManager::Awake() {
    // The first HUD to wake keeps the place; a second one works on its own widgets but is not what
    // getInstance returns.
    if (instance == nullptr) {
        instance = this;
    }
    // Bind comes first for two reasons: its result replaces the whole error list, to which the
    // later steps append, and it fills the widget pointers that the pools and tween handlers use.
    bindErrors = Bind(*node, sceneFile);
    PreparePools();
    WireButtons();
    WireTweenHandlers();
}

void UIManager::OnDestroy() {
    // The check keeps a second HUD from clearing the pointer to the first when it is destroyed.
    if (instance == this) {
        instance = nullptr;
    }
}

// [SECTION] Pools and wiring

void UIManager::PreparePools() {
    auto makePool = [this](Node* poolNode, int16_t count,
                           std::function<void(Node&)> onCreate) -> ObjectPool* {
        // A pool whose node is absent stays null, so users of scoreUpEffectPool and starPool have
        // to expect that.
        if (poolNode == nullptr) {
            return nullptr;
        }
        // The first child is the template that the pool copies. Without it there is nothing to
        // fill from, so the error is recorded and the pool stays null.
        if (poolNode->Child(0) == nullptr) {
            bindErrors.push_back(fmt::format("{}: {} has no template child", sceneFile, poolNode->Path()));
            Log::Error("{}", bindErrors.back());
            return nullptr;
        }
        auto* pool = poolNode->AddBehaviour<ObjectPool>();
        // The size, the template and the callback are set before Fill, which makes the copies from
        // them.
        pool->count = count;
        pool->isNoResize = true;
        pool->obj = poolNode->Child(0);
        pool->onCreate = std::move(onCreate);
        pool->Fill();
        return pool;
    };
    scoreUpEffectPool = makePool(scoreUpEffectPoolNode, scoreUpEffectPoolCount, nullptr);
    // Each star copy gets its ReleaseEffect, already initialised, when the pool makes it, so
    // taking a star out later needs no such setup.
    starPool = makePool(starPoolNode, starPoolCount, [](Node& copy) {
        if (auto* effect = copy.AddBehaviour<ReleaseEffect>()) {
            effect->Init();
        }
    });
}

namespace {

// The handler is a pointer to a member of Handlers, not a function. One static table can thus
// serve any UIManager, and the actual function is looked up in that manager's own handlers.
struct ButtonEntry {
    const char* nodeName;
    const char* handlerName;
    std::function<void()> UIManager::Handlers::*handler;
};

// Every button of hud.json but the item buttons, which pass their index.
const std::vector<ButtonEntry>& Buttons() {
    using H = UIManager::Handlers;
    // Several buttons may share a handler: the force button and the shuffle gauge both lead to
    // onClickedAddForceButton. A new button needs its row here to be wired and to appear in
    // ButtonTable.
    static const std::vector<ButtonEntry> table = {
        {"buttonPause", "OnClickedPauseButton", &H::onClickedPauseButton},
        {"buttonRetry", "OnClickedRetryButton", &H::onClickedRetryButton},
        {"buttonForce", "OnClickedAddForceButton", &H::onClickedAddForceButton},
        {"objShuffleGauge", "OnClickedAddForceButton", &H::onClickedAddForceButton},
        {"buttonTip", "OnClickedShowTip", &H::onClickedShowTip},
        {"buttonTipNext", "OnClickedChangeTip", &H::onClickedChangeTip},
        {"buttonTipClose", "OnClickedCloseTip", &H::onClickedCloseTip},
        {"buttonPauseResume", "OnClickedResumeButton", &H::onClickedResumeButton},
        {"buttonPauseRetry", "OnClickedRetryButton", &H::onClickedRetryButton},
        {"buttonPauseBack", "OnClickStageEndButton", &H::onClickStageEndButton},
        {"buttonPauseSaveReplay", "OnClickedSaveReplayButton", &H::onClickedSaveReplayButton},
        {"buttonClearNext", "OnClickedNextStageButton", &H::onClickedNextStageButton},
        {"buttonClearRetry", "OnClickedRetryButton", &H::onClickedRetryButton},
        {"buttonClearBack", "OnClickStageEndButton", &H::onClickStageEndButton},
        {"buttonGameOverRetry", "OnClickedRetryButton", &H::onClickedRetryButton},
        {"buttonGameOverBack", "OnClickStageEndButton", &H::onClickStageEndButton},
        {"buttonContinue", "OnClickedContinueButton", &H::onClickedContinueButton},
        {"buttonContinueAd", "OnClickedRewardToContinueButton", &H::onClickedRewardToContinueButton},
        {"buttonGiveUp", "OnClickedGiveUpButton", &H::onClickedGiveUpButton},
        {"buttonRankRetry", "OnClickedRetryButton", &H::onClickedRetryButton},
        {"buttonRankBack", "OnClickStageEndButton", &H::onClickStageEndButton},
        {"buttonRankMissionNext", "OnClickedNextStageButton", &H::onClickedNextStageButton},
        {"buttonRankMissionBack", "OnClickStageEndButton", &H::onClickStageEndButton},
        {"objTutoFrameButton", "OnClickedTutoFrameButton", &H::onClickedTutoFrameButton},
        {"objTutoboxButton", "OnClickedFocusBoxButton", &H::onClickedFocusBoxButton},
    };
    return table;
}

} // namespace

// The list is built on the first call and kept. It holds the rows of Buttons in their order, then
// the item buttons numbered from 0 up to one less than the number of item types.
const std::vector<std::pair<std::string, std::string>>& UIManager::ButtonTable() {
    static const std::vector<std::pair<std::string, std::string>> names = [] {
        std::vector<std::pair<std::string, std::string>> all;
        for (const ButtonEntry& entry : Buttons()) {
            all.emplace_back(entry.nodeName, entry.handlerName);
        }
        for (int i = 0; i < CountOf<ItemType>(); ++i) {
            all.emplace_back(fmt::format("objItemUseButton{}", i), "OnClickedUseItemButton");
        }
        return all;
    }();
    return names;
}

void UIManager::WireButtons() {
    auto findButton = [this](const std::string& name) -> Button* {
        Node* found = node->FindDeep(name);
        // A node that exists but has no button counts as missing too. The error is recorded and
        // the remaining buttons are still wired.
        if (found == nullptr || found->button() == nullptr) {
            bindErrors.push_back(fmt::format("{}: no button named \"{}\"", sceneFile, name));
            Log::Error("{}", bindErrors.back());
            return nullptr;
        }
        return found->button();
    };
    for (const ButtonEntry& entry : Buttons()) {
        if (Button* button = findButton(entry.nodeName)) {
            // The handler is read at the moment of the click, so handlers may be filled in or
            // replaced after Awake has wired the buttons. The table row is copied into the
            // closure, while this must outlive the button's clicks.
            button->onClick = [this, entry] {
                const std::function<void()>& handler = handlers.*entry.handler;
                if (handler) {
                    handler();
                } else {
                    Log::Warn("HUD button {} is not wired to {}", entry.nodeName, entry.handlerName);
                }
            };
        }
    }
    for (int i = 0; i < CountOf<ItemType>(); ++i) {
        if (Button* button = findButton(fmt::format("objItemUseButton{}", i))) {
            // The index is captured by value, so each item button keeps its own number:
            // objItemUseButton2 passes 2 to the handler.
            button->onClick = [this, i] {
                if (handlers.onClickedUseItemButton) {
                    handlers.onClickedUseItemButton(i);
                } else {
                    Log::Warn("HUD item button {} is not wired to OnClickedUseItemButton", i);
                }
            };
        }
    }
}

// The handlers are appended to the tweens' lists, so this may run only once per HUD; a second run
// would call each of them twice at the end of a tween.
void UIManager::WireTweenHandlers() {
    if (tweenPositionScoreUpExpect != nullptr) {
        tweenPositionScoreUpExpect->onFinished.push_back([this] { OnFinishedScoreUpExpectTweenPos(); });
    }
    if (tweenAlphaScoreUpExpect != nullptr) {
        tweenAlphaScoreUpExpect->onFinished.push_back([this] { OnFinishedScoreUpExpectTweenAlpha(); });
    }
    if (tweenPosMoveMinusEffect != nullptr) {
        tweenPosMoveMinusEffect->onFinished.push_back([this] { OnFinishedMoveMinusEffect(); });
    }
}

// [SECTION] Lifecycle

void UIManager::DestroyManager() {
    // Stops the HUD's sequences and nothing more: the widgets keep their last look and instance
    // stays set until OnDestroy.
    sequences.StopAll();
}

// Brings a HUD that has already been used back to its starting look, so it can run before each
// play. The sequences stop first, since one still running could write to the widgets after they
// have been reset. Callers set goals, items and gauges after this, not before, or their settings
// are lost.
void UIManager::Init() {
    // 1-2: no effect of the last play survives; counters back to their start.
    sequences.StopAll();
    uiScore = 0;
    uiScoreMax = 1;
    uiOverCountMax = 0;
    uiOverCount = 0;
    xPos = goalRowStartX;
    const float canvasScale = node->WorldScale().x;
    // Undoes the canvas scale for sizes given in world units: a scale of 0.5 gives 2. A scale of 0
    // falls back to 1 so that nothing is divided by zero.
    sizeFix = canvasScale != 0.0f ? 1.0f / canvasScale : 1.0f;

    // 3-5
    SetText(chainValue, "+1");
    SetText(scoreValue, "0");
    SetText(scoreUpValue, "0");
    Show(objGoalUIFrame, true);
    isOnFeverGauge = false;
    SetFeverCountText(0);
    Show(chainValue, false);
    Show(scoreUpValue, false);
    Show(aniWarningBlink, false);
    SetActiveForceButtonEffect(false);
    for (int i = 0; i < CountOf<ItemType>(); ++i) {
        // Switching the effect off also shows the item's unlock image and hides its cancel image,
        // so SetItemButton has to come after Init for items that should look locked.
        SetItemButtonEffect(i, false);
    }

    // 6-8: panels, banners and marks of the last play.
    for (Node* hidden :
         {objImageClear, objClearFrameButtons, objFeverEffect, objStageReadyEffect, objStageGoEffect,
          objRankGameWinText, objGameMissionInfoFrame, objGameTutorialFrame, objScoreClearIcon,
          objBossClearIconBefore, objBossClearIconAfter, objJellyClearIcon, objDropClearIcon, objUFOClearIcon,
          objOverClearIcon, obComboClearIcon, objLimitCover}) {
        Show(hidden, false);
    }
    Show(objMissionStepFrame, true);
    Show(objComboEffect, false);
    Show(objClearCharEffect, false);
    Show(objTimeWarnChar, false);
    Show(targetBossHpDamage, false);
    for (TextLabel* label : targetUFOHpDamages) {
        Show(label, false);
    }
    SetActiveFeverCountText(false);
    SetActiveFeverHand(false);
    SetActiveHelpMark(false, 0);
    for (Node* hidden : {objTimeUpText, objMissionFailText, objLevelUpText, objFeverFrame, objTipPopUp}) {
        Show(hidden, false);
    }
    Show(objTopFrameBack, true);

    // 9-11
    ResetGameUIAnim();
    // The end-of-tween handler is called directly, because it leaves the minus mark exactly in its
    // resting state: hidden, small and rewound.
    OnFinishedMoveMinusEffect();
    // These popups belong to the profile and not to the HUD, so one left open from the last play
    // has to be closed through it.
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->HideChargePopup();
        profile->HideItemAddPopup();
        profile->HideErrorPopup();
        profile->HideRewardStepPopup();
    }
    HideTutoFocusObject();
    HideTutorialHand();
    SetActiveTutoTapHint(false);
    // The layer itself is switched on while its focus object, hand and tap hint have just been
    // hidden, so a later tutorial step only has to show its own parts.
    Show(objTutorialLayer, true);
    hasTutorialHandRow = false;
    shownTutoStep = -1;
    shownTutoSmall = -1;
    HideBornBomb();
    HideNewRecordEffect();
    HideGameOverUI();
    HideGamePauseUI();
    HideGameContinueUI();
    HideStageClearUI();
    HideRankStageClearUI();
    HideRankCompleteMark();
    ClearAllReleaseEffect();
    ClearAllScoreUI();
    ClearChainEffect();

    // 12-13
    Show(objGameClearText, false);
    for (UIImage* star : imageScoreStars) {
        Show(star, false);
    }
    SetActiveAllBlackFrame(false);
    const ResourceManager* art = ResourceManager::getInstance();
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    // The lettered pictures follow the profile's language, or English without a profile. Because
    // they are chosen again on each Init, a language changed between plays takes effect here.
    if (art != nullptr) {
        const LanguageType language = profile != nullptr ? profile->langType : LanguageType::English;
        auto pick = [language, art](UIImage* image, std::string_view pairName) {
            // An unknown pair name or an unbound image skips that one picture and leaves its
            // sprite as it was.
            if (const LanguageUI::PicturePair* pair = LanguageUI::PairNamed(pairName);
                image != nullptr && pair) {
                LanguageUI::ApplyPicture(*image, language, *art, *pair, TextMaster::getInstance());
            }
        };
        pick(imageMultiLangMissonFail, "levelFailText");
        pick(imageMultiLangMissionOut, "missionOutText");
        pick(imageMultiLangNoLink, "noLinkNibboText");
        pick(imageMultiRankChallange, "challengeText");
    }
}

// [SECTION] Gauges and items

void UIManager::SetOverLinkGauge(int count, int countMax) {
    // A hidden gauge ignores the call altogether, stored counts included, so
    // SetActiveOverLinkGauge(true) has to come first.
    if (!IsShown(objOverLinkGauge)) {
        return;
    }
    uiOverCountMax = countMax;
    uiOverCount = count;
    // A gauge without a maximum reads empty rather than dividing by zero.
    const float fill = countMax > 0 ? static_cast<float>(count) / static_cast<float>(countMax) : 0.0f;
    // A count of 15 out of 20 fills 0.75. At 20 the fill reaches 1 and the effect lights up; a
    // count above the maximum keeps it lit.
    SetFill(imageOverGoalGauge, fill);
    Show(objOverLinkEffect, fill >= 1.0f);
    SetNumber(textOverLinkGauge, count);
    SetNumber(textOverLinkGaugeMax, countMax);
}

void UIManager::ResetOverLinkGauge() {
    // Only the count goes back to 0; the maximum from the last SetOverLinkGauge stays and is
    // written out again. Unlike that method, this one also works while the gauge is hidden.
    uiOverCount = 0;
    SetFill(imageOverGoalGauge, 0.0f);
    SetNumber(textOverLinkGauge, uiOverCount);
    SetNumber(textOverLinkGaugeMax, uiOverCountMax);
    Show(objOverLinkEffect, false);
}

void UIManager::SetActiveOverLinkGauge(bool isOn) {
    Show(objOverLinkGauge, isOn);
}

void UIManager::SetOverLinkGaugeIcon() {
    // Copies the sprite that the goal icon has at this moment, so it has to be called again
    // whenever the goal's icon changes.
    if (imageOverGaugeIcon != nullptr && imageOverGoal != nullptr) {
        imageOverGaugeIcon->sprite = imageOverGoal->sprite;
    }
}

void UIManager::DrawShuffleGauge(float value) {
    // The value carries an offset of 1. A value of 1.4 fills the red gauge to 0.4, empties the
    // other one and shows the minus mark; a value of 2 fills both.
    SetFill(imageShuffleGaugeRed, value - 1.0f);
    if (value - 1.0f < 1.0f) {
        SetFill(imageShuffleGauge, 0.0f);
        Show(transMoveMinusEffect, true);
        // The tween is stopped and rewound so that the mark rests, small, at its starting place.
        // ShowMoveMinusEffect is what sends it off at full size.
        StopTween(tweenPosMoveMinusEffect);
        SetUniformScale(transMoveMinusEffect, 0.4f);
        ResetTween(tweenPosMoveMinusEffect);
    } else {
        SetFill(imageShuffleGauge, 1.0f);
    }
}

// Switches only the visibility; the mark's scale and its tween stay as the other methods left
// them.
void UIManager::SetVisibleMoveMinusMark(bool isOn) {
    Show(transMoveMinusEffect, isOn);
}

void UIManager::ShowMoveMinusEffect() {
    Show(transMoveMinusEffect, true);
    SetUniformScale(transMoveMinusEffect, 1.0f);
    // When this tween ends, OnFinishedMoveMinusEffect hides the mark and shrinks it again, as
    // wired in WireTweenHandlers.
    Restart(tweenPosMoveMinusEffect);
}

void UIManager::OnFinishedMoveMinusEffect() {
    Show(transMoveMinusEffect, false);
    SetUniformScale(transMoveMinusEffect, 0.4f);
    ResetTween(tweenPosMoveMinusEffect);
}

void UIManager::SetFeverCountText(int count) {
    SetNumber(textFeverCount, count);
}

void UIManager::SetItemButton(int index, bool isOn) {
    if (index < 0 || index >= CountOf<ItemType>()) {
        return;
    }
    const auto i = static_cast<size_t>(index);
    // The free mark is cleared whichever way the item is set, so SetActiveItemFreeImage has to be
    // called after this method.
    Show(objItemFreeImage[i], false);
    // A locked item shows both its lock and its cancel image, and its use button is hidden, so it
    // can't be clicked.
    Show(objItemLockImage[i], !isOn);
    Show(objItemCancelImage[i], !isOn);
    Show(objItemUnLockImage[i], isOn);
    Show(objItemUseButton[i], isOn);
}

void UIManager::SetActiveItemFreeImage(int index, bool isOn) {
    if (index >= 0 && index < CountOf<ItemType>()) {
        Show(objItemFreeImage[static_cast<size_t>(index)], isOn);
    }
}

void UIManager::SetItemButtonEffect(int index, bool isOn) {
    if (index < 0 || index >= CountOf<ItemType>()) {
        return;
    }
    const auto i = static_cast<size_t>(index);
    // One name picture serves all items, so switching the effect off for one item hides the name
    // shown for another.
    Show(imageItemText, isOn);
    if (isOn) {
        const ResourceManager* art = ResourceManager::getInstance();
        if (art != nullptr && imageItemText != nullptr) {
            // The item's name is lettered in English only: other languages read it as text.
            const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
            LanguageUI::ApplySprite(*imageItemText, ResourceManager::At(art->itemEffectTexts, index),
                                    profile != nullptr ? profile->langType : LanguageType::English, *art,
                                    TextMaster::getInstance());
        } else if (art != nullptr) {
            SetSprite(imageItemText, ResourceManager::At(art->itemEffectTexts, index));
        }
    }
    const auto item = static_cast<ItemType>(index);
    Show(objTextSelectNibbo, false);
    // The hint goes by the kind of item: Hammer and Pallette show the clear text, Rainbow and Bomb
    // the replace text, and any other item shows neither.
    Show(objTextSelectNibboClear, item == ItemType::Hammer || item == ItemType::Pallette);
    Show(objTextSelectNibboReplace, item == ItemType::Rainbow || item == ItemType::Bomb);
    // The cancel and unlock images swap places: while the item's effect is on, its button face
    // offers to cancel.
    Show(objItemCancelImage[i], isOn);
    Show(objItemUnLockImage[i], !isOn);
}

void UIManager::SetItemCountText(ItemType type, int count) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= CountOf<ItemType>()) {
        return;
    }
    SetNumber(textItemCount[static_cast<size_t>(index)], count);
    // A count of 3 hides the charge image; 0 or less shows it, next to the number.
    Show(objItemChargeImage[static_cast<size_t>(index)], count <= 0);
}

void UIManager::SetActiveForceButton(bool isOn) {
    // The button comes back without its effect, so a caller that wants both has to switch the
    // effect on after the button.
    if (isOn) {
        SetActiveForceButtonEffect(false);
    }
    Show(buttonForce, isOn);
}

void UIManager::SetActiveForceButtonEffect(bool isOn) {
    Show(objForceButtonEffect, isOn);
    Show(objForceButtonHandEffect, isOn);
}

bool UIManager::IsActivedForceButtonEffect() const {
    // Reads the state back from the widget itself, so there is no separate flag to keep in step.
    return IsShown(objForceButtonEffect);
}

void UIManager::SetActiveRetryButton(bool isOn) {
    Show(buttonRetry, isOn);
}

// [SECTION] Frames

void UIManager::SetActiveMainUI(bool isOn) {
    // Covers the goal frame only; the top and bottom frames are moved by HideGameUIAnim and
    // ResetGameUIAnim.
    Show(objGoalUIFrame, isOn);
}

void UIManager::SetActiveBlackFrame(bool isOn) {
    Show(objBlackFrame, isOn);
}

void UIManager::SetActiveAllBlackFrame(bool isOn) {
    // Both frames change together here. SetActiveBlackFrame(false) afterwards would leave the
    // all-black frame on, so whoever switched it on with this method should switch it off with it
    // too.
    Show(objBlackFrame, isOn);
    Show(objAllBlackFrame, isOn);
}

void UIManager::SetActiveTopFrameBack(bool isOn) {
    Show(objTopFrameBack, isOn);
}

void UIManager::ResetGameUIAnim() {
    // Both tweens are rewound and then stopped, which leaves the frames at the start of their
    // slide and not moving. This takes back what HideGameUIAnim did.
    ResetTween(tweenPositionTopFrame);
    ResetTween(tweenPositionBotFrame);
    StopTween(tweenPositionTopFrame);
    StopTween(tweenPositionBotFrame);
}

void UIManager::HideGameUIAnim() {
    Restart(tweenPositionTopFrame);
    Restart(tweenPositionBotFrame);
}

// Turns a world position into canvas units measured from the middle of the screen. Without a
// running engine there is no camera to ask, and the position comes back unchanged.
Point2 UIManager::ChangeUIVector(Point2 pos) const {
    const Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return pos;
    }
    const Camera& camera = engine->camera;
    const Point3 viewport = camera.WorldToViewportPoint(Point3(pos));
    // This size is used only when the HUD's node has no canvas of its own.
    Point2 canvasSize{720.0f, 1280.0f};
    if (const CanvasScaler* canvas = node->canvas()) {
        canvasSize = canvas->CanvasSize(camera.screenSize);
    }
    // The viewport's middle is 0.5, so it becomes 0. On a 720 by 1280 canvas, a viewport point of
    // (0.75, 0.25) gives (180, -320).
    return {(viewport.x - 0.5f) * canvasSize.x, (viewport.y - 0.5f) * canvasSize.y};
}

} // namespace nibbora

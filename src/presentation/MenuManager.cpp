#include "presentation/MenuManager.h"

#include "board/GameMaster.h"
#include "definitions/TextMaster.h"
#include "presentation/AudioManager.h"
#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneBinder.h"
#include "platform/SceneLoader.h"
#include "presentation/CanvasPointer.h"
#include "presentation/Title.h"
#include "profile/GameProgress.h"
#include "profile/LocalProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

#include <fmt/format.h>

#include <charconv>

namespace nibbora {

// Index: [SECTION] Scene object, Layer switch, Title

MenuManager* MenuManager::instance = nullptr;

MenuManager* MenuManager::getInstance() {
    return instance;
}

// [SECTION] Scene object

MenuManager* MenuManager::Create(Node& parent, std::vector<std::string>& problems) {
    Scene scene = SceneLoader::LoadFile(ContentPaths::Content(std::string("scenes/") + sceneFile));
    problems.insert(problems.end(), scene.errors.begin(), scene.errors.end());
    if (scene.root == nullptr) {
        problems.push_back(fmt::format("{}: the menu scene cannot be read", sceneFile));
        Log::Error("{}", problems.back());
        return nullptr;
    }
    Node& menuRoot = parent.AddChild(std::move(scene.root));
    auto* menu = menuRoot.AddBehaviour<MenuManager>();
    menuRoot.AddBehaviour<CanvasPointer>();
    problems.insert(problems.end(), menu->BindErrors().begin(), menu->BindErrors().end());
    return menu;
}

namespace {
// "slot_12_5" → (12, 5).
bool ParseSlotName(const std::string& name, int32_t& stage, int32_t& step) {
    const size_t first = name.find('_');
    const size_t second = first == std::string::npos ? first : name.find('_', first + 1);
    if (second == std::string::npos) {
        return false;
    }
    const char* begin = name.data();
    auto a = std::from_chars(begin + first + 1, begin + second, stage);
    auto b = std::from_chars(begin + second + 1, begin + name.size(), step);
    return a.ec == std::errc() && b.ec == std::errc() && a.ptr == begin + second &&
           b.ptr == begin + name.size();
}
} // namespace

std::vector<std::string> MenuManager::Bind(Node& root) {
    SceneBinder binder(root, sceneFile);
    objCanvas = &root;
    binder.Bind("canvasScaler", canvasScaler);
    Node* scrollNode = nullptr;
    binder.Bind("scrollRect", scrollNode);
    binder.Bind("scrollContentRectTrans", scrollContentRectTrans);
    binder.Bind("imageCurrentStepMark", imageCurrentStepMark);
    binder.Bind("objEndStageMessage", objEndStageMessage);
    binder.Bind("objFirstFocusHand", objFirstFocusHand);
    binder.Bind("objRankGameButtonArrow", objRankGameButtonArrow);
    binder.Bind("objUnlockModePopup", objUnlockModePopup);
    binder.Bind("objBackgroundBlack", objBackgroundBlack);
    binder.Bind("objAllBlackFrame", objAllBlackFrame);
    binder.Bind("objAllBlackFrame", tweenAlphaAllBlackFrame, TweenKind::Alpha);
    binder.Bind("objTouchBlockInvisible", objTouchBlockInvisible);
    binder.Bind("objTouchBlockBlack", objTouchBlockBlack);
    binder.Bind("ObjTitleUI", ObjTitleUI);
    binder.Bind("objTitleButton", objTitleButton);
    binder.Bind("objLoadBar", objLoadBar);
    binder.Bind("imageLoadBar", imageLoadBar);
    binder.Bind("textNowLoading", textNowLoading);
    binder.Bind("objSplines", objSplines);
    binder.Bind("objMenuStageUI", objMenuStageUI);
    binder.Bind("objMainMenuUI", objMainMenuUI);
    binder.Bind("objUnlockStageFrame", objUnlockStageFrame);
    binder.Bind("objRankGameFrame", objRankGameFrame);
    binder.Bind("objMissionStepTutoArrow", objMissionStepTutoArrow);
    binder.Bind("textLastSaveTime", textLastSaveTime);
    binder.Bind("textLastSaveDay", textLastSaveDay);
    std::vector<std::string> errors = binder.Errors();
    if (canvasScaler == nullptr) {
        canvasScaler = root.canvas();
    }
    if (scrollNode != nullptr) {
        scrollRect = scrollNode->AddBehaviour<StageScroll>();
        scrollRect->content = scrollContentRectTrans;
    }
    // The slots: the map's list in play order, then the always-hidden special list.
    const auto readSlots = [&](const char* listName, std::vector<std::unique_ptr<SlotStage>>& into) {
        Node* list = root.FindDeep(listName);
        if (list == nullptr) {
            errors.push_back(fmt::format("{}: no node is named {}", sceneFile, listName));
            return;
        }
        for (const auto& child : list->Children()) {
            int32_t stage = 0, step = 0;
            std::string error;
            auto slot = std::make_unique<SlotStage>();
            if (!ParseSlotName(child->name, stage, step)) {
                errors.push_back(
                    fmt::format("{}: {} is not named slot_STAGE_STEP", sceneFile, child->Path()));
                continue;
            }
            if (!slot->Bind(*child, stage, step, error)) {
                errors.push_back(fmt::format("{}: {}", sceneFile, error));
                continue;
            }
            slot->onOpenPopupInfo = [this](int32_t s, int32_t t) { OnClickPopupItemButton(s, t); };
            into.push_back(std::move(slot));
        }
    };
    readSlots("slots", slotStage);
    readSlots("specialSlots", slotSpecialStage);
    if (slotStage.empty()) {
        errors.push_back(fmt::format("{}: the stage map has no slots", sceneFile));
    }
    for (const std::string& error : errors) {
        Log::Error("{}", error);
    }
    return errors;
}

void MenuManager::WireButtons() {
    const auto wire = [this](const char* name, std::function<void()> handler) {
        Node* widget = objCanvas->FindDeep(name);
        if (widget == nullptr || widget->button() == nullptr) {
            bindErrors.push_back(fmt::format("{}: {} is not a button", sceneFile, name));
            Log::Error("{}", bindErrors.back());
            return;
        }
        widget->button()->onClick = std::move(handler);
    };
    wire("objTitleButton", [this] { OnClickTitleButton(); });
    wire("buttonFocus", [this] { OnClickedFocusButton(); });
    wire("buttonStartGame", [this] { OnClickedStartGame(); });
}

void MenuManager::Awake() {
    if (instance == nullptr) {
        instance = this;
    }
    bindErrors = Bind(*node);
    if (objCanvas != nullptr) {
        WireButtons();
        LoadPopups(*node);
        BuildLanguagePopup();
    }
}

void MenuManager::Start() {
    SetDragThreshold();
    // Popups other parts of the scene added after the menu woke are below it from now on.
    RaiseLanguagePopup();
}

void MenuManager::Update() {
    // The window may be resized at any time: the canvas follows the screen's shape.
    const Engine* engine = Engine::Current();
    if (engine != nullptr && engine->camera.screenSize != fittedScreen &&
        engine->camera.screenSize.x > 0.0f) {
        fittedScreen = engine->camera.screenSize;
        FitCanvas(fittedScreen.y / fittedScreen.x);
    }
}

void MenuManager::OnDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

LocalSettings* MenuManager::Settings() const {
    return LocalSettings::Current();
}

// [SECTION] Layer switch

void MenuManager::FitCanvas(float ratio) {
    if (canvasScaler == nullptr) {
        return;
    }
    if (ratio >= 1.77f) {
        canvasScaler->referenceResolution = {720.0f, ratio / 1.78f * 1280.0f};
        canvasScaler->matchWidthOrHeight = 0.0f;
    } else {
        canvasScaler->referenceResolution = {1.78f / ratio * 720.0f, 1280.0f};
        canvasScaler->matchWidthOrHeight = 1.0f;
    }
}

void MenuManager::SetDragThreshold() {
    // Desktop screens report no density; 96 dots an inch is the usual assumption.
    constexpr float dpi = 96.0f;
    const float pixels = dragThresholdCM * dpi / inchToCm;
    CanvasPointer::dragThresholdPixels = pixels;
    if (scrollRect != nullptr) {
        scrollRect->dragThresholdPixels = pixels;
    }
}

void MenuManager::Init() {
    LocalSettings* settings = Settings();
    const float ratio = settings != nullptr ? settings->Get(StoreKeys::displayRatio) : 1.78f;
    FitCanvas(ratio);
    if (Engine* engine = Engine::Current()) {
        engine->camera.orthographicSize = ratio >= 1.77f ? (ratio - 1.78f) * 2.77f + 5.0f : 5.0f;
        fittedScreen = engine->camera.screenSize;
    }
    if (scrollRect != nullptr) {
        scrollRect->scrollEnabled = true;
    }
    dragThresholdCM = 0.5f;
    lastStage = 1;
    lastStep = 1;
    lastStepIndex = 0;
    titleDone = false;

    GameProgress* progress = GameProgress::getInstance();
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (progress != nullptr && settings != nullptr) {
        LocalProgress::LoadRankBestScore(*progress, *settings, profile);
        const std::vector<int32_t> keys = SlotStageKeys();
        LocalProgress::LoadLocalData(*progress, *settings, keys);
    }

    for (Node* hidden : {objMenuStageUI, objMainGame, objMainGameUI, objBackgroundBlack, objSplines,
                         objTitleButton, objUnlockStageFrame, objTouchBlockBlack, objRankGameFrame,
                         objUnlockModePopup, objMissionStepTutoArrow, objFirstFocusHand, objAllBlackFrame}) {
        if (hidden != nullptr) {
            hidden->SetActive(false);
        }
    }
    for (Node* shown : {objMainMenuUI, ObjTitleUI, objLoadBar}) {
        if (shown != nullptr) {
            shown->SetActive(true);
        }
    }
    SetWaitFrameInvisible(true);
    if (imageLoadBar != nullptr) {
        imageLoadBar->fillAmount = 0.5f;
    }
    if (textNowLoading != nullptr) {
        textNowLoading->node->SetActive(false);
    }
    if (profile != nullptr) {
        for (void (PlayerInfoManager::*hide)() :
             {&PlayerInfoManager::HideChargePopup, &PlayerInfoManager::HideItemAddPopup,
              &PlayerInfoManager::HideMoreGamePopup, &PlayerInfoManager::HideRewardStepPopup,
              &PlayerInfoManager::HideStarRewardPopup, &PlayerInfoManager::HideErrorPopup,
              &PlayerInfoManager::HideHeartUI}) {
            (profile->*hide)();
        }
    }
    if (settings != nullptr) {
        const std::string saveTime = settings->Get(StoreKeys::lastSaveTime);
        if (textLastSaveTime != nullptr) {
            textLastSaveTime->text = saveTime;
            textLastSaveTime->node->SetActive(!saveTime.empty());
        }
        if (textLastSaveDay != nullptr) {
            textLastSaveDay->text = settings->Get(StoreKeys::lastSaveDay);
        }
        // A first menu start without a sign-in is remembered as such.
        if (settings->Get(StoreKeys::loginLog) == 0) {
            settings->Set(StoreKeys::loginLog, -1);
            settings->Save();
        }
    }
    sequences.StopAll();
    if (fastStart) {
        sequences.Start("PlayFastStart", PlayFastStart());
    }
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayMainMenuBgm();
    }
    sequences.Start("PlayTitleUI", PlayTitleUI());
}

Sequence MenuManager::FadeIn(float delay) {
    if (delay > 0.0f) {
        co_await WaitSeconds(delay);
    }
    SetAllBlackFrame(true);
    if (tweenAlphaAllBlackFrame != nullptr) {
        tweenAlphaAllBlackFrame->PlayForward();
    }
}

Sequence MenuManager::FadeOut(float delay) {
    if (delay > 0.0f) {
        co_await WaitSeconds(delay);
    }
    SetAllBlackFrame(true);
    if (tweenAlphaAllBlackFrame != nullptr) {
        tweenAlphaAllBlackFrame->PlayReverse();
    }
    co_await WaitSeconds(0.5f);
    SetAllBlackFrame(false);
}

void MenuManager::PlayFadeIn(float delay) {
    // A fade replaces the one under way: an older fade-out must not hide the new black.
    sequences.Stop("Fade");
    sequences.Start("Fade", FadeIn(delay));
}

void MenuManager::PlayFadeOut(float delay) {
    sequences.Stop("Fade");
    sequences.Start("Fade", FadeOut(delay));
}

void MenuManager::StageStart() {
    // A second press during the switch must not start the play twice.
    if (IsSwitching()) {
        return;
    }
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->isBackKeyBlock = true;
    }
    SetWaitFrameInvisible(true);
    sequences.Start("PlayChangeGameMode", PlayChangeGameMode());
}

void MenuManager::ChangeGameMode() {
    sequences.Start("PlayChangeGameMode", PlayChangeGameMode());
}

void MenuManager::OnClickStageEndButton() {
    if (IsSwitching()) {
        return;
    }
    // The back key of the result panel would take the same way a second time.
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->isBackKeyBlock = true;
    }
    if (Engine* engine = Engine::Current()) {
        engine->time.timeScale = 1.0f;
    }
    SetWaitFrameInvisible(true);
    sequences.Start("PlayStageEndChange", PlayStageEndChange());
}

void MenuManager::ShowGameLayerNow() {
    SkipTitle();
    // Closing the popups hides the black frame too; the fade under way keeps it until it clears.
    const bool fading = objAllBlackFrame != nullptr && objAllBlackFrame->ActiveSelf();
    OnClickClosePopupButton();
    SetAllBlackFrame(fading);
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->HideHeartUI();
    }
    if (objMainMenuUI != nullptr) {
        objMainMenuUI->SetActive(false);
    }
    if (objMainGame != nullptr) {
        objMainGame->SetActive(true);
    }
    if (objMainGameUI != nullptr) {
        objMainGameUI->SetActive(true);
    }
    SetWaitFrameInvisible(false);
}

Sequence MenuManager::PlayFastStart() {
    co_await WaitSeconds(1.0f);
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->InitStageInfo(1, 1);
    }
    sequences.Start("PlayChangeGameMode", PlayChangeGameMode());
}

Sequence MenuManager::PlayChangeGameMode() {
    PlayFadeIn(0.0f);
    co_await WaitSeconds(0.5f);
    ShowGameLayerNow();
    if (GameMaster* game = GameMaster::getInstance()) {
        game->StartGame();
    }
    co_await WaitSeconds(0.25f);
    PlayFadeOut(0.0f);
}

Sequence MenuManager::PlayStageEndChange() {
    PlayFadeIn(0.0f);
    co_await WaitSeconds(0.5f);
    if (GameMaster* game = GameMaster::getInstance()) {
        game->EndStage();
    }
    OnClickClosePopupButton();
    SetAllBlackFrame(true);
    if (objMainGameUI != nullptr) {
        objMainGameUI->SetActive(false);
    }
    if (objMainGame != nullptr) {
        objMainGame->SetActive(false);
    }
    if (objMainMenuUI != nullptr) {
        objMainMenuUI->SetActive(true);
    }
    SetWaitFrameInvisible(false);
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (profile != nullptr) {
        profile->ShowHeartUI();
    }
    InitStageSlots();
    co_await WaitSeconds(0.2f);
    PlayFadeOut(0.0f);
    co_await WaitSeconds(0.5f);
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayMainMenuBgm();
    }
    if (profile != nullptr) {
        profile->isBackKeyBlock = false;
    }
}

void MenuManager::SetWaitFrameInvisible(bool isOn) {
    if (objTouchBlockInvisible != nullptr) {
        objTouchBlockInvisible->SetActive(isOn);
    }
}

void MenuManager::SetWaitFrameBlack(bool isOn) {
    if (objTouchBlockBlack != nullptr) {
        objTouchBlockBlack->SetActive(isOn);
    }
}

void MenuManager::SetAllBlackFrame(bool isOn) {
    if (objAllBlackFrame != nullptr) {
        objAllBlackFrame->SetActive(isOn);
    }
}

void MenuManager::SetActiveRankGameFrame(bool isOn) {
    if (objRankGameFrame != nullptr) {
        objRankGameFrame->SetActive(isOn);
    }
}

void MenuManager::SetActiveMissionStepTutoArrow(bool isOn) {
    if (objMissionStepTutoArrow != nullptr) {
        objMissionStepTutoArrow->SetActive(isOn);
    }
}

bool MenuManager::IsSwitching() const {
    return (objAllBlackFrame != nullptr && objAllBlackFrame->ActiveSelf()) ||
           sequences.IsRunning("PlayChangeGameMode") || sequences.IsRunning("PlayStageEndChange");
}

std::string MenuManager::ShownLayer() const {
    if (IsSwitching()) {
        return "switching";
    }
    const bool menu = objMainMenuUI != nullptr && objMainMenuUI->ActiveInHierarchy();
    const Node* gameNode = objMainGame != nullptr ? objMainGame : objMainGameUI;
    const bool game = gameNode != nullptr && gameNode->ActiveInHierarchy();
    if (menu && !game) {
        return IsActiveTitleUI() ? "title" : "menu";
    }
    if (game && !menu) {
        return "game";
    }
    // Both or neither: a broken switch, reported as such rather than hidden.
    return menu ? "both" : "none";
}

// [SECTION] Title

Sequence MenuManager::PlayTitleUI() {
    co_await NextFrame();
    if (imageLoadBar != nullptr) {
        imageLoadBar->fillAmount = 0.6f;
    }
    SetLanguageUI();
    if (textNowLoading != nullptr) {
        const LocalSettings* settings = Settings();
        const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
        const int32_t stored = settings != nullptr ? settings->Get(StoreKeys::language) : -1;
        textNowLoading->text = Title::LoadingText(stored, profile != nullptr && stored < 0 &&
                                                              profile->langType == LanguageType::Korean);
        textNowLoading->node->SetActive(true);
    }
    co_await WaitSeconds(0.1f);
    if (imageLoadBar != nullptr) {
        imageLoadBar->fillAmount = 0.7f;
    }
    if (objMenuStageUI != nullptr) {
        objMenuStageUI->SetActive(true);
    }
    co_await WaitSeconds(0.25f);
    if (imageLoadBar != nullptr) {
        imageLoadBar->fillAmount = 0.8f;
    }
    InitStageSlots();
    co_await WaitSeconds(0.25f);
    SetScrollStagePosition(0.0f);
    if (imageLoadBar != nullptr) {
        imageLoadBar->fillAmount = 0.9f;
    }
    co_await WaitSeconds(1.0f);
    if (imageLoadBar != nullptr) {
        imageLoadBar->fillAmount = 1.0f;
    }
    co_await WaitSeconds(0.5f);
    if (objLoadBar != nullptr) {
        objLoadBar->SetActive(false);
    }
    if (objSplines != nullptr) {
        objSplines->SetActive(true);
    }
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->HideChargePopup();
    }
    co_await WaitSeconds(1.0f);
    if (objTitleButton != nullptr) {
        objTitleButton->SetActive(true);
    }
    SetWaitFrameInvisible(false);
    Log::Info("The title waits for a touch");
}

void MenuManager::OnClickTitleButton() {
    if (objTitleButton != nullptr) {
        objTitleButton->SetActive(false);
    }
    sequences.Start("PlayTitleTouch", PlayTitleTouch());
}

void MenuManager::FinishTitleLoad() {
    if (ObjTitleUI != nullptr) {
        ObjTitleUI->SetActive(false);
    }
    if (scrollRect != nullptr) {
        scrollRect->SetVerticalNormalizedPosition(0.0f);
    }
    // The map's rank-mode area (its side buttons) comes with the map.
    SetActiveRankGameFrame(true);
    titleDone = true;
}

Sequence MenuManager::PlayTitleTouch() {
    SetWaitFrameInvisible(true);
    if (objSplines != nullptr) {
        objSplines->SetActive(false);
    }
    PlayFadeIn(0.0f);
    co_await WaitSeconds(1.0f);
    FinishTitleLoad();
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (profile != nullptr) {
        profile->ShowHeartUI();
    }
    PlayFadeOut(0.0f);
    const SlotStage* last = slotStage.empty() ? nullptr : slotStage.back().get();
    if (last != nullptr && last->StarCount() > 0) {
        if (scrollRect != nullptr) {
            scrollRect->SetVerticalNormalizedPosition(0.998f);
        }
        if (imageCurrentStepMark != nullptr) {
            imageCurrentStepMark->node->SetActive(false);
        }
        if (objEndStageMessage != nullptr) {
            objEndStageMessage->SetActive(true);
        }
    } else {
        OnClickedFocusButton();
    }
    SetWaitFrameInvisible(false);
    co_await WaitSeconds(0.5f);
}

void MenuManager::SkipTitle() {
    if (titleDone) {
        return;
    }
    const bool slotsBuilt =
        !sequences.IsRunning("PlayTitleUI") || (imageLoadBar != nullptr && imageLoadBar->fillAmount >= 0.8f);
    sequences.Stop("PlayTitleUI");
    sequences.Stop("PlayTitleTouch");
    for (Node* hidden : {objLoadBar, objSplines, objTitleButton}) {
        if (hidden != nullptr) {
            hidden->SetActive(false);
        }
    }
    if (objMenuStageUI != nullptr) {
        objMenuStageUI->SetActive(true);
    }
    if (!slotsBuilt) {
        InitStageSlots();
    }
    // The title's loading applies the language; a skipped title must not leave the scene's English.
    SetLanguageUI();
    FinishTitleLoad();
    SetScrollStagePosition(0.0f);
}

bool MenuManager::IsActiveTitleUI() const {
    return ObjTitleUI != nullptr && ObjTitleUI->ActiveInHierarchy();
}

bool MenuManager::IsTitleRunning() const {
    return sequences.IsRunning("PlayTitleUI") || sequences.IsRunning("PlayTitleTouch");
}

// [SECTION] Calls of others

void MenuManager::ShowChargePopup() {
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->ShowChargePopup();
    }
}

void MenuManager::ShowItemAddPopup(ItemType type) {
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->ShowItemAddPopup(type);
    }
}

void MenuManager::OnClickedMoreGameButton() {
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->ShowMoreGamePopup();
    }
}

} // namespace nibbora

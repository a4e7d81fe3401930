#include "presentation/MenuRewards.h"

#include "board/GameMaster.h"
#include "definitions/DBManager.h"
#include "definitions/TextMaster.h"
#include "platform/ContentPaths.h"
#include "platform/DesktopShell.h"
#include "platform/GameClock.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/NodeParts.h"
#include "platform/SceneBinder.h"
#include "platform/SceneLoader.h"
#include "presentation/AudioManager.h"
#include "presentation/MenuManager.h"
#include "presentation/ResourceManager.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "services/AdManager.h"

#include <fmt/format.h>

#include <optional>

namespace nibbora {

// Index: [SECTION] Scene object, Popups, Daily reward, Review, Ads of the menu, Links

MenuRewards* MenuRewards::instance = nullptr;

namespace {
void SetShown(Node* node, bool shown) {
    if (node != nullptr)
        node->SetActive(shown);
}
bool IsShown(const Node* node) {
    return node != nullptr && node->ActiveInHierarchy();
}

std::string ItemIcon(ItemType item) {
    const ResourceManager* resources = ResourceManager::getInstance();
    const auto index = static_cast<size_t>(item);
    return resources != nullptr && index < resources->itemIcons.size() ? resources->itemIcons[index]
                                                                       : std::string();
}
std::string CoinIcon() {
    const ResourceManager* resources = ResourceManager::getInstance();
    return resources != nullptr ? resources->coinIconSprite : std::string();
}
} // namespace

// [SECTION] Scene object

MenuRewards::MenuRewards(DesktopShell& shell, GameClock& clock, ShellSettings settings)
    : shell(shell), clock(clock), settings(std::move(settings)) {}

MenuRewards* MenuRewards::getInstance() {
    return instance;
}

void MenuRewards::Awake() {
    if (instance == nullptr)
        instance = this;
    shell.SetToastHandler([this](const std::string& message) { ShowToast(message); });
}

void MenuRewards::OnDestroy() {
    // The shell may outlive the scene: it must not call into a manager that is gone.
    shell.SetToastHandler({});
    if (instance == this)
        instance = nullptr;
}

void MenuRewards::ShowToast(const std::string& message) {
    if (textToast == nullptr || textToast->text() == nullptr) {
        return;
    }
    // The shell speaks English; the player reads the toast in the game's language.
    static constexpr std::pair<const char*, const char*> captions[] = {
        {DesktopShell::sharedToast, "ShellToastShared"},
        {DesktopShell::linkCopiedToast, "ShellToastLinkCopied"},
        {DesktopShell::badMailToast, "ShellToastBadMail"},
    };
    std::string shown = message;
    const TextMaster* texts = TextMaster::getInstance();
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    for (const auto& [english, key] : captions) {
        if (message == english && texts != nullptr && profile != nullptr) {
            if (const std::string* caption = texts->GetCaption(key, profile->LangType()))
                shown = *caption;
        }
    }
    textToast->text()->text = shown;
    SetShown(objToast, true);
    sequences.Start("PlayHideToast", PlayHideToast());
}

Sequence MenuRewards::PlayHideToast() {
    co_await WaitRealtime(toastSeconds);
    SetShown(objToast, false);
}

// [SECTION] Popups

void MenuRewards::ShowPopup(Node* popup) {
    if (popup == nullptr) {
        return;
    }
    popup->SetActive(true);
    if (Tween* popIn = popup->GetTween(TweenKind::Scale)) {
        popIn->Restart();
    }
}

void MenuRewards::BuildWidgets(Node& popupCanvas, Node* mapParent, Node* hudParent,
                               std::vector<std::string>& problems) {
    Scene scene = SceneLoader::LoadFile(ContentPaths::Content(std::string("scenes/") + sceneFile));
    problems.insert(problems.end(), scene.errors.begin(), scene.errors.end());
    if (!scene.root) {
        Log::Error("{} cannot be read: no reward popups this run", sceneFile);
        return;
    }
    Node* popups = scene.root->Find("objMenuRewardPopups");
    Node* mapUI = scene.root->Find("objMenuRewardMapUI");
    Node* gameUI = scene.root->Find("objStarRewardGameUI");
    if (popups == nullptr || mapUI == nullptr || gameUI == nullptr) {
        problems.push_back(fmt::format(
            "{}: objMenuRewardPopups, objMenuRewardMapUI and objStarRewardGameUI are required", sceneFile));
        return;
    }
    // The popups stand under the menu's touch blocks and fades: a fade covers them as it covers the map.
    popups->SetParent(popupCanvas);
    Node& popupRoot = *popups;
    for (size_t i = 0; i < popupCanvas.ChildCount(); ++i) {
        const std::string& name = popupCanvas.Child(i)->name;
        if (name == "objTouchBlockBlack" || name == "objTouchBlockInvisible" || name == "objAllBlackFrame") {
            popupRoot.SetSiblingIndex(i);
            break;
        }
    }
    Node* mapRoot = nullptr;
    Node* gameRoot = nullptr;
    if (mapParent != nullptr) {
        mapUI->SetParent(*mapParent);
        mapRoot = mapUI;
    }
    if (hudParent != nullptr) {
        // The frame's own position is the HUD's top: the counter keeps its place on the canvas.
        const Point3 at = gameUI->LocalPosition();
        gameUI->SetParent(*hudParent);
        const Point3 frame = hudParent->LocalPosition();
        gameUI->SetLocalPosition({at.x - frame.x, at.y - frame.y, 0.0f});
        gameRoot = gameUI;
    }

    SceneBinder binder(popupRoot, sceneFile);
    binder.Bind("objDailyRewardPopup", objDailyRewardPopup);
    for (size_t day = 0; day < objGetDailyRewardMarks.size(); ++day) {
        const std::string mark = fmt::format("objGetDailyRewardMark{}", day);
        binder.Bind(mark, objGetDailyRewardMarks[day]);
        binder.Bind(mark, tweenScaleGetDailyRewards[day], TweenKind::Scale);
        binder.Bind(mark, tweenAlphaGetDailyRewards[day], TweenKind::Alpha);
    }
    binder.Bind("objDailyRewardResultPopup", objDailyRewardResultPopup);
    binder.Bind("textDailyReward", textDailyReward);
    binder.Bind("imageDailyReward", imageDailyReward);
    binder.Bind("objEventPopup", objEventPopup);
    binder.Bind("objToast", objToast);
    binder.Bind("textToast", textToast);
    // The map's own dark background when there is a map; else the one of this scene.
    const MenuManager* menu = MenuManager::getInstance();
    objBackgroundBlack = menu != nullptr ? menu->objBackgroundBlack : nullptr;
    if (objBackgroundBlack == nullptr) {
        binder.Bind("objRewardBackgroundBlack", objBackgroundBlack);
    }
    problems.insert(problems.end(), binder.Errors().begin(), binder.Errors().end());
    WireButtons(popupRoot);
    BindProfileWidgets(popupRoot);
    for (Node* part : {mapRoot, gameRoot}) {
        if (part != nullptr) {
            WireButtons(*part);
            BindProfileWidgets(*part);
        }
    }
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        profile->RefreshStarRewardUI();
    }
    // A part with no place to go is dropped with the rest of the file's root.
}

void MenuRewards::WireButtons(Node& root) {
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    const std::pair<const char*, std::function<void()>> handlers[] = {
        {"btnDailyRewardClose", [this] { OnClickedCloseRewardButton(); }},
        {"btnReviewOK", [this] { OnClickedReviewOKButton(); }},
        {"btnReviewClose", [this] { OnClickedCloseReviewPopup(); }},
        {"buttonShare", [this] { OnClickedSharedButton(); }},
        {"buttonMail", [this] { OnClickedMailButton(); }},
        {"buttonUpdateGame", [this] { OnClickedUpdateGameButton(); }},
        {"objStarRewardOKButton",
         [profile] {
             if (profile)
                 profile->OnClickedOpenStarReward();
         }},
        {"objStarRewardCloseButton",
         [profile] {
             if (profile)
                 profile->OnClickedCloseStarReward();
         }},
        {"buttonStarReward",
         [profile] {
             if (profile)
                 profile->OnClickedGetStarReward();
         }},
        {"buttonRewardStep",
         [profile] {
             if (profile)
                 profile->ShowRewardStepPopup();
         }},
        {"buttonRewardToGold",
         [profile] {
             if (profile)
                 profile->OnClickedRewardToGoldButton();
         }},
        {"buttonRewardStepClose",
         [profile] {
             if (profile)
                 profile->HideRewardStepPopup();
         }},
    };
    for (const auto& [name, handler] : handlers) {
        if (Node* node = root.FindDeep(name); node != nullptr && node->button() != nullptr) {
            node->button()->onClick = handler;
        }
    }
}

void MenuRewards::BindProfileWidgets(Node& root) {
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (profile == nullptr) {
        return;
    }
    // Another scene may hold the profile's widgets already; those stay.
    const auto bindNode = [&root](const char* name, Node*& field) {
        if (field == nullptr)
            field = root.FindDeep(name);
    };
    const auto bindTween = [&root](const char* name, TweenKind kind, Tween*& field) {
        if (field == nullptr)
            if (const Node* node = root.FindDeep(name))
                field = node->GetTween(kind);
    };
    bindNode("objStarRewardPopup", profile->objStarRewardPopup);
    bindNode("imageStarRewardBox", profile->imageStarRewardBox);
    bindTween("imageStarRewardBox", TweenKind::Position, profile->tweenPositionRewardBox);
    bindTween("imageStarRewardBox", TweenKind::Scale, profile->tweenScaleStarRewardBoxEffect);
    for (size_t i = 0; i < profile->imageStarRewardCards.size(); ++i) {
        const std::string card = fmt::format("imageStarRewardCard{}", i);
        const std::string icon = fmt::format("imageStarRewardCardIcon{}", i);
        bindNode(card.c_str(), profile->imageStarRewardCards[i]);
        bindNode(icon.c_str(), profile->imageStarRewardCardIcons[i]);
        bindTween(card.c_str(), TweenKind::Scale, profile->tweenScaleStarRewardCards[i]);
        bindTween(card.c_str(), TweenKind::Position, profile->tweenPositionStarRewardCards[i]);
    }
    bindNode("objStarRewardOKButton", profile->objStarRewardOKButton);
    bindNode("objStarRewardCloseButton", profile->objStarRewardCloseButton);
    bindNode("objRewardStepPopup", profile->objRewardStepPopup);
    // The map's counter and ready mark are the menu's own widgets.
    if (const MenuManager* menu = MenuManager::getInstance()) {
        if (profile->textstarRewardMain == nullptr && menu->textstarRewardMain != nullptr)
            profile->textstarRewardMain = menu->textstarRewardMain->node;
        if (profile->objStarRewardIconMark == nullptr && menu->objStarRewardIconMark != nullptr) {
            profile->objStarRewardIconMark = menu->objStarRewardIconMark;
            if (profile->tweenScaleStarRewardIconEffect == nullptr)
                profile->tweenScaleStarRewardIconEffect =
                    menu->objStarRewardIconMark->GetTween(TweenKind::Scale);
        }
    }
    bindNode("textstarRewardMain", profile->textstarRewardMain);
    bindNode("textstarRewardGame", profile->textstarRewardGame);
    bindNode("objStarRewardIconMark", profile->objStarRewardIconMark);
    bindTween("objStarRewardIconMark", TweenKind::Scale, profile->tweenScaleStarRewardIconEffect);
}

// [SECTION] Daily reward

int32_t MenuRewards::DailyCycleDay(int32_t rewardsTaken) {
    return rewardsTaken < 0 ? 0 : rewardsTaken % 7;
}

MenuRewards::DailyGrant MenuRewards::DailyGrantOf(int32_t day, int32_t draw) {
    switch (day) {
    case 0:
        return {0, ItemType::End, 400};
    case 1:
        return {1, ItemType::End, 500};
    case 2:
        return {2, ItemType::Hammer, 1};
    case 3:
        return {3, ItemType::End, 600};
    case 4:
        return {4, ItemType::End, 700};
    case 5:
        return {5, ItemType::Rainbow, 1};
    default:
        if (draw == 1)
            return {7, ItemType::Hammer, 3};
        if (draw == 2)
            return {8, ItemType::Rainbow, 3};
        return {6, ItemType::End, 2000};
    }
}

int32_t MenuRewards::OpenDailyReward() {
    LocalSettings* stores = LocalSettings::Current();
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (stores == nullptr || profile == nullptr) {
        Log::Warn("daily reward: no stores or profile");
        return -1;
    }
    const int32_t taken = stores->Get(StoreKeys::dailyRewardNum);
    const int32_t lastDate = stores->Get(StoreKeys::dailyRewardTime);
    const int32_t today = clock.Today();
    // A stored date in the future (a clock set back) grants nothing until that date has passed.
    if (lastDate >= today) {
        return -1;
    }
    SetShown(objBackgroundBlack, true);
    ShowPopup(objDailyRewardPopup);
    if (MenuManager* menu = MenuManager::getInstance()) {
        menu->SetActiveRankGameFrame(false);
    }
    const int32_t day = DailyCycleDay(taken);
    for (size_t i = 0; i < objGetDailyRewardMarks.size(); ++i) {
        const auto index = static_cast<int32_t>(i);
        SetShown(objGetDailyRewardMarks[i], index <= day);
        // Today's mark stamps itself in; the days before stand as they are.
        for (Tween* tween : {tweenScaleGetDailyRewards[i], tweenAlphaGetDailyRewards[i]}) {
            if (tween == nullptr)
                continue;
            if (index == day) {
                tween->Restart();
            } else {
                tween->Sample(1.0f);
                tween->enabled = false;
            }
        }
    }
    const DailyGrant grant = DailyGrantOf(day, day == 6 ? rand.Next(3) : 0);
    {
        // The prize and the day it was taken for reach the disk together.
        LocalSettings::SaveBatch batch(*stores);
        if (grant.item == ItemType::End) {
            profile->AddGold(grant.amount);
        } else {
            profile->AddItemCount(grant.item, grant.amount);
        }
        stores->Set(StoreKeys::dailyRewardNum, taken + 1);
        stores->Set(StoreKeys::dailyRewardTime, today);
    }
    Log::Info("daily reward {} of the cycle: reward index {}", day, grant.rewardIndex);
    // A play under the popup waits for it.
    GameMaster* game = GameMaster::getInstance();
    pausedPlay = game != nullptr && profile->IsGaming() && game->flags.isPlayable;
    if (pausedPlay) {
        game->SetGameTimePass(false);
    }
    sequences.Start("PlayShowDailyRewardResult", PlayShowDailyRewardResult(grant.rewardIndex));
    return grant.rewardIndex;
}

Sequence MenuRewards::PlayShowDailyRewardResult(int32_t rewardIndex) {
    co_await WaitRealtime(2.0f);
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlayRankPopupOpenSE();
    SetShown(objDailyRewardPopup, false);
    ShowPopup(objDailyRewardResultPopup);
    static constexpr const char* labels[] = {"400", "500", "x1", "600", "700", "x1", "2000", "x3", "x3"};
    if (rewardIndex < 0 || rewardIndex > 8) {
        co_return;
    }
    if (textDailyReward != nullptr)
        textDailyReward->text()->text = labels[rewardIndex];
    if (imageDailyReward != nullptr) {
        const bool hammer = rewardIndex == 2 || rewardIndex == 7;
        const bool rainbow = rewardIndex == 5 || rewardIndex == 8;
        imageDailyReward->image()->sprite = hammer    ? ItemIcon(ItemType::Hammer)
                                            : rainbow ? ItemIcon(ItemType::Rainbow)
                                                      : CoinIcon();
        imageDailyReward->SetNativeSize();
    }
}

bool MenuRewards::IsActivedRewardPopup() const {
    return IsShown(objDailyRewardPopup) || IsShown(objDailyRewardResultPopup);
}

void MenuRewards::ClosePopups() {
    for (Node* node : {objBackgroundBlack, objDailyRewardPopup, objDailyRewardResultPopup, objEventPopup}) {
        SetShown(node, false);
    }
    sequences.Stop("PlayShowDailyRewardResult");
}

void MenuRewards::OnClickedCloseRewardButton() {
    MenuManager* menu = MenuManager::getInstance();
    if (menu != nullptr) {
        menu->OnClickClosePopupButton();
    } else {
        ClosePopups();
    }
    GameMaster* game = GameMaster::getInstance();
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    if (game == nullptr || profile == nullptr) {
        return;
    }
    if (pausedPlay) {
        pausedPlay = false;
        game->SetGameTimePass(true);
    }
    // A first start: the map's ready step is still the very first one.
    bool firstStart = false;
    if (menu != nullptr) {
        firstStart = menu->lastStage == 1 && menu->lastStep == 1;
    } else if (const LocalSettings* stores = LocalSettings::Current()) {
        firstStart = stores->GetStageStar(DBManager::GetStageKey(1, 1)) <= 0;
    }
    if (!firstStart) {
        return;
    }
    profile->InitStageInfo(1, 1);
    if (menu != nullptr) {
        menu->StageStart();
    } else {
        game->StartNextStage();
    }
}

// [SECTION] Review

bool MenuRewards::IsReviewStep(int32_t stageNum, int32_t stepNum) {
    if (stageNum == 99 || stageNum == 98 || stepNum != 1 || stageNum <= 0) {
        return false;
    }
    return stageNum < 10 ? stageNum % 3 == 0 : stageNum % 6 == 0;
}

void MenuRewards::ShowReviewPopup() {
    sequences.Start("PlayReviewPopup", PlayReviewPopup());
}

Sequence MenuRewards::PlayReviewPopup() {
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    LocalSettings* stores = LocalSettings::Current();
    const AdManager* ads = AdManager::getInstance();
    if (profile == nullptr || stores == nullptr) {
        co_return;
    }
    const int32_t stage = profile->StageNum();
    const int32_t adCount = ads != nullptr ? ads->GetAdCount() : 1;
    if (adCount == 0 || !IsReviewStep(stage, profile->StepNum()) ||
        stores->Get(StoreKeys::reviewCheckTotal) == 1 || stores->GetReviewCheck(stage) == 1) {
        co_return;
    }
    co_await WaitRealtime(0.5f);
    stores->SetReviewCheck(stage, 1);
    ShowPopup(objEventPopup);
}

void MenuRewards::OnClickedReviewOKButton() {
    shell.OpenLink(settings.storeLink);
    if (LocalSettings* stores = LocalSettings::Current()) {
        stores->Set(StoreKeys::reviewCheckTotal, 1);
    }
    // The player answered: the prompt goes, as its close button would take it.
    SetShown(objEventPopup, false);
}

void MenuRewards::OnClickedCloseReviewPopup() {
    SetShown(objEventPopup, false);
}

bool MenuRewards::IsActivedEventPopup() const {
    return IsShown(objEventPopup);
}

// [SECTION] Ads of the menu

void MenuRewards::LoadEndGameAd() {
    sequences.Start("PlayLoadEndGameAd", PlayLoadEndGameAd());
}

Sequence MenuRewards::PlayLoadEndGameAd() {
    co_await WaitSeconds(0.5f);
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    AdManager* ads = AdManager::getInstance();
    if (profile != nullptr && ads != nullptr && profile->StageNum() > 1) {
        ads->ShowInterstitialRankAD();
    }
}

// [SECTION] Links

std::string MenuRewards::ShareText(LanguageType language) const {
    const std::string line =
        language == LanguageType::Korean
            ? "한 붓 그리기 게임에서 볼 수 없었던 다양한 미션과 짜릿한 손맛을 경험하세요."
            : "This is a one touch drawing Puzzle game about rescuing Nibbos stranded on planets.";
    return line + "\n " + settings.storeLink;
}

void MenuRewards::OnClickedSharedButton() {
    sequences.Start("ShareAndroidText", ShareAndroidText());
}

Sequence MenuRewards::ShareAndroidText() {
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    const std::string text = ShareText(profile != nullptr ? profile->LangType() : LanguageType::English);
    co_await EndOfFrame();
    shell.Share(text);
}

void MenuRewards::OnClickedSendMail() {
    shell.SendMail(settings.supportMail, "Subject", "");
    if (MenuManager* menu = MenuManager::getInstance()) {
        menu->OnClickClosePopupButton();
    } else {
        ClosePopups();
    }
}

void MenuRewards::OnClickedUpdateGameButton() {
    shell.OpenLink(settings.storeLink);
}

} // namespace nibbora

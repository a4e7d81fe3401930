/*
 * Builds the menu's reward, review, gift box and toast nodes once, hidden, and then drives most of
 * them by switching nodes on and off. Timed steps run as named coroutines in `sequences`. A daily
 * reward is paid and saved as soon as it opens, and a coroutine then reveals the prize the player
 * already owns; closing that result resumes a paused play or starts the first step. The node
 * pointers are filled by BuildPopups, and many of the paths that use them check for null.
 */
#include "presentation/MenuRewards.h"

#include "board/GameMaster.h"
#include "definitions/DBManager.h"
#include "platform/DesktopShell.h"
#include "platform/GameClock.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/NodeParts.h"
#include "presentation/AudioManager.h"
#include "presentation/ResourceManager.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "services/AdManager.h"

#include <fmt/format.h>

#include <optional>

namespace nibbora {

// Index: [SECTION] Scene object, Popups, Daily reward, Review, Links

MenuRewards* MenuRewards::instance = nullptr;

namespace {
// Accepts null so that callers can run before BuildPopups has filled the node pointers.
void SetShown(Node* node, bool shown) {
    if (node != nullptr)
        node->SetActive(shown);
}
// Asks for activity in the whole hierarchy, so a popup that is switched on under a hidden parent
// counts as not shown.
bool IsShown(const Node* node) {
    return node != nullptr && node->ActiveInHierarchy();
}

Node& AddPicture(Node& parent, const char* name, const std::string& sprite, Point2 size, Point3 at) {
    Node& node = parent.AddChild(name);
    node.SetLocalPosition(at);
    node.AddRect().size = size;
    node.AddImage().sprite = sprite;
    return node;
}

Node& AddLabel(Node& parent, const char* name, const std::string& text, float fontSize, Point3 at) {
    Node& node = parent.AddChild(name);
    node.SetLocalPosition(at);
    TextLabel& label = node.AddText();
    label.text = text;
    label.fontSize = fontSize;
    label.color = {1.0f, 0.95f, 0.75f, 1.0f};
    return node;
}

// A label whose words are a caption (English shown until the language is applied), kept inside
// a frame of `frame` units.
Node& AddCaption(Node& parent, const char* name, const char* key, const std::string& english, float fontSize,
                 Point3 at, Point2 frame) {
    // The English text is set first and the key is stored beside it, so the label is readable even
    // before a language is applied. The rect gives the frame its size; AddLabel itself adds none.
    Node& node = AddLabel(parent, name, english, fontSize, at);
    node.text()->caption = key;
    node.AddRect().size = frame;
    return node;
}

Node& AddButton(Node& parent, const char* name, const std::string& sprite, Point2 size, Point3 at,
                std::function<void()> onClick) {
    Node& node = AddPicture(parent, name, sprite, size, at);
    node.AddButton().onClick = std::move(onClick);
    return node;
}

// Yields an empty sprite name when there is no resource manager or the item lies past the icon
// list. The cast to size_t turns a negative value into a huge index, so the one comparison rejects
// both ends.
std::string ItemIcon(ItemType item) {
    const ResourceManager* resources = ResourceManager::getInstance();
    const auto index = static_cast<size_t>(item);
    return resources != nullptr && index < resources->itemIcons.size() ? resources->itemIcons[index] : std::string();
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
    // The first object to wake becomes the shared instance; a later one leaves it alone.
    if (instance == nullptr)
        instance = this;
    shell.SetToastHandler([this](const std::string& message) { ShowToast(message); });
}

void MenuRewards::OnDestroy() {
    // The shell may outlive the scene: it must not call into a manager that is gone.
    shell.SetToastHandler({});
    // Only the registered object clears the pointer, so destroying a second one leaves
    // getInstance() working.
    if (instance == this)
        instance = nullptr;
}

// A message that arrives before BuildPopups has made the label is dropped, not queued.
void MenuRewards::ShowToast(const std::string& message) {
    if (textToast == nullptr) {
        return;
    }
    textToast->text()->text = message;
    textToast->SetActive(true);
    sequences.Start("PlayHideToast", PlayHideToast());
}

Sequence MenuRewards::PlayHideToast() {
    co_await WaitRealtime(toastSeconds);
    SetShown(textToast, false);
}

// [SECTION] Popups

void MenuRewards::BuildPopups(Node& canvas) {
    Node& root = canvas.AddChild("objMenuRewardPopups");
    objBackgroundBlack = &AddPicture(root, "objBackgroundBlack", "ui_white", {2000, 2400}, {});
    objBackgroundBlack->image()->color = {0.03f, 0.01f, 0.1f, 0.7f};

    objDailyRewardPopup = &AddPicture(root, "objDailyRewardPopup", "ui_panel", {640, 520}, {});
    AddCaption(*objDailyRewardPopup, "textDailyRewardTitle", "RewardDailyTitle", "Daily reward", 44,
               {0, 190, 0}, {560, 64});
    for (size_t day = 0; day < objGetDailyRewardMarks.size(); ++day) {
        // Slots are 80 units apart, starting at -240. Day index 3 lands at -240 + 240 = 0, the
        // middle, and index 6 at 240, so a row of seven is centred on the panel.
        const float x = -240.0f + 80.0f * static_cast<float>(day);
        Node& slot = AddPicture(*objDailyRewardPopup, "imageDailyRewardDay", "ui_panel_small", {72, 72}, {x, 20, 0});
        AddLabel(slot, "textDailyRewardDay", fmt::format("{}", day + 1), 28, {0, 0, 0});
        // The mark is a child of its day slot, so its position is relative to the slot, and
        // OpenDailyReward can switch it without touching the day number.
        objGetDailyRewardMarks[day] = &AddPicture(slot, "objGetDailyRewardMark", CoinIcon(), {48, 48}, {0, -50, 0});
    }

    objDailyRewardResultPopup = &AddPicture(root, "objDailyRewardResultPopup", "ui_panel", {520, 520}, {});
    imageDailyReward = &AddPicture(*objDailyRewardResultPopup, "imageDailyReward", CoinIcon(), {120, 120}, {0, 60, 0});
    textDailyReward = &AddLabel(*objDailyRewardResultPopup, "textDailyReward", "", 48, {0, -60, 0});
    AddButton(*objDailyRewardResultPopup, "btnDailyRewardClose", "ui_btn_close", {104, 104}, {220, 220, 0},
              [this] { OnClickedCloseRewardButton(); });

    objEventPopup = &AddPicture(root, "objEventPopup", "ui_panel", {600, 440}, {});
    AddCaption(*objEventPopup, "textReviewQuestion", "RewardReviewQuestion",
               "Enjoying Nibbora? Rate it in the store!", 32, {0, 80, 0}, {520, 200})
        .text()
        ->maxWidth = 500;
    AddButton(*objEventPopup, "btnReviewOK", "ui_button_green", {240, 100}, {0, -100, 0},
              [this] { OnClickedReviewOKButton(); });
    AddButton(*objEventPopup, "btnReviewClose", "ui_btn_close", {104, 104}, {250, 170, 0},
              [this] { OnClickedCloseReviewPopup(); });

    // The profile's gift box popup lives here too until the menu layer has its own.
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance()) {
        // This block writes its nodes straight into the profile's own fields, and the button
        // callbacks go to the profile. With no profile at build time the gift box popup is not
        // created at all.
        const ResourceManager* resources = ResourceManager::getInstance();
        Node& popup = AddPicture(root, "objStarRewardPopup", "ui_panel", {640, 700}, {});
        AddCaption(popup, "textStarRewardTitle", "RewardStarTitle", "Star reward", 44, {0, 290, 0},
                   {500, 64});
        profile->imageStarRewardBox = &AddPicture(
            popup, "imageStarRewardBox", resources != nullptr ? resources->starRewardBoxCloseSprite : "", {220, 220},
            {0, 110, 0});
        for (size_t i = 0; i < profile->imageStarRewardCards.size(); ++i) {
            // The first card goes 110 units left of centre and the other to the right. Cards start
            // hidden, apart from the popup's own state, so showing the popup does not reveal them.
            Node& card = AddPicture(popup, "imageStarRewardCard", "ui_panel_small", {170, 170},
                                    {i == 0 ? -110.0f : 110.0f, -110, 0});
            profile->imageStarRewardCards[i] = &card;
            profile->imageStarRewardCardIcons[i] = &AddPicture(card, "imageStarRewardCardIcon", "", {96, 96}, {});
            card.SetActive(false);
        }
        profile->objStarRewardOKButton = &AddButton(popup, "objStarRewardOKButton", "ui_button_green", {240, 100},
                                                    {0, -270, 0}, [profile] { profile->OnClickedOpenStarReward(); });
        profile->objStarRewardCloseButton =
            &AddButton(popup, "objStarRewardCloseButton", "ui_btn_close", {104, 104}, {270, 300, 0},
                       [profile] { profile->OnClickedCloseStarReward(); });
        profile->objStarRewardPopup = &popup;
        // Hidden here because the loop at the end covers only this class's own nodes.
        popup.SetActive(false);
    }
    textToast = &AddLabel(root, "textToast", "", 30, {0, -520, 0});
    textToast->text()->color = {1, 1, 1, 1};
    for (Node* node : {objBackgroundBlack, objDailyRewardPopup, objDailyRewardResultPopup, objEventPopup, textToast}) {
        node->SetActive(false);
    }
}

// [SECTION] Daily reward

int32_t MenuRewards::DailyCycleDay(int32_t rewardsTaken) {
    return rewardsTaken < 0 ? 0 : rewardsTaken % 7;
}

// Returns the reward index, the item and the amount. ItemType::End stands for gold. The first six
// days ignore `draw`; the last picks index 7 for a draw of 1, index 8 for 2, and otherwise 6. The
// index selects the text in PlayShowDailyRewardResult, so a changed amount must be changed there
// too.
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

// Returns the reward index, or -1 when nothing is granted. With 9 rewards taken and an older
// stored date, the day index is 2: marks 0 to 2 show, one hammer is added, the total becomes 10
// and the result is 2.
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
    SetShown(objDailyRewardPopup, true);
    const int32_t day = DailyCycleDay(taken);
    // Today's mark is included, because the reward is granted further down in this same call.
    for (int32_t i = 0; i < static_cast<int32_t>(objGetDailyRewardMarks.size()); ++i) {
        SetShown(objGetDailyRewardMarks[static_cast<size_t>(i)], i <= day);
    }
    // The random draw is made only for the seventh day, the one day whose prize depends on it.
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
    // Remembers whether this popup did the pausing, so that closing it resumes only a play that
    // was stopped here.
    pausedPlay = game != nullptr && profile->IsGaming() && game->flags.isPlayable;
    if (pausedPlay) {
        game->SetGameTimePass(false);
    }
    sequences.Start("PlayShowDailyRewardResult", PlayShowDailyRewardResult(grant.rewardIndex));
    return grant.rewardIndex;
}

// Display only: the prize was already granted by OpenDailyReward, so stopping this coroutine
// during its wait costs the player nothing.
Sequence MenuRewards::PlayShowDailyRewardResult(int32_t rewardIndex) {
    co_await WaitRealtime(2.0f);
    if (AudioManager* audio = AudioManager::getInstance())
        audio->PlayRankPopupOpenSE();
    SetShown(objDailyRewardPopup, false);
    SetShown(objDailyRewardResultPopup, true);
    // Indexed by DailyGrant::rewardIndex, not by day: entries 6 to 8 are the three possible prizes
    // of the seventh day.
    static constexpr const char* labels[] = {"400", "500", "x1", "600", "700", "x1", "2000", "x3", "x3"};
    if (rewardIndex < 0 || rewardIndex > 8) {
        co_return;
    }
    if (textDailyReward != nullptr)
        textDailyReward->text()->text = labels[rewardIndex];
    if (imageDailyReward != nullptr) {
        const bool hammer = rewardIndex == 2 || rewardIndex == 7;
        const bool rainbow = rewardIndex == 5 || rewardIndex == 8;
        imageDailyReward->image()->sprite =
            hammer ? ItemIcon(ItemType::Hammer) : rainbow ? ItemIcon(ItemType::Rainbow) : CoinIcon();
        // Must follow the sprite change, since the size is taken from the new picture and replaces
        // the 120 by 120 set at build time.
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
    // Without this, a reveal still in its two-second wait would open the result popup after
    // everything was closed.
    sequences.Stop("PlayShowDailyRewardResult");
}

void MenuRewards::OnClickedCloseRewardButton() {
    // Comes before the null checks, so the popup closes even when there is no game or profile to
    // act on.
    ClosePopups();
    GameMaster* game = GameMaster::getInstance();
    PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    const LocalSettings* stores = LocalSettings::Current();
    if (game == nullptr || profile == nullptr) {
        return;
    }
    // No stars on stage 1, step 1 means it has not been cleared yet. Missing stores count as not a
    // first start, so no step is launched on a guess.
    const bool firstStart = stores != nullptr && stores->GetStageStar(DBManager::GetStageKey(1, 1)) <= 0;
    if (pausedPlay) {
        pausedPlay = false;
        game->SetGameTimePass(true);
    }
    if (firstStart) {
        // A first start goes straight into the first step, fresh.
        profile->InitStageInfo(1, 1);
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
    // Read before the wait, so the mark below goes to the stage that passed the checks even if the
    // profile moves on in that half second.
    const int32_t stage = profile->StageNum();
    // A missing ad manager counts as 1, which lets the prompt through; only a reported count of 0
    // blocks it.
    const int32_t adCount = ads != nullptr ? ads->GetAdCount() : 1;
    if (adCount == 0 || !IsReviewStep(stage, profile->StepNum()) || stores->Get(StoreKeys::reviewCheckTotal) == 1 ||
        stores->GetReviewCheck(stage) == 1) {
        co_return;
    }
    co_await WaitRealtime(0.5f);
    // Marks the stage as asked when the prompt appears, whatever the answer. Closing it at stage 3
    // still allows a prompt at stage 6, while the OK button ends them for all stages through
    // reviewCheckTotal.
    stores->SetReviewCheck(stage, 1);
    SetShown(objEventPopup, true);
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
    // The text is built before the coroutine suspends, with English used when there is no profile
    // to ask for a language.
    const std::string text = ShareText(profile != nullptr ? profile->LangType() : LanguageType::English);
    co_await EndOfFrame();
    shell.Share(text);
}

void MenuRewards::OnClickedSendMail() {
    shell.SendMail(settings.supportMail, "Subject", "");
    ClosePopups();
}

void MenuRewards::OnClickedUpdateGameButton() {
    shell.OpenLink(settings.storeLink);
}

} // namespace nibbora

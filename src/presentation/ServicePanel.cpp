#include "presentation/ServicePanel.h"

#include "definitions/TextMaster.h"
#include "platform/ContentPaths.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/SceneLoader.h"
#include "presentation/CanvasPointer.h"
#include "presentation/MenuManager.h"
#include "profile/GameProgress.h"
#include "profile/LocalProgress.h"
#include "profile/LocalSettings.h"
#include "profile/PlayerInfoManager.h"
#include "profile/StoreKeys.h"

#include <fmt/format.h>

namespace nibbora {

ServicePanel* ServicePanel::instance = nullptr;

namespace {
LanguageType Language() {
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    return profile ? profile->LangType() : LanguageType::English;
}

std::string LoginText(bool signedIn) {
    if (const TextMaster* texts = TextMaster::getInstance())
        return texts->GetLoginLabel(Language(), signedIn);
    switch (Language()) {
    case LanguageType::Japanese:
        return signedIn ? "ログアウト" : "ログイン";
    case LanguageType::Korean:
        return signedIn ? "로그아웃" : "로그인";
    default:
        return signedIn ? "Logout" : "Login";
    }
}

std::string Localized(TextCode code, const char* fallback) {
    const TextMaster* texts = TextMaster::getInstance();
    if (texts == nullptr)
        return fallback;
    const std::string& text = texts->GetText(code, Language());
    return text.empty() ? std::string(fallback) : text;
}

// A caption in the player's language; the English words when the scene has no text manager.
std::string Caption(const char* key, const char* english) {
    const TextMaster* texts = TextMaster::getInstance();
    const std::string* text = texts != nullptr ? texts->GetCaption(key, Language()) : nullptr;
    return text != nullptr ? *text : std::string(english);
}

// The highest map stage the record holds stars for: what the map unlocks from it.
int32_t LastClearedStage(const GameProgress& progress) {
    int32_t last = 0;
    for (const int32_t key : LocalProgress::MapStageKeys())
        if (progress.Records().Find(key).value_or(0) > 0)
            last = std::max(last, key / 100);
    return last;
}
} // namespace

ServicePanel* ServicePanel::getInstance() {
    return instance;
}

ServicePanel::~ServicePanel() {
    if (instance == this)
        instance = nullptr;
}

void ServicePanel::Awake() {
    if (instance == nullptr)
        instance = this;
    loginButtonText = LoginText(false);
}

void ServicePanel::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void ServicePanel::Start() {
    if (GameServiceManager* service = Service()) {
        service->onSaveButton = [this] { OnClickSaveGameButton(); };
        service->onLoadButton = [this] { OnClickLoadGameButton(); };
        service->onShowLeaderBoard = [this](std::optional<GameServiceManager::Board> board) {
            overlay = Overlay::Leaderboards;
            overlayBoard = board;
            overlayRows.clear();
            if (!board)
                return;
            GameServiceManager* manager = Service();
            manager->Service()->LoadScores(manager->leaderboardIds[static_cast<size_t>(*board)],
                                           [this](ServiceStatus status, std::vector<LeaderboardRow> rows) {
                                               if (status == ServiceStatus::Success)
                                                   overlayRows = std::move(rows);
                                           });
        };
        service->onShowAchievements = [this] {
            overlay = Overlay::Achievements;
            overlayAchievements.clear();
            Service()->Service()->LoadAchievements(
                [this](ServiceStatus status, std::vector<AchievementState> states) {
                    if (status == ServiceStatus::Success)
                        overlayAchievements = std::move(states);
                });
        };
        service->onAchievementUnlocked = [this](int32_t) { ShowToast(Caption("ServiceToastAchievement", "Achievement unlocked")); };
    }
    // The menu's first start; a second call finds the sign-in outstanding or done.
    LoginEventConnect();
}

void ServicePanel::Update() {
    RefreshWidgets();
    if (toastRemaining > 0.0f) {
        const Engine* engine = Engine::Current();
        toastRemaining -= engine ? engine->time.unscaledDeltaTime : 0.0f;
        if (toastRemaining <= 0.0f) {
            toastRemaining = 0.0f;
            toastText.clear();
        }
    }
}

Node* ServicePanel::CreateWidgets(Node& parent, std::vector<std::string>& problems) {
    Scene scene = SceneLoader::LoadFile(ContentPaths::Content(std::string("scenes/") + sceneFile));
    problems.insert(problems.end(), scene.errors.begin(), scene.errors.end());
    if (scene.root == nullptr) {
        problems.push_back(fmt::format("{}: the service layer cannot be read", sceneFile));
        Log::Error("{}", problems.back());
        return nullptr;
    }
    widgetRoot = &parent.AddChild(std::move(scene.root));
    widgetRoot->AddBehaviour<CanvasPointer>();
    const auto wire = [this, &problems](const char* name, std::function<void()> click) {
        Node* found = widgetRoot->FindDeep(name);
        if (found == nullptr || found->button() == nullptr) {
            problems.push_back(fmt::format("{}: no button {}", sceneFile, name));
            return;
        }
        found->button()->onClick = std::move(click);
    };
    wire("btnServiceLogin", [this] { OnClickedLoginButton(); });
    wire("btnServiceSave", [this] { OnClickSaveGameButton(); });
    wire("btnServiceLoad", [this] { ShowLoadQuestionPopup(); });
    wire("btnServiceBoards", [this] { OnClickShowLeaderBoardButton(); });
    wire("btnServiceAchievements", [this] { OnClickShowAchievementsButton(); });
    wire("btnServiceOverlayClose", [this] { CloseOverlay(); });
    wire("btnServiceButtonsClose", [this] { SetButtonsShown(false); });
    wire("btnServiceLoadOK", [this] { OnClickLoadGameButton(); });
    wire("btnServiceLoadCancel", [this] { OnClickedCloseSavePopup(); });
    for (int32_t i = 0; i < GameServiceManager::boardCount; ++i)
        wire(fmt::format("btnServiceTab{}", i).c_str(),
             [this, i] { OnClickShowBoardButton(static_cast<GameServiceManager::Board>(i)); });
    RefreshWidgets();
    return widgetRoot;
}

void ServicePanel::SetButtonsShown(bool shown) {
    areButtonsShown = shown;
    RefreshWidgets();
}

void ServicePanel::RefreshWidgets() {
    if (widgetRoot == nullptr)
        return;
    const auto find = [this](const std::string& name) { return widgetRoot->FindDeep(name); };
    const auto show = [&](const char* name, bool shown) {
        if (Node* found = find(name); found && found->ActiveSelf() != shown)
            found->SetActive(shown);
    };
    const auto say = [&](const std::string& name, const std::string& text) {
        if (Node* found = find(name); found && found->text())
            found->text()->text = text;
    };
    show("objServiceButtons", areButtonsShown && overlay == Overlay::None);
    show("objServiceWait", isWaitFrameShown);
    show("objServiceQuestion", isLoadQuestionShown);
    show("objServiceToast", !toastText.empty());
    show("objServiceOverlay", overlay != Overlay::None);
    say("textServiceToast", toastText);
    // Said again in the language of the moment: the player may have changed it since the sign-in.
    loginButtonText = LoginText(loginButtonSprite == logoutSprite);
    say("textServiceLogin", loginButtonText);
    if (isLoadQuestionShown)
        say("textServiceQuestion", Localized(TextCode::LoadData, "Do you want to load the saved data?"));
    if (overlay == Overlay::None)
        return;
    GameServiceManager* service = Service();
    static const char* boardKeys[] = {"ServiceBoardStage", "ServiceBoardTime", "ServiceBoardTurn",
                                      "ServiceBoardLevel", "ServiceBoardOver", "ServiceBoardCombo"};
    static const char* boardNames[] = {"Highest stage", "Time mode", "Turn mode",
                                       "Survive level", "Over mode", "Combo mode"};
    std::vector<std::string> lines;
    if (overlay == Overlay::Achievements) {
        say("textServiceOverlayTitle", Caption("ServiceAchievements", "Achievements"));
        for (int32_t n = 1; n <= GameServiceManager::achievementCount && service; ++n) {
            const std::string& id = service->achievementIds[static_cast<size_t>(n - 1)];
            bool unlocked = false;
            for (const AchievementState& state : overlayAchievements)
                unlocked = unlocked || (state.id == id && state.unlocked);
            if (unlocked || lines.size() < 9)
                lines.push_back(fmt::format("{} {}", unlocked ? "[*]" : "[ ]", id));
        }
    } else if (!overlayBoard) {
        say("textServiceOverlayTitle", Caption("ServiceBoards", "Leaderboards"));
        lines.push_back(Caption("ServiceChooseBoard", "Choose a board above"));
    } else {
        const auto board = static_cast<size_t>(*overlayBoard);
        say("textServiceOverlayTitle", Caption(boardKeys[board], boardNames[board]));
        for (const LeaderboardRow& row : overlayRows)
            lines.push_back(
                fmt::format("{}{}. {}  {}", row.isPlayer ? "> " : "", row.rank, row.player, row.score));
        if (overlayRows.empty())
            lines.push_back(Caption("ServiceNoScores", "No scores yet"));
    }
    for (size_t i = 0; i < 10; ++i)
        say(fmt::format("textServiceRow{}", i), i < lines.size() ? lines[i] : std::string());
}

void ServicePanel::ShowToast(std::string text) {
    toastText = std::move(text);
    toastRemaining = toastSeconds;
}

void ServicePanel::ShowError() {
    ++errorPopupCount;
    ShowToast(Localized(TextCode::NetworkError, "Network error"));
    // On the map the menu closes what is open (this panel too) and shows the error over its dimming.
    if (MenuManager* menu = MenuManager::getInstance())
        menu->ShowErrorPopup();
    else if (PlayerInfoManager* profile = PlayerInfoManager::getInstance())
        profile->ShowErrorPopup();
}

// [SECTION] Sign-in

void ServicePanel::LoginEventConnect() {
    GameServiceManager* service = Service();
    LocalSettings* settings = LocalSettings::Current();
    if (!service || !settings)
        return;
    service->LoginEventConnect([this](bool success) { LoginSuccess(success); });
    const int32_t log = settings->Get(StoreKeys::loginLog);
    if (log == 1)
        service->LoginGameService(GameServiceManager::callNothing);
    else if (log == 0)
        settings->Set(StoreKeys::loginLog, -1);
}

void ServicePanel::LoginSuccess(bool success) {
    if (!success) {
        Log::Info("Games service: sign-in failed; the menu keeps its look");
        return;
    }
    sequences.Start("PlayLoginSuccess", PlayLoginSuccess());
}

Sequence ServicePanel::PlayLoginSuccess() {
    if (LocalSettings* settings = LocalSettings::Current())
        settings->Set(StoreKeys::loginLog, 1);
    loginButtonSprite = logoutSprite;
    loginButtonText = LoginText(true);
    if (GameServiceManager* service = Service())
        ShowToast(TextCaptions::Format(Caption("ServiceToastSignedIn", "Signed in as {0}"), {service->PlayerName()}));
    co_await WaitSeconds(1.0f);
    LoadGameSavedTime();
}

void ServicePanel::RefreshLoginButton() {
    const bool signedIn = Service() && Service()->Authenticated();
    loginButtonSprite = signedIn ? logoutSprite : loginSprite;
    loginButtonText = LoginText(signedIn);
}

void ServicePanel::OnClickedLoginButton() {
    GameServiceManager* service = Service();
    if (!service || service->isAuthenticating)
        return;
    if (service->Authenticated()) {
        // Signing out for real: the button then says "Login" and signs in again when pressed.
        service->SignOut();
        if (LocalSettings* settings = LocalSettings::Current())
            settings->Set(StoreKeys::loginLog, 0);
        RefreshLoginButton();
        return;
    }
    service->LoginEventConnect([this](bool success) { LoginSuccess(success); });
    service->LoginGameService(GameServiceManager::callNothing);
}

// [SECTION] Boards and achievements

void ServicePanel::OnClickShowLeaderBoardButton() {
    if (GameServiceManager* service = Service())
        service->ShowLeaderBoard();
}

void ServicePanel::OnClickShowBoardButton(GameServiceManager::Board board) {
    GameServiceManager* service = Service();
    if (!service)
        return;
    switch (board) {
    case GameServiceManager::Board::Stage:
        return service->ShowLeaderBoardRankStage();
    case GameServiceManager::Board::Time:
        return service->ShowLeaderBoardRankTime();
    case GameServiceManager::Board::Turn:
        return service->ShowLeaderBoardRankTurn();
    case GameServiceManager::Board::Level:
        return service->ShowLeaderBoardRankLevel();
    case GameServiceManager::Board::Link:
        return service->ShowLeaderBoardRankLink();
    case GameServiceManager::Board::Combo:
        return service->ShowLeaderBoardRankCombo();
    default:
        return service->ShowLeaderBoard();
    }
}

void ServicePanel::OnClickShowAchievementsButton() {
    if (GameServiceManager* service = Service())
        service->ShowAchievements();
}

void ServicePanel::CloseOverlay() {
    overlay = Overlay::None;
    overlayBoard.reset();
}

// [SECTION] Cloud save

void ServicePanel::OnTransperWait() {
    isWaitFrameShown = true;
}

void ServicePanel::OnClickSaveGameButton() {
    GameServiceManager* service = Service();
    GameProgress* progress = GameProgress::getInstance();
    if (!service || !progress)
        return;
    service->BackgroundSaveState(
        progress->ToBytes(),
        [this](const std::string& day, const std::string& time, bool success) {
            OnSavedData(day, time, success);
        },
        [this] { OnTransperWait(); });
}

void ServicePanel::StoreSaveTime(const std::string& day, const std::string& time) {
    if (!time.empty())
        isSaveTimeLabelShown = true;
    saveDayLabel = day;
    saveTimeLabel = time;
    if (LocalSettings* settings = LocalSettings::Current()) {
        LocalSettings::SaveBatch batch(*settings);
        settings->Set(StoreKeys::lastSaveDay, day);
        settings->Set(StoreKeys::lastSaveTime, time);
    }
}

void ServicePanel::OnSavedData(const std::string& day, const std::string& time, bool success) {
    isWaitFrameShown = false;
    if (!success) {
        ShowError();
        return;
    }
    StoreSaveTime(day, time);
    ShowSaveFinishPopup();
}

void ServicePanel::ShowSaveFinishPopup() {
    isSaveFinishShown = true;
    ShowToast(fmt::format("{} {} {}", Localized(TextCode::SaveSuccess, "Successfully saved"), saveDayLabel,
                          saveTimeLabel));
}

void ServicePanel::ShowLoadQuestionPopup() {
    isLoadQuestionShown = true;
}

void ServicePanel::OnClickedCloseSavePopup() {
    isLoadQuestionShown = false;
    isSaveFinishShown = false;
    isLoadFinishShown = false;
}

void ServicePanel::OnClickLoadGameButton() {
    GameServiceManager* service = Service();
    if (!service)
        return;
    service->BackgroundLoadState([this](const std::optional<std::vector<uint8_t>>& bytes,
                                        bool success) { OnLoadedData(bytes, success); },
                                 [this] { OnTransperWait(); });
    OnClickedCloseSavePopup();
}

void ServicePanel::OnLoadedData(const std::optional<std::vector<uint8_t>>& bytes, bool success) {
    isWaitFrameShown = false;
    GameProgress* progress = GameProgress::getInstance();
    LocalSettings* settings = LocalSettings::Current();
    // No bytes, or a copy the record refuses, is a failed load: nothing of the player's changes.
    if (!success || !bytes || bytes->empty() || !progress || !settings) {
        ShowError();
        return;
    }
    {
        // The copy's gold, items, counters, stars and bests land in one batch, or not at all.
        LocalSettings::SaveBatch batch(*settings);
        if (!progress->MergeWith(*bytes)) {
            ShowError();
            return;
        }
        if (initStageSlots)
            initStageSlots();
        PlayerInfoManager* profile = PlayerInfoManager::getInstance();
        LocalProgress::CommitLocalData(*progress, *settings, profile, LocalProgress::SlotStageKeys(),
                                       LastClearedStage(*progress));
    }
    ShowLoadFinishPopup();
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance())
        profile->Init();
}

void ServicePanel::ShowLoadFinishPopup() {
    isLoadFinishShown = true;
    ShowToast(Localized(TextCode::LoadSuccess, "Successfully obtained"));
}

void ServicePanel::LoadGameSavedTime() {
    if (GameServiceManager* service = Service())
        service->LoadLastSavedTime([this](const std::string& day, const std::string& time, bool success) {
            OnLoadedInfoData(day, time, success);
        });
}

void ServicePanel::OnLoadedInfoData(const std::string& day, const std::string& time, bool success) {
    if (!success)
        return;
    StoreSaveTime(day, time);
}

} // namespace nibbora

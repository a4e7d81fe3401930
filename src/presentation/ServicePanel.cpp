/*
 * Runs the games-service panel of the menu: sign-in, leaderboards, achievements and the cloud
 * save. Button clicks either set a flag or send a request to the service, whose answers come back
 * through callbacks installed in Start or passed with the request. Those callbacks change only the
 * panel's state, and Update copies that state to the widgets each frame through RefreshWidgets.
 * Results also reach the outside: the last save time goes to the menu and the local settings, and
 * a loaded copy is merged into the progress record and committed to the settings. CreateWidgets
 * has to succeed before anything is drawn; until then RefreshWidgets does nothing.
 */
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
// Read from the profile at each call, so a language change shows at the next refresh. English
// stands in while there is no profile.
LanguageType Language() {
    const PlayerInfoManager* profile = PlayerInfoManager::getInstance();
    return profile ? profile->LangType() : LanguageType::English;
}

std::string LoginText(bool signedIn) {
    // The text table decides whenever it exists; the built-in words below serve only without it,
    // and there any language but Japanese and Korean gets English.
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

// The fallback covers both a missing text table and an empty entry in it. Caption differs: it
// keeps a caption that is present but empty.
std::string Localized(TextCode code, const char* fallback) {
    const TextMaster* texts = TextMaster::getInstance();
    if (texts == nullptr)
        return fallback;
    const std::string& text = texts->GetText(code, Language());
    return text.empty() ? std::string(fallback) : text;
}

// A board's caption key, and the English text shown when the text table has no such caption.
struct BoardLook {
    const char* caption;
    const char* english;
};
// Indexed by the numeric value of GameServiceManager::Board, as are the btnServiceTab widgets and
// overlaySummaries. Reordering this table without the enumeration would put the wrong names on the
// boards.
constexpr std::array<BoardLook, GameServiceManager::boardCount> boardLooks{
    {{"ServiceBoardStage", "Highest stage"},
     {"ServiceBoardTime", "Time mode"},
     {"ServiceBoardTurn", "Turn mode"},
     {"ServiceBoardLevel", "Survive level"},
     {"ServiceBoardOver", "Over mode"},
     {"ServiceBoardCombo", "Combo mode"}}};
// Number of line widgets, objServiceRow0 to objServiceRow9. The summary puts one line per board
// into the same widgets, so this must not fall below the number of boards.
constexpr size_t boardRowCount = 10;

// The number is padded to two digits: 3 gives "ServiceAchievement03", 12 gives
// "ServiceAchievement12".
std::string AchievementCaption(int32_t number) {
    return fmt::format("ServiceAchievement{:02d}", number);
}

// The highest map stage the record holds stars for: what the map unlocks from it.
int32_t LastClearedStage(const GameProgress& progress) {
    // A stage key divided by 100 is the stage number, so key 1200 with stars on record gives 12. A
    // key without a record counts as zero stars, and the result is 0 when no stage has any.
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

// Returns the caption in the current language, or the fallback when there is no text table or it
// gives no caption for the key.
std::string ServicePanel::Caption(const std::string& key, const std::string& fallback) {
    const TextMaster* texts = TextMaster::getInstance();
    const std::string* text = texts != nullptr ? texts->GetCaption(key, Language()) : nullptr;
    return text != nullptr ? *text : fallback;
}

// Clears the shared pointer only if it points here, so that a second panel going away does not
// unregister the first. OnDestroy does the same, and whichever runs second finds nothing to do.
ServicePanel::~ServicePanel() {
    if (instance == this)
        instance = nullptr;
}

// The first panel to wake becomes the shared one; a later one leaves it in place.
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
        // Without a board the overlay shows the summary, the player's own place on each board;
        // with one it shows that board's rows.
        service->onShowLeaderBoard = [this](std::optional<GameServiceManager::Board> board) {
            overlay = Overlay::Leaderboards;
            overlayBoard = board;
            // Emptied before the request, so the previous board's rows are not shown under the new
            // title while the answer is on its way.
            overlayRows.clear();
            if (!board) {
                LoadOverlaySummaries();
                return;
            }
            GameServiceManager* manager = Service();
            manager->Service()->LoadScores(
                manager->leaderboardIds[static_cast<size_t>(*board)],
                [this, board](ServiceStatus status, std::vector<LeaderboardRow> rows) {
                    // A tab pressed meanwhile asked for another board.
                    if (status == ServiceStatus::Success && overlayBoard == board)
                        overlayRows = std::move(rows);
                });
        };
        // Clears the board choice as well, so a score answer still on its way no longer matches
        // and is dropped.
        service->onShowAchievements = [this] {
            overlay = Overlay::Achievements;
            overlayBoard.reset();
            overlayAchievements.clear();
            Service()->Service()->LoadAchievements(
                [this](ServiceStatus status, std::vector<AchievementState> states) {
                    // On failure the list stays empty, and RefreshOverlay then draws each
                    // achievement as locked.
                    if (status == ServiceStatus::Success)
                        overlayAchievements = std::move(states);
                });
        };
        service->onAchievementUnlocked = [this](int32_t number) { ShowAchievementToast(number); };
    }
    // Shows the save time remembered from an earlier run at once, without waiting for sign-in.
    // StoreSaveTime writes these two settings.
    if (const LocalSettings* settings = LocalSettings::Current()) {
        saveDayLabel = settings->Get(StoreKeys::lastSaveDay);
        saveTimeLabel = settings->Get(StoreKeys::lastSaveTime);
        isSaveTimeLabelShown = !saveTimeLabel.empty();
    }
    // The menu's first start; a second call finds the sign-in outstanding or done.
    LoginEventConnect();
}

// Redraws first and counts the toast down afterwards, so a toast that runs out here disappears
// from the screen at the next refresh.
void ServicePanel::Update() {
    RefreshWidgets();
    if (toastRemaining > 0.0f) {
        const Engine* engine = Engine::Current();
        // Unscaled time keeps the toast running down when game time is slowed or stopped. Without
        // an engine nothing is subtracted and the toast stays.
        toastRemaining -= engine ? engine->time.unscaledDeltaTime : 0.0f;
        if (toastRemaining <= 0.0f) {
            toastRemaining = 0.0f;
            toastText.clear();
            toastAchievement = 0;
        }
    }
}

// Loads the layer's scene, hangs it under the parent and connects its buttons. Returns null only
// when the scene has no root; a missing button is added to problems and the remaining ones are
// still connected.
Node* ServicePanel::CreateWidgets(Node& parent, std::vector<std::string>& problems) {
    Scene scene = SceneLoader::LoadFile(ContentPaths::Content(std::string("scenes/") + sceneFile));
    problems.insert(problems.end(), scene.errors.begin(), scene.errors.end());
    if (scene.root == nullptr) {
        problems.push_back(fmt::format("{}: the service layer cannot be read", sceneFile));
        Log::Error("{}", problems.back());
        return nullptr;
    }
    widgetRoot = &parent.AddChild(std::move(scene.root));
    // The cache holds pointers into the previous tree, and nulls for names it lacked, so it must
    // be emptied before the new tree is searched.
    widgets.clear();
    widgetRoot->AddBehaviour<CanvasPointer>();
    // Connects a click to the button of that name. A node that exists but carries no button is
    // reported just like a missing one.
    const auto wire = [this, &problems](const char* name, std::function<void()> click) {
        Node* found = widgetRoot->FindDeep(name);
        if (found == nullptr || found->button() == nullptr) {
            problems.push_back(fmt::format("{}: no button {}", sceneFile, name));
            return;
        }
        found->button()->onClick = std::move(click);
    };
    wire("btnServiceLogin", [this] { OnClickedLoginButton(); });
    wire("btnServiceCloud", [this] { ShowSavePopup(); });
    wire("btnServiceBoards", [this] { OnClickShowLeaderBoardButton(); });
    wire("btnServiceAchievements", [this] { OnClickShowAchievementsButton(); });
    wire("btnServiceButtonsClose", [this] { SetButtonsShown(false); });
    wire("btnServiceSave", [this] { OnClickSaveGameButton(); });
    // Only asks the question. The load itself starts from btnServiceLoadOK, because it changes the
    // local record.
    wire("btnServiceLoad", [this] { ShowLoadQuestionPopup(); });
    wire("btnServiceSaveClose", [this] { OnClickedCloseSavePopup(); });
    wire("btnServiceOverlayClose", [this] { CloseOverlay(); });
    wire("btnServiceLoadOK", [this] { OnClickLoadGameButton(); });
    wire("btnServiceLoadCancel", [this] { isLoadQuestionShown = false; });
    wire("btnServiceSaveFinishOK", [this] { isSaveFinishShown = false; });
    wire("btnServiceLoadFinishOK", [this] { isLoadFinishShown = false; });
    for (int32_t i = 0; i < GameServiceManager::boardCount; ++i) {
        const auto board = static_cast<GameServiceManager::Board>(i);
        wire(fmt::format("btnServiceTab{}", i).c_str(), [this, board] { OnClickShowBoardButton(board); });
        // The line widgets are shared by the summary and the single boards. A press opens a board
        // only in the summary, where line i stands for board i; in a board's own list the lines
        // are players and the press is ignored.
        wire(fmt::format("objServiceRow{}", i).c_str(), [this, board] {
            if (overlay == Overlay::Leaderboards && !overlayBoard)
                OnClickShowBoardButton(board);
        });
    }
    RefreshWidgets();
    return widgetRoot;
}

// Refreshes at once instead of leaving the change to the next Update.
void ServicePanel::SetButtonsShown(bool shown) {
    areButtonsShown = shown;
    RefreshWidgets();
}

// Derives the whole look from the state fields, so callbacks need only set a field. The helpers
// skip widgets the scene lacks and write only values that differ, which keeps the call from
// touching unchanged nodes each frame.
void ServicePanel::RefreshWidgets() {
    if (widgetRoot == nullptr)
        return;
    const auto find = [this](const std::string& name) { return Widget(name); };
    const auto show = [&](const std::string& name, bool shown) {
        if (Node* found = find(name); found && found->ActiveSelf() != shown)
            found->SetActive(shown);
    };
    const auto say = [&](const std::string& name, const std::string& text) {
        if (Node* found = find(name); found && found->text() && found->text()->text != text)
            found->text()->text = text;
    };
    const auto picture = [&](const std::string& name, const char* sprite) {
        if (Node* found = find(name); found && found->image() && found->image()->sprite != sprite)
            found->image()->sprite = sprite;
    };
    // One panel at a time: the save panel and the overlays open over the service buttons.
    show("objServiceButtons", areButtonsShown && !isSavePopupShown && overlay == Overlay::None);
    // An overlay hides the save panel without clearing its flag, so the panel is back once
    // CloseOverlay has run.
    show("objServiceSavePopup", isSavePopupShown && overlay == Overlay::None);
    show("objServiceWait", isWaitFrameShown);
    show("objServiceQuestion", isLoadQuestionShown);
    show("objServiceSaveFinish", isSaveFinishShown);
    show("objServiceLoadFinish", isLoadFinishShown);
    show("objServiceToast", !toastText.empty());
    show("objServiceOverlay", overlay != Overlay::None);
    say("textServiceToast", toastText);
    // A number above 0 marks the toast as an achievement's and brings up the icon.
    show("imageServiceToastIcon", toastAchievement > 0);
    // Said again in the language of the moment: the player may have changed it since the sign-in.
    loginButtonText = LoginText(loginButtonSprite == logoutSprite);
    say("textServiceLogin", loginButtonText);
    picture("btnServiceLoginIcon", loginButtonSprite == logoutSprite ? "option_logout" : "option_login");
    // Needs the flag and a non-empty time: an empty time stored later leaves the flag set, yet the
    // "not saved" text must show.
    const bool hasSaveTime = isSaveTimeLabelShown && !saveTimeLabel.empty();
    say("textServiceSaveDay", saveDayLabel);
    say("textServiceSaveTime", saveTimeLabel);
    show("textServiceSaveDay", hasSaveTime);
    show("textServiceSaveTime", hasSaveTime);
    show("textServiceNotSaved", !hasSaveTime);
    say("textServiceFinishDay", saveDayLabel);
    say("textServiceFinishTime", saveTimeLabel);
    if (overlay != Overlay::None)
        RefreshOverlay();
}

// Looks a widget up by name and remembers the result, null included, so a missing name costs one
// tree search and not one per frame. A node added under that name afterwards stays unseen until
// CreateWidgets empties the cache. Needs widgetRoot to be set.
Node* ServicePanel::Widget(const std::string& name) {
    const auto [at, added] = widgets.try_emplace(name, nullptr);
    if (added)
        at->second = widgetRoot->FindDeep(name);
    return at->second;
}

// Fills the overlay from the answers received so far. Achievements and boards share the title, the
// subtitle and the empty note, so both branches set all three.
void ServicePanel::RefreshOverlay() {
    GameServiceManager* service = Service();
    const auto find = [this](const std::string& name) { return Widget(name); };
    const auto show = [&](const std::string& name, bool shown) {
        if (Node* found = find(name); found && found->ActiveSelf() != shown)
            found->SetActive(shown);
    };
    const auto say = [&](const std::string& name, const std::string& text) {
        if (Node* found = find(name); found && found->text() && found->text()->text != text)
            found->text()->text = text;
    };
    // Colours the node's image if it has one and its text otherwise, never both.
    const auto tint = [&](const std::string& name, Color color) {
        if (Node* found = find(name)) {
            if (found->image())
                found->image()->color = color;
            else if (found->text())
                found->text()->color = color;
        }
    };
    constexpr Color cream{1.0f, 0.965f, 0.855f, 1.0f};
    constexpr Color gold{1.0f, 0.886f, 0.478f, 1.0f};
    constexpr Color lilac{0.796f, 0.761f, 1.0f, 1.0f};
    const bool boards = overlay == Overlay::Leaderboards;
    show("objServiceTabs", boards);
    show("objServiceRows", boards);
    show("objServiceAchievementRows", !boards);
    if (!boards) {
        int32_t unlockedCount = 0;
        say("textServiceOverlayTitle", Caption("ServiceAchievements", "Achievements"));
        // Achievement numbers start at 1, ids and widgets at 0: number 3 reads achievementIds[2],
        // fills objServiceAchievement2 and takes the caption ServiceAchievement03.
        for (int32_t n = 1; n <= GameServiceManager::achievementCount; ++n) {
            const std::string& id =
                service ? service->achievementIds[static_cast<size_t>(n - 1)] : std::string();
            bool unlocked = false;
            // States are matched by id and not by position, so the order of the service's list
            // does not matter. An achievement absent from the list counts as locked.
            for (const AchievementState& state : overlayAchievements)
                unlocked = unlocked || (state.id == id && state.unlocked);
            unlockedCount += unlocked ? 1 : 0;
            const std::string row = std::to_string(n - 1);
            show("objServiceAchievement" + row, true);
            if (Node* icon = find("imageServiceAchievement" + row); icon && icon->image())
                icon->image()->sprite = unlocked ? "ui_btn_medal" : "hud_mission_lock";
            // Without a caption the row shows the service's id for the achievement.
            say("textServiceAchievement" + row, Caption(AchievementCaption(n), id));
            tint("textServiceAchievement" + row, unlocked ? cream : lilac);
            tint("imageServiceAchievementBack" + row,
                 unlocked ? Color{1.0f, 0.89f, 0.48f, 0.16f} : Color{1.0f, 1.0f, 1.0f, 0.05f});
        }
        say("textServiceOverlaySubtitle",
            fmt::format("{} / {}", unlockedCount, GameServiceManager::achievementCount));
        show("textServiceEmpty", false);
        return;
    }
    say("textServiceOverlayTitle", Caption("ServiceBoards", "Leaderboards"));
    for (size_t tab = 0; tab < boardLooks.size(); ++tab) {
        // In the summary overlayBoard is empty, so no tab is highlighted.
        const bool chosen = overlayBoard && static_cast<size_t>(*overlayBoard) == tab;
        if (Node* found = find(fmt::format("btnServiceTab{}", tab)); found && found->image())
            found->image()->sprite = chosen ? "ui_button_yellow" : "ui_button_grey";
    }
    // Each line: rank, name, score, and whether it is the player's own.
    struct Line {
        std::string rank, name, score;
        bool isPlayer = false;
    };
    std::vector<Line> lines;
    if (!overlayBoard) {
        say("textServiceOverlaySubtitle", service ? service->PlayerName() : std::string());
        for (size_t board = 0; board < boardLooks.size(); ++board) {
            // Empty until LoadOverlaySummaries has found the player on this board. The line then
            // shows "-" as rank, no score and the plain colour.
            const std::optional<LeaderboardRow>& own = overlaySummaries[board];
            lines.push_back({own ? fmt::format("#{}", own->rank) : std::string("-"),
                             Caption(boardLooks[board].caption, boardLooks[board].english),
                             own ? std::to_string(own->score) : std::string(), own.has_value()});
        }
    } else {
        const BoardLook& look = boardLooks[static_cast<size_t>(*overlayBoard)];
        say("textServiceOverlaySubtitle", Caption(look.caption, look.english));
        for (const LeaderboardRow& row : overlayRows) {
            // The player's own row stays in view even below the top ones.
            if (lines.size() == boardRowCount - 1 && !row.isPlayer) {
                // Decides who gets the tenth line. With the player fifteenth in the list, the
                // first nine rows are taken, the next five are skipped and the player's row
                // becomes the last line. If the player is among the first nine, or not in the
                // list, the tenth row is taken as usual.
                const bool playerBelow =
                    std::any_of(overlayRows.begin(), overlayRows.end(),
                                [](const LeaderboardRow& r) { return r.isPlayer; }) &&
                    std::none_of(lines.begin(), lines.end(), [](const Line& l) { return l.isPlayer; });
                if (playerBelow)
                    continue;
            }
            if (lines.size() == boardRowCount)
                break;
            lines.push_back({std::to_string(row.rank), row.player, std::to_string(row.score), row.isPlayer});
        }
    }
    // Stands for "no rows so far", so it also shows while a board's scores are loading and after a
    // failed load. The summary always has its lines and never shows it.
    show("textServiceEmpty", overlayBoard.has_value() && lines.empty());
    for (size_t i = 0; i < boardRowCount; ++i) {
        const std::string row = std::to_string(i);
        // Lines past the end are hidden and keep their old texts, which are overwritten before the
        // line is shown again.
        show("objServiceRow" + row, i < lines.size());
        if (i >= lines.size())
            continue;
        const Line& line = lines[i];
        say("textServiceRank" + row, line.rank);
        say("textServiceName" + row, line.name);
        say("textServiceScore" + row, line.score);
        tint("textServiceName" + row, line.isPlayer ? gold : cream);
        tint("textServiceScore" + row, line.isPlayer ? gold : cream);
        // Other players' lines alternate between two faint tints by line number; the player's own
        // gets the golden one.
        tint("imageServiceRow" + row, line.isPlayer ? Color{1.0f, 0.89f, 0.48f, 0.28f}
                                                    : Color{1.0f, 1.0f, 1.0f, i % 2 ? 0.04f : 0.09f});
    }
}

// Sends one score request per board and keeps only the player's own row from each answer. Old
// summaries are dropped first, so without a sign-in each line falls back to "-".
void ServicePanel::LoadOverlaySummaries() {
    overlaySummaries = {};
    GameServiceManager* manager = Service();
    if (manager == nullptr || !manager->Authenticated())
        return;
    for (size_t board = 0; board < overlaySummaries.size(); ++board)
        manager->Service()->LoadScores(manager->leaderboardIds[board],
                                       [this, board](ServiceStatus status, std::vector<LeaderboardRow> rows) {
                                           // A failed board stays empty and does not affect the
                                           // others, since each answer writes only the entry of
                                           // its captured index.
                                           if (status != ServiceStatus::Success)
                                               return;
                                           for (const LeaderboardRow& row : rows)
                                               if (row.isPlayer)
                                                   overlaySummaries[board] = row;
                                       });
}

// There is one toast and no queue: a new one replaces the text, the icon and the remaining time of
// the one on screen.
void ServicePanel::ShowToast(std::string text, int32_t achievement) {
    toastText = std::move(text);
    toastRemaining = toastSeconds;
    toastAchievement = achievement;
}

// Numbers outside 1 to achievementCount are ignored. A valid one without a caption is shown as its
// number, such as "#7".
void ServicePanel::ShowAchievementToast(int32_t number) {
    if (number < 1 || number > GameServiceManager::achievementCount)
        return;
    ShowToast(fmt::format("{}: {}", Caption("ServiceToastAchievement", "Achievement unlocked"),
                          Caption(AchievementCaption(number), fmt::format("#{}", number))),
              number);
}

void ServicePanel::ShowError() {
    ++errorPopupCount;
    // The toast is raised in either case; the popup goes to the menu if there is one and to the
    // profile only when there is no menu.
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
    // Registered before the sign-in starts, so that its result has a receiver.
    service->LoginEventConnect([this](bool success) { LoginSuccess(success); });
    // The log remembers how the last session ended: PlayLoginSuccess writes 1 and signing out
    // writes 0. With 1 the sign-in is repeated without a press; 0 is turned into -1 here, and no
    // sign-in starts until the player presses the button.
    const int32_t log = settings->Get(StoreKeys::loginLog);
    if (log == 1)
        service->LoginGameService(GameServiceManager::callNothing);
    else if (log == 0)
        settings->Set(StoreKeys::loginLog, -1);
}

// A failure leaves the button and the login log as they were. Success continues as a sequence,
// because it has to wait between its steps.
void ServicePanel::LoginSuccess(bool success) {
    if (!success) {
        Log::Info("Games service: sign-in failed; the menu keeps its look");
        return;
    }
    sequences.Start("PlayLoginSuccess", PlayLoginSuccess());
}

// Records the sign-in for the next start, switches the button to logout and greets the player. One
// second later it asks the service for the time of the last cloud save.
Sequence ServicePanel::PlayLoginSuccess() {
    if (LocalSettings* settings = LocalSettings::Current())
        settings->Set(StoreKeys::loginLog, 1);
    // The sprite is what RefreshWidgets goes by: it works out the label from it again each frame.
    // Setting the text alone would be undone at the next refresh.
    loginButtonSprite = logoutSprite;
    loginButtonText = LoginText(true);
    if (GameServiceManager* service = Service())
        ShowToast(TextCaptions::Format(Caption("ServiceToastSignedIn", "Signed in as {0}"),
                                       {service->PlayerName()}));
    co_await WaitSeconds(1.0f);
    LoadGameSavedTime();
}

void ServicePanel::RefreshLoginButton() {
    const bool signedIn = Service() && Service()->Authenticated();
    loginButtonSprite = signedIn ? logoutSprite : loginSprite;
    loginButtonText = LoginText(signedIn);
}

// One button for both directions: signs out when signed in, otherwise signs in. Presses during a
// running sign-in are ignored, so a second attempt cannot start on top of it.
void ServicePanel::OnClickedLoginButton() {
    GameServiceManager* service = Service();
    if (!service || service->isAuthenticating)
        return;
    if (service->Authenticated()) {
        // Signing out for real: the button then says "Login" and signs in again when pressed.
        service->SignOut();
        // Keeps LoginEventConnect from signing the player in again at the next start.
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

// Sends each board through the service's own method for it; a value outside the listed boards
// opens the general view.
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

// Closes one layer per press, from the finish messages through the load question, the overlay and
// the save panel down to the service buttons. Returns false only when nothing was open, which
// leaves the key to the caller.
bool ServicePanel::OnBackKey() {
    // A save or load is running: the key is used up but closes nothing, so the player cannot leave
    // the wait frame before the answer.
    if (isWaitFrameShown) {
        return true;
    }
    if (isLoadFinishShown) {
        isLoadFinishShown = false;
    } else if (isSaveFinishShown) {
        isSaveFinishShown = false;
    } else if (isLoadQuestionShown) {
        isLoadQuestionShown = false;
    } else if (overlay != Overlay::None) {
        CloseOverlay();
    } else if (isSavePopupShown) {
        OnClickedCloseSavePopup();
    } else if (areButtonsShown) {
        SetButtonsShown(false);
    } else {
        return false;
    }
    return true;
}

// With the board choice reset, scores that arrive after closing no longer match their board and
// are dropped.
void ServicePanel::CloseOverlay() {
    overlay = Overlay::None;
    overlayBoard.reset();
}

// [SECTION] Cloud save

void ServicePanel::OnTransperWait() {
    // Raised by the service's wait callback during a save or load. OnSavedData and OnLoadedData
    // lower it as their first step, so no early return there can leave it up.
    isWaitFrameShown = true;
}

// The record is turned into bytes at the moment of the press, so progress made while the save is
// running is not part of that copy.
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

// Puts one save time in three places: this panel, the menu's top bar and the settings that Start
// reads back. Used both after a save made here and for the time the service reports after sign-in.
void ServicePanel::StoreSaveTime(const std::string& day, const std::string& time) {
    // An empty time never hides the label by this flag; RefreshWidgets checks the text itself.
    if (!time.empty())
        isSaveTimeLabelShown = true;
    saveDayLabel = day;
    saveTimeLabel = time;
    // The map's top bar shows the last save too.
    if (MenuManager* menu = MenuManager::getInstance()) {
        if (menu->textLastSaveDay != nullptr)
            menu->textLastSaveDay->text = day;
        if (menu->textLastSaveTime != nullptr) {
            menu->textLastSaveTime->text = time;
            if (!time.empty())
                menu->textLastSaveTime->node->SetActive(true);
        }
    }
    if (LocalSettings* settings = LocalSettings::Current()) {
        // Groups the two settings, so that day and time are saved together.
        LocalSettings::SaveBatch batch(*settings);
        settings->Set(StoreKeys::lastSaveDay, day);
        settings->Set(StoreKeys::lastSaveTime, time);
    }
}

void ServicePanel::ShowSavePopup() {
    isSavePopupShown = true;
}

// A failed save keeps the earlier day and time on display and shows only the error.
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
}

void ServicePanel::ShowLoadQuestionPopup() {
    isLoadQuestionShown = true;
}

// Also drops the question and both finish messages, which would otherwise stay open over a closed
// panel. The wait frame is left alone, since it belongs to the running request.
void ServicePanel::OnClickedCloseSavePopup() {
    isSavePopupShown = false;
    isLoadQuestionShown = false;
    isSaveFinishShown = false;
    isLoadFinishShown = false;
}

// Starts the load and closes the save panel with its question. The result is handled in
// OnLoadedData, which opens its own finish message.
void ServicePanel::OnClickLoadGameButton() {
    GameServiceManager* service = Service();
    if (!service)
        return;
    service->BackgroundLoadState([this](const std::optional<std::vector<uint8_t>>& bytes,
                                        bool success) { OnLoadedData(bytes, success); },
                                 [this] { OnTransperWait(); });
    OnClickedCloseSavePopup();
}

// Takes the cloud copy into the local record. The order matters: merge, rebuild the stage slots,
// commit to the settings, and only then refresh the profile.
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
        // Nothing has been written to the settings yet, so returning here closes the batch without
        // a change.
        if (!progress->MergeWith(*bytes)) {
            ShowError();
            return;
        }
        // An optional hook: it runs only if set, after the merge, so it sees the merged stars.
        if (initStageSlots)
            initStageSlots();
        PlayerInfoManager* profile = PlayerInfoManager::getInstance();
        // The last cleared stage is worked out from the merged record, so stars that came with the
        // copy count towards it.
        LocalProgress::CommitLocalData(*progress, *settings, profile, LocalProgress::SlotStageKeys(),
                                       LastClearedStage(*progress));
    }
    ShowLoadFinishPopup();
    // Runs after the block above has ended the batch, so the profile starts again from the
    // committed values.
    if (PlayerInfoManager* profile = PlayerInfoManager::getInstance())
        profile->Init();
}

// Also hides the menu's pointing hand, if there is one.
void ServicePanel::ShowLoadFinishPopup() {
    isLoadFinishShown = true;
    if (MenuManager* menu = MenuManager::getInstance(); menu && menu->objFirstFocusHand)
        menu->objFirstFocusHand->SetActive(false);
}

void ServicePanel::LoadGameSavedTime() {
    if (GameServiceManager* service = Service())
        service->LoadLastSavedTime([this](const std::string& day, const std::string& time, bool success) {
            OnLoadedInfoData(day, time, success);
        });
}

// A failure is silent, unlike in OnSavedData: the player did not ask for this request, and the
// time remembered in the settings stays on display.
void ServicePanel::OnLoadedInfoData(const std::string& day, const std::string& time, bool success) {
    if (!success)
        return;
    StoreSaveTime(day, time);
}

} // namespace nibbora

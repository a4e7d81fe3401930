/*
 * Connects the game to a GameService for sign-in, leaderboards, achievements and one saved game.
 * Requests leave with a callback, and Update pumps the service each frame so that the answers can
 * run. isAuthenticating is shared by nearly all of it: while a sign-in is outstanding, new shows,
 * reports, saves and loads are turned away. A show, save or load asked for while signed out starts
 * a sign-in carrying a call index, and Continue uses that index to pick the action up afterwards.
 */
#include "services/GameServiceManager.h"

#include "platform/Engine.h"
#include "platform/Log.h"

#include <fmt/format.h>

#include <ctime>

namespace nibbora {

GameServiceManager* GameServiceManager::instance = nullptr;

namespace {
// The ids the service project defines; which fills which field is a setting of the service.
constexpr std::array<const char*, GameServiceManager::boardCount> defaultBoardIds = {
    "leaderboard_level",     "leaderboard_time_mode", "leaderboard_move_mode",
    "leaderboard_rush_mode", "leaderboard_link_mode", "leaderboard_combo_mode"};
// OnUnlockAchievement numbers these from 1, so number 14 is the entry at index 13, the move mode
// score. Inserting or reordering entries changes what the numbers in ReportRankResult unlock.
constexpr std::array<const char*, GameServiceManager::achievementCount> defaultAchievementIds = {
    "achievement_1_chapter_clear",     "achievement_5_chapter_clear",      "achievement_10_chapter_clear",
    "achievement_15_chapter_clear",    "achievement_20_chapter_clear",     "achievement_rescure_100_nibbo",
    "achievement_rescure_500_nibbo",   "achievement_rescure_1000_nibbo",   "achievement_rescure_5000_nibbo",
    "achievement_rescure_10000_nibbo", "achievement_time_mode_open",       "achievement_move_mode_open",
    "achievement_rush_mode_open",      "achievement_move_mode_score_5000", "achievement_time_mode_score_5000",
    "achievement_rush_mode_lv10",      "achievement_rescure_50000_nibbo"};
constexpr int64_t modeScoreAchievementThreshold = 5000;
} // namespace

GameServiceManager::GameServiceManager(std::unique_ptr<GameService> givenService)
    : service(std::move(givenService)) {
    for (size_t i = 0; i < leaderboardIds.size(); ++i)
        leaderboardIds[i] = defaultBoardIds[i];
    for (size_t i = 0; i < achievementIds.size(); ++i)
        achievementIds[i] = defaultAchievementIds[i];
}

// Releases the instance as OnDestroy does, for an object destroyed without that call. The
// comparison keeps a second manager from clearing the first one's registration.
GameServiceManager::~GameServiceManager() {
    if (instance == this)
        instance = nullptr;
}

GameServiceManager* GameServiceManager::getInstance() {
    return instance;
}

void GameServiceManager::Awake() {
    if (instance == nullptr)
        instance = this;
    isAuthenticating = false;
}

void GameServiceManager::OnDestroy() {
    if (instance == this)
        instance = nullptr;
}

void GameServiceManager::Update() {
    if (!service)
        return;
    // With no current engine the pump receives 0 seconds, so time-delayed answers make no
    // progress.
    const Engine* engine = Engine::Current();
    // Real time: a paused play does not hold a network answer back.
    service->Pump(engine != nullptr ? engine->time.unscaledDeltaTime : 0.0f);
}

// [SECTION] Sign-in

bool GameServiceManager::Authenticated() const {
    return service && service->IsSignedIn();
}

std::string GameServiceManager::PlayerName() const {
    return service ? service->PlayerName() : std::string();
}

// An empty handler becomes a function that does nothing, because LoginGameService calls it without
// testing it.
void GameServiceManager::LoginEventConnect(MyLoginEventHandler handler) {
    loginSucces = handler ? std::move(handler) : [](bool) {};
}

// Starts one sign-in at a time and does nothing if the player is already signed in. callIndex
// names the action to resume on success; an index Continue does not know simply signs in.
void GameServiceManager::LoginGameService(int32_t callIndex) {
    if (!service || Authenticated() || isAuthenticating)
        return;
    service->Activate();
    isAuthenticating = true;
    service->Authenticate([this, callIndex](bool success) {
        // The callback may start a new request; the guard is off by then only after it ran.
        loginSucces(success);
        // Cleared after the login handler but before Continue, because ShowBoard and
        // ShowAchievements return at once while it is set and the resumed action would be lost.
        isAuthenticating = false;
        if (success) {
            LearnHeldAchievements();
            Continue(callIndex);
        } else {
            // The board was waiting for this sign-in only, so a failure forgets it.
            pendingBoard.reset();
        }
    });
}

void GameServiceManager::Continue(int32_t callIndex) {
    switch (callIndex) {
    case callShowLeaderBoard: {
        // Copied and cleared before the call, because ShowBoard stores the board again if it finds
        // the player signed out.
        const std::optional<Board> board = pendingBoard;
        pendingBoard.reset();
        ShowBoard(board);
        break;
    }
    case callShowAchievements:
        ShowAchievements();
        break;
    // Resuming a save or load runs the button hook instead of repeating the request, since the
    // data and handlers of the first call were not kept.
    case callSaveButton:
        if (onSaveButton)
            onSaveButton();
        break;
    case callLoadButton:
        if (onLoadButton)
            onLoadButton();
        break;
    default:
        break;
    }
}

// Refused while a sign-in is outstanding, so its answer does not arrive after a sign-out.
void GameServiceManager::SignOut() {
    if (service && !isAuthenticating)
        service->SignOut();
}

// [SECTION] Shows

void GameServiceManager::ShowBoard(std::optional<Board> board) {
    if (isAuthenticating)
        return;
    if (!Authenticated()) {
        // Stored before the sign-in starts, for Continue to read. An empty value is kept as it is
        // and later reaches the hook as a request for no particular board.
        pendingBoard = board;
        LoginGameService(callShowLeaderBoard);
        return;
    }
    if (onShowLeaderBoard)
        onShowLeaderBoard(board);
}

void GameServiceManager::ShowLeaderBoard() {
    ShowBoard(std::nullopt);
}
void GameServiceManager::ShowLeaderBoardRankStage() {
    ShowBoard(Board::Stage);
}
void GameServiceManager::ShowLeaderBoardRankTime() {
    ShowBoard(Board::Time);
}
void GameServiceManager::ShowLeaderBoardRankTurn() {
    ShowBoard(Board::Turn);
}
void GameServiceManager::ShowLeaderBoardRankLevel() {
    ShowBoard(Board::Level);
}
void GameServiceManager::ShowLeaderBoardRankLink() {
    ShowBoard(Board::Link);
}
void GameServiceManager::ShowLeaderBoardRankCombo() {
    ShowBoard(Board::Combo);
}

void GameServiceManager::ShowAchievements() {
    if (isAuthenticating)
        return;
    if (!Authenticated()) {
        LoginGameService(callShowAchievements);
        return;
    }
    if (onShowAchievements)
        onShowAchievements();
}

// [SECTION] Reports

bool GameServiceManager::MayReport(const char* what) {
    if (service && Authenticated() && !isAuthenticating)
        return true;
    // The service keeps a board's best and an achievement once complete, so the next play's
    // report carries it; nothing is half-sent.
    ++droppedReports;
    Log::Info("Games service: {} not reported: {}", what,
              isAuthenticating ? "a sign-in is outstanding" : "nobody is signed in");
    return false;
}

void GameServiceManager::ReportScore(Board board, int64_t value) {
    // The Board value is the index, so the enum and the id list must keep the same order.
    const std::string& id = leaderboardIds[static_cast<size_t>(board)];
    if (!MayReport(id.c_str()))
        return;
    service->ReportScore(value, id, [](bool) {});
}

void GameServiceManager::AddScoreToLeaderBoardRankStage(int64_t score) {
    ReportScore(Board::Stage, score);
}
void GameServiceManager::AddScoreToLeaderBoardRankTime(int64_t score) {
    ReportScore(Board::Time, score);
}
void GameServiceManager::AddScoreToLeaderBoardRankTurn(int64_t score) {
    ReportScore(Board::Turn, score);
}
void GameServiceManager::AddLevelToLeaderBoardRankLevel(int64_t level) {
    ReportScore(Board::Level, level);
}
void GameServiceManager::AddLevelToLeaderBoardRankLink(int64_t score) {
    ReportScore(Board::Link, score);
}
void GameServiceManager::AddLevelToLeaderBoardRankCombo(int64_t score) {
    ReportScore(Board::Combo, score);
}

void GameServiceManager::LearnHeldAchievements() {
    // What the player already holds (from another run or device) is no news for the toast.
    service->LoadAchievements([this](ServiceStatus status, std::vector<AchievementState> states) {
        // On failure no marks are set, so an achievement the player already held can still raise a
        // toast when it is next reported.
        if (status != ServiceStatus::Success)
            return;
        for (const AchievementState& state : states)
            for (size_t i = 0; i < achievementIds.size(); ++i)
                if (state.unlocked && state.id == achievementIds[i])
                    toastedThisRun[i] = true;
    });
}

// Achievement numbers run from 1 to achievementCount, and anything else is ignored. Repeated
// reports still go to the service; toastedThisRun only limits the toast to one per run.
void GameServiceManager::OnUnlockAchievement(int32_t num) {
    if (num < 1 || num > achievementCount)
        return;
    const std::string& id = achievementIds[static_cast<size_t>(num - 1)];
    if (!MayReport(id.c_str()))
        return;
    service->ReportProgress(id, 100.0, [this, num](bool success) {
        bool& toasted = toastedThisRun[static_cast<size_t>(num - 1)];
        // A failed report leaves the mark unset, so a later success can still raise the toast. The
        // mark is set before the hook runs, so a hook that leads to another report cannot cause a
        // second toast.
        if (success && !toasted) {
            toasted = true;
            if (onAchievementUnlocked)
                onAchievementUnlocked(num);
        }
    });
}

// Sends value to the mode's board and uses score only for the achievement test, where exactly 5000
// is enough. A result that is not a new best sends nothing, achievements included.
void GameServiceManager::ReportRankResult(RankGameType mode, int64_t value, int32_t score, bool isNewBest) {
    if (!isNewBest)
        return;
    const bool highScore = score >= modeScoreAchievementThreshold;
    switch (mode) {
    case RankGameType::Turn:
        AddScoreToLeaderBoardRankTurn(value);
        if (highScore)
            OnUnlockAchievement(14);
        break;
    case RankGameType::Time:
        AddScoreToLeaderBoardRankTime(value);
        if (highScore)
            OnUnlockAchievement(15);
        break;
    case RankGameType::Survive:
        AddLevelToLeaderBoardRankLevel(value);
        if (highScore)
            OnUnlockAchievement(16);
        break;
    // Over reports to the Link board, as Survive does to Level: board names do not follow mode
    // names. Over and Combo have no score achievement.
    case RankGameType::Over:
        AddLevelToLeaderBoardRankLink(value);
        break;
    case RankGameType::Combo:
        AddLevelToLeaderBoardRankCombo(value);
        break;
    case RankGameType::End:
        break;
    }
}

// [SECTION] Saved game

std::pair<std::string, std::string> GameServiceManager::FormatLocalTime(int64_t utcSeconds) {
    const std::time_t instant = static_cast<std::time_t>(utcSeconds);
    // localtime_r fills this local struct instead of the shared one localtime returns. Its years
    // count from 1900 and its months from 0, hence the additions below: January is month 0 and is
    // written 01.
    std::tm local{};
    localtime_r(&instant, &local);
    return {fmt::format("{:04d}-{:02d}-{:02d}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday),
            fmt::format("{:02d}:{:02d}", local.tm_hour, local.tm_min)};
}

// Saves in two steps, opening the saved game and then committing the bytes to the metadata that
// came back. When signed out it only starts a sign-in: data and both handlers are dropped, and
// onSaveButton has to ask again with fresh data.
void GameServiceManager::BackgroundSaveState(std::vector<uint8_t> data, MySaveEventHandler handler,
                                             MyWaitEventHandler waitEvent) {
    if (!service || isAuthenticating)
        return;
    if (!Authenticated()) {
        LoginGameService(callSaveButton);
        return;
    }
    save = handler ? std::move(handler) : [](const std::string&, const std::string&, bool) {};
    wait = waitEvent ? std::move(waitEvent) : [] {};
    // Held in a member because the open answer arrives in a later frame, after this call has
    // returned.
    saveData = std::move(data);
    service->OpenSavedGame(savedGameName, [this](ServiceStatus status, SavedGameMetadata metadata) {
        // Every path from here ends in the save callback, so the dark frame always goes.
        if (status != ServiceStatus::Success || !Authenticated() || isAuthenticating) {
            saveData.clear();
            save("", "", false);
            return;
        }
        service->CommitUpdate(metadata, savedGameName, std::move(saveData),
                              [this](ServiceStatus committed, SavedGameMetadata written) {
                                  // The vector was moved from, which leaves its contents
                                  // unspecified; clearing makes it certainly empty.
                                  saveData.clear();
                                  // The written metadata must also say the game exists, because
                                  // its modification time is reported as the save time.
                                  if (committed != ServiceStatus::Success || !written.exists) {
                                      save("", "", false);
                                      return;
                                  }
                                  const auto [day, time] = FormatLocalTime(written.lastModifiedUtc);
                                  save(day, time, true);
                              });
    });
    // Called after the request is queued. The service never answers inside the asking call, so the
    // wait handler still runs before the save handler; a service that answered at once would
    // reverse them.
    wait();
}

// Mirrors the save: open, then read, with one final call to the load handler. Bytes with true mean
// success, and an empty optional with false means failure at either step. When signed out,
// onLoadButton has to ask again after the sign-in.
void GameServiceManager::BackgroundLoadState(MyLoadEventHandler handler, MyWaitEventHandler waitEvent) {
    if (!service || isAuthenticating)
        return;
    if (!Authenticated()) {
        LoginGameService(callLoadButton);
        return;
    }
    load = handler ? std::move(handler) : [](const std::optional<std::vector<uint8_t>>&, bool) {};
    wait = waitEvent ? std::move(waitEvent) : [] {};
    service->OpenSavedGame(savedGameName, [this](ServiceStatus status, SavedGameMetadata metadata) {
        // A sign-out or a new sign-in while the open was on its way still ends the load.
        if (status != ServiceStatus::Success || !Authenticated() || isAuthenticating) {
            load(std::nullopt, false);
            return;
        }
        service->ReadBinaryData(metadata, [this](ServiceStatus read, std::vector<uint8_t> bytes) {
            if (read != ServiceStatus::Success)
                load(std::nullopt, false);
            else
                load(std::move(bytes), true);
        });
    });
    wait();
}

void GameServiceManager::LoadLastSavedTime(MyReadInfoEventHandler handler) {
    readInfo = handler ? std::move(handler) : [](const std::string&, const std::string&, bool) {};
    // Unlike save and load, this starts no sign-in. The handler is stored but not called, so a
    // caller must not wait for an answer here.
    if (!service || !Authenticated() || isAuthenticating)
        return;
    service->OpenSavedGame(savedGameName, [this](ServiceStatus status, SavedGameMetadata metadata) {
        // A saved game never written has no time: "not found", never 1970.
        if (status != ServiceStatus::Success || !metadata.exists) {
            readInfo("", "", false);
            return;
        }
        const auto [day, time] = FormatLocalTime(metadata.lastModifiedUtc);
        readInfo(day, time, true);
    });
}

} // namespace nibbora

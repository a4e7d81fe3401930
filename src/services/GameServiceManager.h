#pragma once
// The game's side of the games service: sign-in with its continuation (callIndex), the six
// leaderboards, the seventeen achievements and the "autosave" saved game that carries the
// progress record's bytes. It owns the service behind it and pumps its answers once a frame, so
// every callback below runs on the main thread in a later frame than its request.
//
// Guard: while a sign-in is outstanding every request is dropped. Reports and the save-time
// read are dropped (with a log line) when nobody is signed in; show, save and load requests
// start a sign-in that continues with them.

#include "definitions/DataMaster.h"
#include "platform/Behaviour.h"
#include "services/GameService.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nibbora {

using MyWaitEventHandler = std::function<void()>;
using MySaveEventHandler = std::function<void(const std::string& day, const std::string& time, bool success)>;
using MyLoadEventHandler =
    std::function<void(const std::optional<std::vector<uint8_t>>& bytes, bool success)>;
using MyReadInfoEventHandler =
    std::function<void(const std::string& day, const std::string& time, bool success)>;
using MyLoginEventHandler = std::function<void(bool success)>;

class GameServiceManager : public Behaviour {
public:
    static constexpr const char* savedGameName = "autosave";
    static constexpr int32_t achievementCount = 17;
    /// The six boards in the order of the overlay's tabs.
    enum class Board : int32_t { Stage = 0, Time = 1, Turn = 2, Level = 3, Link = 4, Combo = 5, End = 6 };
    static constexpr int32_t boardCount = 6;

    /// callIndex values of LoginGameService.
    static constexpr int32_t callNothing = 0;
    static constexpr int32_t callShowLeaderBoard = 1;
    static constexpr int32_t callShowAchievements = 5;
    static constexpr int32_t callSaveButton = 11;
    static constexpr int32_t callLoadButton = 12;

    explicit GameServiceManager(std::unique_ptr<GameService> service);
    ~GameServiceManager() override;

    static GameServiceManager* getInstance();

    // [SECTION] Ids (settings of the service)
    std::array<std::string, boardCount> leaderboardIds;
    std::string& leaderboardRankStage = leaderboardIds[0];
    std::string& leaderboardRankTime = leaderboardIds[1];
    std::string& leaderboardRankTurn = leaderboardIds[2];
    std::string& leaderboardRankLevel = leaderboardIds[3];
    std::string& leaderboardRankLink = leaderboardIds[4];
    std::string& leaderboardRankCombo = leaderboardIds[5];
    /// achievementIds[n - 1] is achievement n.
    std::array<std::string, achievementCount> achievementIds;

    bool isAuthenticating = false;
    MyWaitEventHandler wait = [] {};
    MySaveEventHandler save = [](const std::string&, const std::string&, bool) {};
    MyLoadEventHandler load = [](const std::optional<std::vector<uint8_t>>&, bool) {};
    MyReadInfoEventHandler readInfo = [](const std::string&, const std::string&, bool) {};
    MyLoginEventHandler loginSucces = [](bool) {};
    std::vector<uint8_t> saveData;

    // [SECTION] What the menu hangs on the continuations and the shows
    /// callIndex 11 and 12: the menu's save and load buttons.
    std::function<void()> onSaveButton;
    std::function<void()> onLoadButton;
    /// Shows our leaderboard overlay: one board, or the list (nullopt).
    std::function<void(std::optional<Board>)> onShowLeaderBoard;
    std::function<void()> onShowAchievements;
    /// An achievement the player did not hold before this run (the unlock toast).
    std::function<void(int32_t number)> onAchievementUnlocked;

    // [SECTION] Operations
    bool Authenticated() const;
    std::string PlayerName() const;
    void LoginGameService(int32_t callIndex);
    void LoginEventConnect(MyLoginEventHandler handler);
    /// Signs out of the service itself.
    void SignOut();

    void ShowLeaderBoard();
    /// The highest-stage board: our overlay has a tab for it too.
    void ShowLeaderBoardRankStage();
    void ShowLeaderBoardRankTime();
    void ShowLeaderBoardRankTurn();
    void ShowLeaderBoardRankLevel();
    void ShowLeaderBoardRankLink();
    void ShowLeaderBoardRankCombo();
    void ShowAchievements();

    void AddScoreToLeaderBoardRankStage(int64_t score);
    void AddScoreToLeaderBoardRankTime(int64_t score);
    void AddScoreToLeaderBoardRankTurn(int64_t score);
    void AddLevelToLeaderBoardRankLevel(int64_t level);
    void AddLevelToLeaderBoardRankLink(int64_t score);
    void AddLevelToLeaderBoardRankCombo(int64_t score);
    void OnUnlockAchievement(int32_t num);

    /// The end of a rank-mode play: the board of its mode when it set a new best, and the
    /// score achievements (14 Turn, 15 Time, 16 Survive) at 5000 or more. `value` is the score,
    /// or the level for Survive.
    void ReportRankResult(RankGameType mode, int64_t value, int32_t score, bool isNewBest);

    void BackgroundSaveState(std::vector<uint8_t> data, MySaveEventHandler handler,
                             MyWaitEventHandler waitEvent);
    void BackgroundLoadState(MyLoadEventHandler handler, MyWaitEventHandler waitEvent);
    void LoadLastSavedTime(MyReadInfoEventHandler handler);

    /// The day ("2024-03-07") and time ("09:05") of an instant in the local time zone, with the
    /// zone's rules for that instant (a summer save reads as summer time in winter too).
    static std::pair<std::string, std::string> FormatLocalTime(int64_t utcSeconds);

    GameService* Service() const { return service.get(); }
    /// Reports dropped because nobody was signed in or a sign-in was outstanding.
    int32_t DroppedReports() const { return droppedReports; }

    void Update() override;
    void Awake() override;
    void OnDestroy() override;

private:
    static GameServiceManager* instance;

    void ShowBoard(std::optional<Board> board);
    bool MayReport(const char* what);
    void ReportScore(Board board, int64_t value);
    void Continue(int32_t callIndex);
    void LearnHeldAchievements();

    std::unique_ptr<GameService> service;
    /// The board a single-board button asked for before its sign-in.
    std::optional<Board> pendingBoard;
    std::array<bool, achievementCount> toastedThisRun{};
    int32_t droppedReports = 0;
};

} // namespace nibbora

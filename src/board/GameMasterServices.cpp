// The play's reports to the games service. Each is also kept in gameServiceReports, oldest
// first, so a test sees what the play reported without a service; without a service in the
// scene they go nowhere else.

#include "board/GameMaster.h"
#include "services/GameServiceManager.h"

namespace nibbora {

namespace {
// Looked up again for each report instead of being kept, so the result is only used inside the
// null test of the calling method.
GameServiceManager* Service() {
    return GameServiceManager::getInstance();
}
} // namespace

void GameMaster::GameServiceOnUnlockAchievement(int32_t number) {
    // Noted before the service is looked up, so the entry exists whether or not the call below
    // happens. The text matches the name of the service operation; rename both together.
    gameServiceReports.push_back({"OnUnlockAchievement", number});
    if (GameServiceManager* service = Service())
        service->OnUnlockAchievement(number);
}

void GameMaster::GameServiceAddScoreToLeaderBoardRankStage(int32_t stage) {
    gameServiceReports.push_back({"AddScoreToLeaderBoardRankStage", stage});
    if (GameServiceManager* service = Service())
        service->AddScoreToLeaderBoardRankStage(stage);
}

void GameMaster::GameServiceAddScoreToLeaderBoardRankTurn(int32_t score) {
    // The score goes on unchanged and is not compared with earlier ones: reporting 500 twice
    // leaves two entries and, with a service, makes two calls.
    gameServiceReports.push_back({"AddScoreToLeaderBoardRankTurn", score});
    if (GameServiceManager* service = Service())
        service->AddScoreToLeaderBoardRankTurn(score);
}

void GameMaster::GameServiceAddScoreToLeaderBoardRankTime(int32_t score) {
    gameServiceReports.push_back({"AddScoreToLeaderBoardRankTime", score});
    if (GameServiceManager* service = Service())
        service->AddScoreToLeaderBoardRankTime(score);
}

void GameMaster::GameServiceAddLevelToLeaderBoardRankLevel(int32_t level) {
    gameServiceReports.push_back({"AddLevelToLeaderBoardRankLevel", level});
    if (GameServiceManager* service = Service())
        service->AddLevelToLeaderBoardRankLevel(level);
}

// Although the name says level, the value handed on is a score, unlike in the RankLevel report
// above.
void GameMaster::GameServiceAddLevelToLeaderBoardRankLink(int32_t score) {
    gameServiceReports.push_back({"AddLevelToLeaderBoardRankLink", score});
    if (GameServiceManager* service = Service())
        service->AddLevelToLeaderBoardRankLink(score);
}

void GameMaster::GameServiceAddLevelToLeaderBoardRankCombo(int32_t score) {
    // A score of 12 appends {"AddLevelToLeaderBoardRankCombo", 12}, then the service, if there is
    // one, receives the same 12.
    gameServiceReports.push_back({"AddLevelToLeaderBoardRankCombo", score});
    if (GameServiceManager* service = Service())
        service->AddLevelToLeaderBoardRankCombo(score);
}

} // namespace nibbora

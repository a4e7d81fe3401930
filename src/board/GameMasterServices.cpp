// The play's reports to the games service. Without a service in the scene they go nowhere.

#include "board/GameMaster.h"
#include "services/GameServiceManager.h"

namespace nibbora {

void GameMaster::GameServiceOnUnlockAchievement(int32_t number) {
    if (GameServiceManager* service = GameServiceManager::getInstance())
        service->OnUnlockAchievement(number);
}

void GameMaster::GameServiceAddScoreToLeaderBoardRankStage(int32_t stage) {
    if (GameServiceManager* service = GameServiceManager::getInstance())
        service->AddScoreToLeaderBoardRankStage(stage);
}

} // namespace nibbora

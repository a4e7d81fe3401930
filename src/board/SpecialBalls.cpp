// Special balls: jelly covers. The boss, rocks, drops, walls, link balls and UFOs are in
// GameMasterPending.cpp until the special-balls issue completes them here.

#include "board/GameMaster.h"
#include "presentation/AudioManager.h"
#include "presentation/UIManager.h"

namespace nibbora {

void GameMaster::AttackJelly(Ball* ball, bool isPlaySE) {
    if (ball == nullptr) {
        return;
    }
    if (isPlaySE) {
        if (AudioManager* audio = AudioManager::getInstance()) {
            audio->PlayBlackJellySE();
        }
    }
    AddScore(DataMaster::jellyScore);
    if (UIManager* ui = UIManager::getInstance()) {
        ui->ShowScoreUpUI(ball->Position(), DataMaster::jellyScore);
    }
    // The jelly goal counts freed balls, not layers.
    if (ball->hp == 1) {
        ChangeJellyGoalCount(1);
    }
    ball->Damage(1);
}

} // namespace nibbora

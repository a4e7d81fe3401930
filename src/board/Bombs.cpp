// Bomb creation (a long chain's reward and the tutorials' fixed bombs). Arming, the blast and the
// bomb sequences are in GameMasterPending.cpp until the bombs issue completes them here.

#include "board/GameMaster.h"

namespace nibbora {

Ball* GameMaster::CreateBomb(Ball* targetBall, BombType bombType) {
    if (targetBall == nullptr) {
        return nullptr;
    }
    return CreateBomb(targetBall->Position(), bombType);
}

Ball* GameMaster::CreateBomb(Point2 pos, BombType bombType) {
    Ball* bomb = PopBall();
    if (bomb == nullptr) {
        return nullptr;
    }
    bomb->InitBomb(bombType);
    bomb->transform->SetWorldPosition({pos.x, pos.y, 0.0f});
    board.ballList.push_back(bomb);
    return bomb;
}

} // namespace nibbora

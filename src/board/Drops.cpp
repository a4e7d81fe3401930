// Drops: seeds, flowers and fruits that must reach the container floor. A seed is delivered as
// soon as it touches the floor; a flower or fruit must first be hit down from 3 to 1 by chains or
// blasts next to it. Each delivery leaves a ground marker and brings the next drop.
//
// Index: [SECTION] Floor sensor, Creation, Delivery, Chain targets and hits

#include "board/DropCollisionManager.h"
#include "board/GameMaster.h"
#include "platform/Collider.h"
#include "platform/Log.h"
#include "presentation/AudioManager.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"

#include <algorithm>

namespace nibbora {

namespace {
bool Contains(const std::vector<BallHandle>& list, const Ball* ball) {
    return std::find(list.begin(), list.end(), ball) != list.end();
}

// Removes every occurrence; a ball that is not in the list leaves it unchanged, so callers need no
// check first.
void Erase(std::vector<BallHandle>& list, const Ball* ball) {
    list.erase(std::remove(list.begin(), list.end(), ball), list.end());
}

bool IsLivingDrop(const Ball* ball) {
    return ball != nullptr && !ball->isDead && ball->id != 0 && ball->ballType == BallType::Drop;
}
} // namespace

// [SECTION] Floor sensor

Ball* DropCollisionManager::DropOf(Collider& other) {
    Node* owner = other.GetNode();
    // Only a solid collider on layer 8, the bit set in ballLayerMask, counts, so a trigger
    // overlapping the floor reports nothing.
    if (owner == nullptr || other.IsTrigger() || other.GetLayer() != 8) {
        return nullptr;
    }
    Ball* found = owner->GetBehaviour<Ball>();
    // The collider may sit on a child of the ball's node, so the lookup also tries one level up.
    if (found == nullptr && owner->Parent() != nullptr) {
        found = owner->Parent()->GetBehaviour<Ball>();
    }
    return found != nullptr && found->ballType == BallType::Drop ? found : nullptr;
}

void DropCollisionManager::OnCollisionEnter2D(Collider& other) {
    if (Ball* drop = DropOf(other)) {
        ball = drop;
        if (GameMaster* game = GameMaster::getInstance()) {
            game->OnColEnterDropBall(drop);
        }
    }
}

void DropCollisionManager::OnCollisionExit2D(Collider& other) {
    if (Ball* drop = DropOf(other)) {
        ball = drop;
        if (GameMaster* game = GameMaster::getInstance()) {
            game->OnColExitDropBall(drop);
        }
    }
}

// [SECTION] Creation

Ball* GameMaster::CreateDropBall() {
    Ball* drop = PopBall();
    if (drop == nullptr) {
        Log::Warn("no idle ball for a drop: it does not appear");
        return nullptr;
    }
    // The count is read before it is lowered below, so successive drops change lanes: 3 left gives
    // 3 % 3 = 0 and x = -1.5, 2 left gives x = 2.5, 1 left gives x = 0.5.
    const float x = static_cast<float>(goals.dropGoalCountAll % 3) * 2.0f - 1.5f;
    drop->transform->SetLocalPosition({x, specialSpawnY, 0.0f});
    drop->InitDrop(special.seedTypeNum, 0);
    board.seedBallList.push_back(drop);
    board.ballList.push_back(drop);
    // This counts drops still to be created, not deliveries; OnColEnterDropBall stops asking for
    // another once it reaches 0.
    --goals.dropGoalCountAll;
    return drop;
}

// [SECTION] Delivery

void GameMaster::OnColEnterDropBall(Ball* ball) {
    // Reached from a floor contact and again from AttackSeed. A delivered drop has left
    // seedBallList, so a repeated contact cannot score or count it twice.
    if (!IsLivingDrop(ball) || !Contains(board.seedBallList, ball)) {
        return;
    }
    if (ball->hp >= 2) {
        // Unripe: it lies on the floor until hits ripen it.
        if (!Contains(board.seedDropList, ball)) {
            board.seedDropList.push_back(ball);
        }
        return;
    }
    // The drop leaves all three lists before it is killed and handed to DestroyBall, so none of
    // them keeps a handle to a delivered drop.
    Erase(board.seedBallList, ball);
    Erase(board.seedCheckList, ball);
    Erase(board.seedDropList, ball);
    KillBall(ball);
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlaySeedSE();
    }
    const Point2 pos = ball->Position();
    if (special.objFlower != nullptr) {
        Node& marker = Node::Instantiate(*special.objFlower, *node);
        marker.SetWorldPosition({pos.x, pos.y - groundMarkerDrop, 0.0f});
        marker.SetWorldRotation(0.0f);
        marker.SetActive(true);
        const ResourceManager* art = ResourceManager::getInstance();
        if (art != nullptr && marker.sprite() != nullptr) {
            if (ball->dropTypeIndex == 0) {
                marker.sprite()->sprite = art->seedGroundSprite;
            } else if (ball->dropTypeIndex == 1) {
                marker.sprite()->sprite = ResourceManager::At(art->flowerGroundSprites, ball->seedIndex);
            } else {
                marker.sprite()->sprite = ResourceManager::At(art->fruitsGroundSprites, ball->seedIndex);
            }
        }
        board.seedList.push_back(&marker);
    }
    AddScore(DataMaster::dropScore);
    UIManager* ui = UIManager::getInstance();
    if (ui != nullptr) {
        ui->ShowScoreUpUI(pos, DataMaster::dropScore);
    }
    // Copied, like pos above, before DestroyBall takes the ball, because the release effect below
    // still needs both.
    const std::string picture = ball->spriteBall != nullptr ? ball->spriteBall->sprite : std::string{};
    DestroyBall(ball, false);
    if (ui != nullptr) {
        ui->ShowReleaseEffect(BallType::Drop, pos, nullptr, BombType::End, picture);
    }
    // The delivery is counted before the goal is checked, so the check sees it; the next drop is
    // created last.
    ChangeDropGoalCount(1);
    CheckCompleteDropGoal();
    if (goals.dropGoalCountAll > 0) {
        CreateDropBall();
    }
}

// A drop bounced off the floor is no longer lying there, so a hit that ripens it in the air does
// not deliver it; that waits for its next floor contact.
void GameMaster::OnColExitDropBall(Ball* ball) {
    if (IsLivingDrop(ball)) {
        Erase(board.seedDropList, ball);
    }
}

// [SECTION] Chain targets and hits

void GameMaster::CheckAttackSeed(Ball* ball) {
    if (ball == nullptr) {
        return;
    }
    for (Collider* collider : NeighboursOf(*ball)) {
        Ball* drop = BallOf(collider);
        // Drops already at 1 are not targets. The seedCheckList test keeps a drop touched by
        // several chain balls listed once, so a chain hits it once.
        if (IsLivingDrop(drop) && drop->hp > 1 && Contains(board.seedBallList, drop) &&
            !Contains(board.seedCheckList, drop)) {
            board.seedCheckList.push_back(drop);
            drop->ShowGlowEffect();
        }
    }
}

// Rebuilds the targets from nothing: every glow goes off and the list is emptied before the whole
// chain is walked, so a drop beside a ball that left the chain is no longer a target.
void GameMaster::CheckAllAttackSeed() {
    for (Ball* drop : board.seedBallList) {
        drop->HideGlowEffect(false);
    }
    board.seedCheckList.clear();
    if (board.seedBallList.empty()) {
        return;
    }
    for (Ball* ball : board.checkList) {
        CheckAttackSeed(ball);
    }
}

void GameMaster::CancelAttackSeed() {
    for (Ball* drop : board.seedCheckList) {
        drop->HideGlowEffect(false);
    }
    board.seedCheckList.clear();
}

// One hit from a chain or blast, scored separately from the delivery. A drop at 1 or below is
// ignored, as it only needs to reach the floor.
void GameMaster::AttackSeed(Ball* ball) {
    if (!IsLivingDrop(ball) || ball->hp < 2) {
        return;
    }
    AddScore(DataMaster::dropScore);
    if (UIManager* ui = UIManager::getInstance()) {
        ui->ShowScoreUpUI(ball->Position(), DataMaster::dropScore);
    }
    if (AudioManager* audio = AudioManager::getInstance()) {
        audio->PlayBubbleSE();
    }
    ball->Damage(1);
    ball->HideGlowEffect(false);
    PlayRockHitEffect(ball);
    // A drop ripened on the floor is delivered at once.
    if (Contains(board.seedDropList, ball)) {
        // Taken off the list first, then judged again: a drop hit from 3 to 2 is put back as still
        // lying there, while one hit from 2 to 1 passes the hp test and is delivered.
        Erase(board.seedDropList, ball);
        OnColEnterDropBall(ball);
    }
}

} // namespace nibbora

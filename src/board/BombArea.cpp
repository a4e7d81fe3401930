#include "board/BombArea.h"

#include "board/Ball.h"
#include "platform/Collider.h"
#include "platform/Node.h"
#include "platform/PhysicsLayers.h"

#include <algorithm>

namespace nibbora {

namespace {
bool Listed(const std::vector<BallHandle>& list, const Ball* ball) {
    return std::find(list.begin(), list.end(), ball) != list.end();
}
} // namespace

Ball* BombArea::BallOf(Collider& other) {
    // Only a ball's solid collider counts: its touch collider sits on the touch layer.
    if (other.GetLayer() != PhysicsLayers::Ball || other.GetNode() == nullptr) {
        return nullptr;
    }
    return other.GetNode()->GetBehaviour<Ball>();
}

void BombArea::OnTriggerEnter2D(Collider& other) {
    Ball* entered = BallOf(other);
    if (entered == nullptr) {
        return;
    }
    ball = entered;
    if (!entered->isDead && !Listed(bombAreaBalls, entered)) {
        bombAreaBalls.push_back(entered);
    }
}

void BombArea::OnTriggerExit2D(Collider& other) {
    Ball* left = BallOf(other);
    if (left == nullptr) {
        return;
    }
    ball = left;
    auto it = std::find(bombAreaBalls.begin(), bombAreaBalls.end(), left);
    if (it != bombAreaBalls.end()) {
        left->HideGlowEffect(false);
        bombAreaBalls.erase(it);
    }
    // A ball that went back to the pool leaves with its id already gone: its entry is stale.
    std::erase_if(bombAreaBalls, [](const BallHandle& listed) { return listed.IsStale(); });
}

void BombArea::InitBomb(Ball* bomb) {
    bombAreaBalls.clear();
    syncBomb = bomb;
    if (bomb == nullptr) {
        return;
    }
    // Moving an area that is on keeps its contacts: balls inside both places would not enter
    // again. Switching it off first makes every ball inside report itself afresh.
    if (node->ActiveSelf()) {
        node->SetActive(false);
    }
    const Point2 pos = bomb->Position();
    node->SetWorldPosition({pos.x, pos.y, 0.0f});
    node->SetActive(true);
}

void BombArea::ShowBombArea() {
    for (Ball* listed : bombAreaBalls) {
        if (listed != nullptr) {
            listed->ShowBombArea();
        }
    }
}

void BombArea::HideBombArea() {
    for (Ball* listed : bombAreaBalls) {
        if (listed != nullptr) {
            listed->HideBombArea();
        }
    }
}

void BombArea::ClearBallList() {
    HideBombArea();
    bombAreaBalls.clear();
    node->SetActive(false);
}

void BombArea::AddBombArea(Ball* target) {
    if (target != nullptr && !Listed(bombAreaBalls, target)) {
        bombAreaBalls.push_back(target);
    }
}

} // namespace nibbora

/*
 * Flies one pooled picture across the HUD and reports its arrival. Awake binds the node's parts
 * and Init hooks the arrival handler; after that, each launch stores the pool and type, sets the
 * picture and restarts the position tween. The finish of that tween runs the handler, which has no
 * arguments and reads the stored fields, so a launch must write them before the tween restarts.
 */
#include "presentation/ReleaseEffect.h"

#include "platform/ObjectPool.h"
#include "platform/Log.h"
#include "platform/Node.h"
#include "presentation/HudOps.h"
#include "presentation/ResourceManager.h"
#include "presentation/UIManager.h"

namespace nibbora {

using namespace hud;

void ReleaseEffect::Awake() {
    tweenPos = node->GetTween("tweenPos");
    tweenScale = node->GetTween("tweenScale");
    imageBall = node->image();
    if (const UIRect* rect = node->rect()) {
        // Taken before ShowPicture first resizes the rect, so it holds the template's size and not
        // that of an earlier picture.
        baseSize = rect->size;
    }
    if (tweenPos == nullptr || tweenScale == nullptr || imageBall == nullptr) {
        Log::Error("{}: a star flight needs an image and the tweens tweenPos and tweenScale", node->Path());
    }
}

void ReleaseEffect::Init() {
    if (tweenPos != nullptr) {
        // The handler is appended, so a second Init would report each arrival twice.
        tweenPos->onFinished.push_back([this] { OnFinishedReleaseEffect(); });
    }
}

void ReleaseEffect::ShowPicture(const Sprite& picture, float scale) {
    if (imageBall == nullptr) {
        return;
    }
    imageBall->sprite = picture;
    UIRect& rect = node->AddRect();
    // Going back to the template's size keeps the scale from piling up when the picture's own size
    // is unknown: a 100-wide template at coinScale 1.5 gives 150, and without this the next coin
    // would give 225.
    rect.size = baseSize;
    imageBall->SetNativeSize();
    rect.size = rect.size * scale;
}

bool ReleaseEffect::IsFlying() const {
    return node->ActiveSelf();
}

void ReleaseEffect::ShowReleaseEffect(ObjectPool* toPool, BallType ballType, Point2 fromPos, Point2 toPos,
                                      BombType bomb, bool isIntoUfo, const Sprite& spritePick) {
    pool = toPool;
    type = ballType;
    bombType = bomb;
    isUfoHit = isIntoUfo;

    const ResourceManager* art = ResourceManager::getInstance();
    const int kind = static_cast<int>(ballType);
    // Starting from the picture already shown means that a flight without a ResourceManager keeps
    // it instead of going blank.
    Sprite picture = imageBall != nullptr ? imageBall->sprite : Sprite();
    if (kind >= 0 && kind < CountOf<BallType>()) {
        if (art != nullptr) {
            picture = ResourceManager::At(isIntoUfo ? art->ufoHitBallSprites : art->ballReleaseSprites, kind);
        }
    } else if (ballType == BallType::Bomb) {
        // A size outside the bomb list keeps whatever the star carried last.
        if (art != nullptr && bomb == BombType::End) {
            picture = art->itemBombSprite;
        } else if (art != nullptr && static_cast<int>(bomb) >= 0 &&
                   static_cast<int>(bomb) < CountOf<BombType>()) {
            picture = art->bombSprites[static_cast<size_t>(bomb)];
        }
    } else if (ballType == BallType::Drop) {
        // The caller's picture wins; the seed ball stands in when spritePick is empty.
        picture = !spritePick.empty() ? spritePick : (art != nullptr ? art->seedBallSprite : picture);
    } else if (ballType == BallType::UFO) {
        if (art != nullptr) {
            picture = art->ballUFOCompSprite;
        }
    } else if (ballType == BallType::Over) {
        if (art != nullptr) {
            picture = art->overIconSprite;
        }
    } else {
        return;
    }
    ShowPicture(picture, 1.0f);

    if (tweenPos != nullptr) {
        tweenPos->delay = 0.0f;
        SetTweenPath(tweenPos, fromPos, toPos);
        tweenPos->duration = ballType == BallType::Bomb ? bombFlightSeconds : flightSeconds;
        tweenPos->Restart();
    }
    if (tweenScale != nullptr) {
        tweenScale->delay = 0.0f;
        tweenScale->Restart();
    }
}

void ReleaseEffect::ShowGetCoinEffect(ObjectPool* toPool, Point2 fromPos, Point3 toPos) {
    pool = toPool;
    // End keeps the arrival handler from taking a coin for a bomb's star and calling hitBossBomb.
    type = BallType::End;
    const ResourceManager* art = ResourceManager::getInstance();
    ShowPicture(art != nullptr ? art->getCoinSprites[0] : Sprite(), coinScale);
    if (tweenPos != nullptr) {
        SetTweenPath(tweenPos, {fromPos.x, fromPos.y + coinRise}, toPos.XY());
        tweenPos->Restart();
    }
    if (tweenScale != nullptr) {
        tweenScale->ResetToBeginning();
        // The coin gets its size from ShowPicture, so the scale tween is put at its start and held
        // there.
        tweenScale->enabled = false;
    }
    if (node->ActiveInHierarchy()) {
        sequences.Start("PlayCoinAnim", PlayCoinAnim());
    }
}

Sequence ReleaseEffect::PlayCoinAnim() {
    const ResourceManager* art = ResourceManager::getInstance();
    if (art == nullptr || imageBall == nullptr) {
        co_return;
    }
    // The modulo makes the spin endless; it stops when the node goes inactive or when the arrival
    // handler stops the sequences.
    for (size_t frame = 0;; frame = (frame + 1) % art->getCoinSprites.size()) {
        if (!node->ActiveInHierarchy()) {
            co_return;
        }
        imageBall->sprite = art->getCoinSprites[frame];
        co_await WaitSeconds(coinFrameSeconds);
    }
}

void ReleaseEffect::OnFinishedReleaseEffect() {
    sequences.StopAll();
    if (UIManager* ui = UIManager::getInstance()) {
        ui->OnFinishedReleaseEffect(type, isUfoHit);
        if (type == BallType::Bomb && ui->handlers.hitBossBomb) {
            ui->handlers.hitBossBomb(bombType);
        }
    }
    // The push comes last, after the stored fields have been read, and the IsFlying test skips a
    // node that a handler above has already deactivated.
    if (pool != nullptr && IsFlying()) {
        pool->Push(node);
    }
}

} // namespace nibbora

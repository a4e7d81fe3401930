/*
 * Runs one looping sequence that waits, draws a height, fires the position tween and waits again.
 * Awake has to come before Init, which starts nothing while objStar is null or its object is
 * hidden.
 */
#include "presentation/ShootingStarRandomizer.h"

#include "platform/Log.h"
#include "platform/Node.h"

namespace nibbora {

void ShootingStarRandomizer::Awake() {
    objStar = node;
    tweenPos = node->GetTween("tweenPos");
    if (tweenPos == nullptr) {
        Log::Error("{}: a shooting star needs a position tween named tweenPos", node->Path());
    }
}

void ShootingStarRandomizer::Init() {
    sequences.Stop("PlayShootingStarEffect");
    if (objStar != nullptr && objStar->ActiveInHierarchy()) {
        sequences.Start("PlayShootingStarEffect", PlayShootingStarEffect());
    }
}

Sequence ShootingStarRandomizer::PlayShootingStarEffect() {
    while (objStar != nullptr && objStar->ActiveInHierarchy()) {
        co_await WaitSeconds(random.Range(0.0f, 2.0f));
        // The height is drawn anew for each crossing: a start at y 500 ends at 500 - 1012 = -512.
        const float y = random.Range(282.0f, 750.0f);
        if (tweenPos != nullptr) {
            tweenPos->from = {startX, y, 0.0f, 0.0f};
            tweenPos->to = {-startX, y - crossDrop, 0.0f, 0.0f};
            tweenPos->duration = crossSeconds;
            tweenPos->Restart();
        }
        // This wait starts together with the tween, so the half second of flight is part of it.
        co_await WaitSeconds(random.Range(4.0f, 6.0f));
    }
}

} // namespace nibbora

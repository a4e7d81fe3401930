/*
 * Tints and plays a pooled spark burst, then hands its node back to the pool it was started for.
 * StartDestroyEffect stores the pool, restarts the particles and starts a timed return.
 * DestroyEffect pushes the node back at once, so both returns rely on the pool given at the latest
 * start.
 */
#include "board/BallDestroyEffect.h"

#include "platform/ObjectPool.h"
#include "platform/Node.h"
#include "platform/Sequence.h"

namespace nibbora {

void BallDestroyEffect::Awake() {
    particle = node->particles();
    if (particle != nullptr) {
        time = particle->lifetime;
    }
}

Color BallDestroyEffect::SparkColor(BallType type) {
    switch (type) {
    case BallType::Yellow:
        return {1.0f, 0.87f, 0.44f, 1.0f};
    case BallType::Green:
        return {0.5f, 0.82f, 0.1f, 1.0f};
    case BallType::Red:
        return {0.92f, 0.3f, 0.54f, 1.0f};
    case BallType::Puple:
        return {0.82f, 0.39f, 0.96f, 1.0f};
    case BallType::Blue:
        return {0.38f, 0.69f, 0.96f, 1.0f};
    case BallType::Rock:
        return {0.49f, 0.49f, 0.49f, 1.0f};
    default:
        return Color::White();
    }
}

void BallDestroyEffect::StartDestroyEffect(ObjectPool* owner, BallType type) {
    if (!node->ActiveInHierarchy()) {
        return;
    }
    pool = owner;
    if (particle != nullptr) {
        particle->startColor = SparkColor(type);
        particle->Play();
    }
    // A return still waiting from an earlier start would push the node back in the middle of the
    // new burst.
    sequences.StopAll();
    // The effect and the seconds come in as parameters, not captures: the temporary lambda is gone
    // while the coroutine still waits.
    sequences.Start("PlayDestroyEffect", [](BallDestroyEffect& effect, float seconds) -> Sequence {
        co_await WaitSeconds(seconds);
        if (effect.pool != nullptr) {
            effect.pool->Push(effect.node);
        }
    }(*this, time));
}

void BallDestroyEffect::DestroyEffect() {
    if (node->ActiveInHierarchy() && pool != nullptr) {
        pool->Push(node);
    }
}

} // namespace nibbora

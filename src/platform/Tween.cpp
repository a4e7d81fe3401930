/*
 * Turns elapsed time into a linear 0..1 progress and writes the matching value into the node. A
 * Play call sets the direction and enables the tween; each Advance then uses up the delay, moves
 * the progress, handles the ends by style and calls Sample. The curve bends only the sampled
 * value, never the stored progress, so reversing midway continues from the same value.
 */
#include "platform/Tween.h"

#include "platform/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace nibbora {

// Leaves enabled alone, so a running tween carries on from its start and waits out the delay
// again.
void Tween::ResetToBeginning() {
    factor = direction > 0 ? 0.0f : 1.0f;
    started = false;
    resetPending = true;
    Sample(factor);
}

void Tween::PlayForward() {
    Play(1.0f);
}

void Tween::PlayReverse() {
    Play(-1.0f);
}

void Tween::Restart() {
    ResetToBeginning();
    PlayForward();
}

void Tween::Play(float newDirection) {
    direction = newDirection;
    // The start depends on the direction: a reset while playing forward leaves progress at 0, and
    // PlayReverse must lift it to 1 or a Once tween would finish on its first movement.
    if (resetPending) {
        factor = direction > 0 ? 0.0f : 1.0f;
        Sample(factor);
    }
    enabled = true;
}

void Tween::Advance(float dt) {
    if (!enabled) {
        return;
    }
    if (!started) {
        started = true;
        delayLeft = delay;
    }
    if (delayLeft > 0.0f) {
        delayLeft -= dt;
        if (delayLeft > 0.0f) {
            return;
        }
        // The rest of the step still counts: with 0.1 s of delay left and a dt of 0.25, 0.15 s
        // goes into movement.
        dt = -delayLeft;
        delayLeft = 0.0f;
    }
    resetPending = false;
    // A zero duration jumps straight to the end.
    factor += duration > 0.0f ? direction * dt / duration : direction;

    bool finished = false;
    switch (style) {
    case TweenStyle::Once:
        if (direction > 0.0f ? factor >= 1.0f : factor <= 0.0f) {
            factor = std::clamp(factor, 0.0f, 1.0f);
            finished = true;
        }
        break;
    case TweenStyle::Loop:
        // Keeps the overshoot: 1.25 becomes 0.25, and -0.25 becomes 0.75 when playing backward.
        factor -= std::floor(factor);
        break;
    case TweenStyle::PingPong:
        // Reflects until back in range, so a long step may bounce twice: 2.5 becomes -0.5, then
        // 0.5, with the direction unchanged.
        while (factor > 1.0f || factor < 0.0f) {
            factor = factor > 1.0f ? 2.0f - factor : -factor;
            direction = -direction;
        }
        break;
    }
    Sample(factor);
    if (finished) {
        // Cleared before the callbacks, so one that calls Restart leaves the tween playing.
        enabled = false;
        // A callback may add listeners or restart this tween; run the ones present now.
        const auto callbacks = onFinished;
        for (const auto& callback : callbacks) {
            if (callback) {
                callback();
            }
        }
    }
}

float Tween::Evaluate(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    constexpr float pi = std::numbers::pi_v<float>;
    switch (curve) {
    case TweenCurve::Linear:
        return t;
    case TweenCurve::EaseIn:
        return 1.0f - std::cos(t * pi * 0.5f);
    case TweenCurve::EaseOut:
        return std::sin(t * pi * 0.5f);
    case TweenCurve::EaseInOut:
        return 0.5f - 0.5f * std::cos(t * pi);
    case TweenCurve::Custom:
        if (samples.empty()) {
            return t;
        }
        if (samples.size() == 1) {
            return samples.front();
        }
        {
            const float position = t * static_cast<float>(samples.size() - 1);
            // Capped so that index + 1 stays valid at t = 1: with three samples the position is 2,
            // the index 1 and the fraction 1, giving the last sample.
            const size_t index = std::min(static_cast<size_t>(position), samples.size() - 2);
            const float within = position - static_cast<float>(index);
            return samples[index] + (samples[index + 1] - samples[index]) * within;
        }
    }
    return t;
}

Float4 Tween::ValueAt(float t) const {
    const float e = Evaluate(t);
    auto mix = [e](float a, float b) { return a + (b - a) * e; };
    return {mix(from.x, to.x), mix(from.y, to.y), mix(from.z, to.z), mix(from.w, to.w)};
}

void Tween::Sample(float t) const {
    if (node == nullptr) {
        return;
    }
    const Float4 v = ValueAt(t);
    switch (kind) {
    case TweenKind::Position:
        node->SetLocalPosition({v.x, v.y, v.z});
        break;
    case TweenKind::Scale:
        node->SetLocalScale({v.x, v.y, v.z});
        break;
    case TweenKind::Rotation:
        node->SetLocalRotation(v.x);
        break;
    case TweenKind::Alpha:
        node->alpha = v.x;
        break;
    case TweenKind::Color: {
        const Color color{v.x, v.y, v.z, v.w};
        if (SpriteRenderer* sprite = node->sprite()) {
            sprite->color = color;
        }
        if (UIImage* image = node->image()) {
            image->color = color;
        }
        if (TextLabel* label = node->text()) {
            label->color = color;
        }
        break;
    }
    }
}

} // namespace nibbora

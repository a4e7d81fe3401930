#pragma once
// A tween animates one property of its node from `from` to `to` over `duration` seconds.
//
// Its progress (`factor`, 0 at `from`, 1 at `to`) moves forward or backward; a tween advances only
// while `enabled` and its node is active in the hierarchy. To restart a tween is to reset it to its
// start and play it forward: `ResetToBeginning(); PlayForward();` (or `Restart()`). A Play call
// right after ResetToBeginning starts from that direction's start, so Reset + PlayReverse also
// plays the whole way. Values are four floats: position/scale use x,y,z; rotation x (degrees
// about z); alpha x (the node's alpha, inherited by children); colour r,g,b,a (the tint of the
// node's sprite, image and label).

#include <functional>
#include <string>
#include <vector>

namespace nibbora {

class Node;

struct Float4 {
    float x = 0, y = 0, z = 0, w = 0;
    constexpr bool operator==(const Float4&) const = default;
};

enum class TweenKind { Position, Scale, Rotation, Alpha, Color };
enum class TweenCurve { Linear, EaseIn, EaseOut, EaseInOut, Custom };
enum class TweenStyle { Once, Loop, PingPong };

struct Tween {
    TweenKind kind = TweenKind::Position;
    Float4 from;
    Float4 to;
    float duration = 1.0f;
    float delay = 0.0f; ///< seconds before the first movement after a reset (or first play)
    TweenCurve curve = TweenCurve::Linear;
    std::vector<float> samples; ///< Custom curve: values at evenly spaced times over 0..1
    TweenStyle style = TweenStyle::Once;
    bool ignoreTimeScale = false; ///< UI tweens run on real time so pause panels still animate
    int group = 0;
    std::string name;
    bool enabled = false; ///< playing; cleared when a Once tween finishes
    /// Fired when a Once tween reaches the end of the direction it plays in. Not cloned.
    std::vector<std::function<void()>> onFinished;

    Node* node = nullptr; ///< the node animated; set by Node

    float Factor() const { return factor; }
    bool IsForward() const { return direction > 0; }

    /// Puts the tween at its start (`from` when playing forward) and applies it; restarts the delay.
    void ResetToBeginning();
    /// Plays toward `to` from the current progress.
    void PlayForward();
    /// Plays toward `from` from the current progress.
    void PlayReverse();
    /// ResetToBeginning + PlayForward.
    void Restart();
    /// Applies the value at progress t (0..1) to the node without changing the play state.
    void Sample(float t) const;
    /// Moves by dt seconds (the Engine picks scaled or real dt) and applies; fires onFinished.
    void Advance(float dt);

    /// The curve applied to t in 0..1.
    float Evaluate(float t) const;
    Float4 ValueAt(float t) const;

private:
    float factor = 0.0f;
    float direction = 1.0f;
    float delayLeft = 0.0f;
    bool started = false;      ///< the delay of the current play has been taken
    bool resetPending = false; ///< ResetToBeginning called and no movement since
    void Play(float newDirection);
};

} // namespace nibbora

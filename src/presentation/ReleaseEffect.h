#pragma once
// The flying star: a pooled HUD object that carries a popped ball's picture from the board to its
// goal slot (or into a ball), or a spinning coin to the bottom of the screen. On arrival it tells
// the HUD, and a bomb's star tells the board (through the HUD's hitBossBomb handler); then it goes
// back to its pool.
//
// Its node (the template "ReleaseStar" of the HUD's star pool) carries the picture on an image
// and two tweens named "tweenPos" (position) and "tweenScale" (scale). Positions are HUD units
// in the pool's space, which is the canvas's.

#include "definitions/DataMaster.h"
#include "platform/Behaviour.h"
#include "platform/Sequence.h"
#include "platform/Types.h"

#include <string>

namespace nibbora {

class ObjectPool;
struct Tween;
struct UIImage;

class ReleaseEffect : public Behaviour {
public:
    using Sprite = std::string;

    /// Seconds of a flight; a bomb's star is quicker.
    static constexpr float flightSeconds = 0.8f;
    static constexpr float bombFlightSeconds = 0.4f;
    /// A coin leaves this far above its start and is drawn this much larger than its frames.
    static constexpr float coinRise = 125.0f;
    static constexpr float coinScale = 1.5f;
    /// Seconds per frame of the coin spin.
    static constexpr float coinFrameSeconds = 0.02f;

    Tween* tweenPos = nullptr;
    Tween* tweenScale = nullptr;
    UIImage* imageBall = nullptr;
    /// The picture was made clear for reduced motion (and is lit again when it is off).
    bool hiddenForMotion = false;
    BallType type = BallType::End;
    BombType bombType = BombType::End;
    ObjectPool* pool = nullptr;
    bool isUfoHit = false;

    /// Binds the parts of its node (errors are logged).
    void Awake() override;
    /// Registers OnFinishedReleaseEffect as the finish handler of tweenPos. Once, at creation.
    void Init();
    /// Starts a flight from `fromPos` to `toPos`; types that do not fly return at once.
    void ShowReleaseEffect(ObjectPool* pool, BallType type, Point2 fromPos, Point2 toPos, BombType bombType,
                           bool isUfoHit, const Sprite& spritePick);
    /// A coin flight from `fromPos` raised by coinRise to `toPos`, with the duration the position
    /// tween already has.
    void ShowGetCoinEffect(ObjectPool* pool, Point2 fromPos, Point3 toPos);
    /// Arrival: the HUD counts it, a bomb hurts the boss, the object goes back to its pool.
    void OnFinishedReleaseEffect();
    /// Whether the object is flying (out of its pool).
    bool IsFlying() const;

private:
    Point2 baseSize; ///< the template's picture size, for pictures whose own size is unknown

    /// The picture at its own size (the template's size when unknown), times `scale`.
    void ShowPicture(const Sprite& picture, float scale);
    Sequence PlayCoinAnim();
};

} // namespace nibbora

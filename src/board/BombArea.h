#pragma once
// The sensor of one bomb size: a trigger circle on the ball layer that keeps the list of living
// balls inside it while its bomb is armed or going off. The board scene holds three, one per
// size (objBombAreaS/M/L); their radii are settings of the scene objects and are what makes the
// sizes differ. GameMaster uses at most one at a time: SetBombArea activates it at the bomb,
// DisableBombArea (or the end of a blast) switches it off again.
//
// (The game calls this component the bomb; it is named for its role here because the blast,
// GameMaster::Bomb, carries the other name.)
//
// Balls are not owned: the list holds handles into the board's pool. A ball leaves the list when its
// trigger contact ends (it rolled out, was switched off or went back to the pool).

#include "board/BallHandle.h"
#include "platform/Behaviour.h"

#include <cstdint>
#include <vector>

namespace nibbora {

class Ball;
class Collider;

class BombArea : public Behaviour {
public:
    /// The living balls whose solid collider is inside the area, in the order they entered.
    std::vector<BallHandle> bombAreaBalls;
    /// The ball of the latest trigger event.
    BallHandle ball;
    /// The bomb ball this area currently belongs to.
    BallHandle syncBomb;

    /// A ball-layer collider of a ball began to overlap: listed unless listed already or dead.
    void OnTriggerEnter2D(Collider& other) override;
    /// A listed ball left: its highlight goes (HideGlowEffect(false)) and it is unlisted.
    void OnTriggerExit2D(Collider& other) override;

    /// Empties the list, belongs to `bomb`, moves to the bomb's world position and switches on.
    /// An area that was on starts over, so the balls already inside are listed afresh.
    void InitBomb(Ball* bomb);
    /// Highlight on / off on every listed ball (Ball::ShowBombArea / HideBombArea).
    void ShowBombArea();
    void HideBombArea();
    /// HideBombArea, empties the list and switches the area off.
    void ClearBallList();
    /// Lists a ball unless it is listed already (the board adds the boss this way).
    void AddBombArea(Ball* target);
    /// A copy of the list, safe to walk while balls are killed and replaced.
    std::vector<BallHandle> GetBombAreaBalls() const { return bombAreaBalls; }
    int32_t GetBombAreaBallsCount() const { return static_cast<int32_t>(bombAreaBalls.size()); }
    Ball* GetSyncBall() const { return syncBomb.Get(); }

private:
    static Ball* BallOf(Collider& other);
};

} // namespace nibbora

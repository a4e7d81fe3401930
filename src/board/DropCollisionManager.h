#pragma once
// The floor sensor of the container: it sits on the floor's body and tells the board when a drop
// (seed, flower or fruit) begins or ends touching the floor. Contacts reach it after the physics
// step, so the board may kill and create balls from here.

#include "platform/Behaviour.h"

namespace nibbora {

class Ball;
class Collider;

class DropCollisionManager : public Behaviour {
public:
    /// The drop of the latest contact (not owned; it may have gone back to the pool since).
    Ball* ball = nullptr;

    void OnCollisionEnter2D(Collider& other) override;
    void OnCollisionExit2D(Collider& other) override;

private:
    /// The drop whose solid collider on the ball layer is `other`, or null.
    static Ball* DropOf(Collider& other);
};

} // namespace nibbora

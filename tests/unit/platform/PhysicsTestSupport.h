#pragma once
// Helpers of the physics tests: a U-shaped container like the board's, balls like the board's
// (a solid circle on the ball layer plus a touch trigger on the touch layer) and fixed stepping.

#include "platform/Physics2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace nibbora::test {

inline constexpr float kStep = 0.02f;
inline constexpr float kBallRadius = 0.4f;
inline constexpr float kTouchRadius = 0.45f;
inline constexpr float kContainerHalfWidth = 2.8f;

// Floor with its top at y = 0 and two walls, inner width 5.6 and 12 units high.
inline std::unique_ptr<PhysicsBody> MakeContainer(Physics2D& physics, Node* node = nullptr) {
    auto body = physics.CreateBody(node, {.type = BodyType::Static});
    body->AddBox({kContainerHalfWidth + 0.5f, 0.5f}, {0.0f, -0.5f});
    body->AddBox({0.25f, 6.0f}, {-kContainerHalfWidth - 0.25f, 6.0f});
    body->AddBox({0.25f, 6.0f}, {kContainerHalfWidth + 0.25f, 6.0f});
    return body;
}

// A ball template's material: 45 balls spawned at once (overlapping, as the first fill does) are
// all asleep within three seconds.
inline ColliderDef BallMaterial() {
    return {.layer = PhysicsLayers::Ball, .friction = 0.5f, .restitution = 0.05f, .density = 1.0f};
}

struct TestBall {
    std::unique_ptr<PhysicsBody> body;
    Collider* solid = nullptr;
    Collider* touch = nullptr;
};

inline TestBall MakeBall(Physics2D& physics, Point2 at, Node* node = nullptr) {
    TestBall ball;
    ball.body = physics.CreateBody(node, {.position = at, .linearDamping = 0.5f, .angularDamping = 1.0f});
    ball.solid = ball.body->AddCircle(kBallRadius, {}, BallMaterial());
    ball.touch = ball.body->AddCircle(kTouchRadius, {}, {.layer = PhysicsLayers::Touch, .isTrigger = true});
    return ball;
}

// The board's spawn columns: seven from -2.4 to 2.4, each ball a little higher than the last.
inline Point2 SpawnPosition(int n) {
    return {static_cast<float>(n % 7) * 0.8f - 2.4f, 4.0f + 0.05f * n};
}

inline std::vector<TestBall> DropBalls(Physics2D& physics, int count) {
    std::vector<TestBall> balls;
    for (int n = 1; n <= count; ++n) {
        balls.push_back(MakeBall(physics, SpawnPosition(n)));
    }
    return balls;
}

// Steps as the engine does (step, then dispatch), collecting the events when asked.
inline void StepFor(Physics2D& physics, float seconds, std::vector<ContactEvent>* events = nullptr) {
    const int steps = static_cast<int>(seconds / kStep + 0.5f);
    for (int i = 0; i < steps; ++i) {
        physics.Step(kStep);
        physics.DispatchContacts([&](const ContactEvent& e) {
            if (events != nullptr) {
                events->push_back(e);
            }
        });
    }
}

// Every event of the queue, in order.
inline std::vector<ContactEvent> Drain(Physics2D& physics) {
    std::vector<ContactEvent> events;
    physics.DispatchContacts([&](const ContactEvent& e) { events.push_back(e); });
    return events;
}

} // namespace nibbora::test

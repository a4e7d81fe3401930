// A body's motion controls (one-shot force, impulse, mass, frozen rotation, rotation step), the
// writeback of its placement to its node, and the ties between bodies, colliders and nodes.

#include "PhysicsTestSupport.h"
#include "platform/Node.h"

namespace nibbora::test {
namespace {

constexpr float kTolerance = 1e-5f;

TEST(PhysicsBodyTest, GivenABodyOfMass2_WhenAOneShotForceActs_ThenOnlyTheNextStepAccelerates) {
    // No gravity, so velocity changes only through what the test applies.
    Physics2D physics{{0.0f, 0.0f}};
    auto body = physics.CreateBody(nullptr, {.mass = 2.0f});
    body->AddCircle(0.4f);
    ASSERT_NEAR(body->GetMass(), 2.0f, kTolerance);

    // Takes a force, not an impulse, and uses it up in the next step: 4 / 2 = 2 units of
    // acceleration for one step. The second step must leave the velocity exactly as it was.
    body->AddForceImpulse({4.0f, -2.0f});
    physics.Step(kStep);
    const Point2 afterOne = body->GetVelocity();
    physics.Step(kStep);

    EXPECT_NEAR(afterOne.x, 4.0f / 2.0f * kStep, kTolerance);
    EXPECT_NEAR(afterOne.y, -2.0f / 2.0f * kStep, kTolerance);
    EXPECT_EQ(body->GetVelocity(), afterOne);

    body->AddImpulse({2.0f, 0.0f});
    // An impulse changes the velocity at once, without a step, by 2 / 2 = 1.
    EXPECT_NEAR(body->GetVelocity().x, afterOne.x + 1.0f, kTolerance);
}

TEST(PhysicsBodyTest, GivenAMassOverride_WhenRotationIsFrozenOrTheOverrideCleared_ThenTheRightMassHolds) {
    Physics2D physics;
    auto body = physics.CreateBody(nullptr, {.mass = 3.0f});
    body->AddCircle(0.4f, {}, {.density = 1.0f});

    // Freezing rotation and adding a collider both touch the body's mass data. Neither may replace
    // the mass that was set with one worked out from the shapes.
    body->SetFreezeRotation(true);
    EXPECT_NEAR(body->GetMass(), 3.0f, kTolerance);
    body->AddCircle(0.2f, {0.5f, 0.0f});
    EXPECT_NEAR(body->GetMass(), 3.0f, kTolerance);

    // Zero clears the override, and the mass is again density times area, summed over the
    // colliders: π × (0.4² + 0.2²), about 0.628.
    body->SetMass(0.0f);
    EXPECT_NEAR(body->GetMass(), 3.14159265f * (0.16f + 0.04f), 1e-4f);

    TestBall ball = MakeBall(physics, {});
    EXPECT_NEAR(ball.body->GetMass(), 3.14159265f * 0.16f, 1e-4f); // its touch trigger weighs nothing
}

TEST(PhysicsBodyTest, GivenAFrozenBallOnASlope_WhenItSlidesDown_ThenItNeverTurns) {
    Physics2D physics;
    auto slope = physics.CreateBody(nullptr, {.type = BodyType::Static});
    // The tilt of -20 degrees lowers the right side. High friction lets the contact turn a ball,
    // so the frozen one is exposed to the same effect that sets the free one rolling.
    slope->AddBox({4.0f, 0.2f}, {}, -20.0f, {.friction = 0.9f});
    auto frozen = physics.CreateBody(nullptr, {.position = {-1.0f, 1.2f}, .freezeRotation = true});
    frozen->AddCircle(0.4f, {}, {.friction = 0.9f});
    auto rolling = physics.CreateBody(nullptr, {.position = {1.0f, 0.6f}});
    rolling->AddCircle(0.4f, {}, {.friction = 0.9f});

    StepFor(physics, 1.0f);

    EXPECT_TRUE(frozen->IsRotationFrozen());
    // Compared exactly, not within a tolerance: a frozen body must not gather even a tiny angle.
    EXPECT_EQ(frozen->GetRotation(), 0.0f);
    EXPECT_LT(rolling->GetRotation(), -10.0f); // rolling down to the right turns clockwise
}

TEST(PhysicsBodyTest, GivenAMovingBody_WhenTheRotationStepTurnsIt_ThenItKeepsItsVelocityAndPosition) {
    Physics2D physics{{0.0f, 0.0f}};
    auto body = physics.CreateBody(
        nullptr, {.position = {1.0f, 2.0f}, .angleDegrees = 30.0f, .velocity = {0.5f, 0.0f}});
    body->AddCircle(0.4f);

    // The turn is applied directly, with no physics step: 30 + 0.02 × -10 = 29.8 degrees. Position
    // and velocity are therefore expected to be exactly unchanged.
    body->MoveRotation(body->GetRotation() + kStep * -10.0f);

    EXPECT_NEAR(body->GetRotation(), 29.8f, 1e-4f);
    EXPECT_EQ(body->GetPosition(), (Point2{1.0f, 2.0f}));
    EXPECT_EQ(body->GetVelocity(), (Point2{0.5f, 0.0f}));
}

TEST(PhysicsBodyTest, GivenABallNodeUnderAnOffsetParent_WhenItFalls_ThenTheNodeFollowsItsBody) {
    Physics2D physics;
    Node board("board");
    board.SetLocalPosition({1.0f, -2.0f, 0.0f});
    Node& ballNode = board.AddChild("ball");
    // In world terms the ball starts at (1 + 0.5, -2 + 6) = (1.5, 4). The body moves in world
    // coordinates, so writing it back must take the parent's offset off again.
    ballNode.SetLocalPosition({0.5f, 6.0f, 0.0f});
    ballNode.SetBody(physics.CreateBody(&ballNode, {.angularVelocity = 90.0f}));
    Collider* solid = ballNode.body->AddCircle(0.4f, {}, {.layer = PhysicsLayers::Ball});
    Node& touchNode = ballNode.AddChild("touch");
    // This collider belongs to the ball's body but reports the child node as its own, so GetBody
    // and GetNode lead to different nodes. A handler that wants the ball has to go through the
    // parent.
    Collider* touch = ballNode.body->AddCircle(
        0.45f, {}, {.layer = PhysicsLayers::Touch, .isTrigger = true, .node = &touchNode});

    StepFor(physics, 0.5f);

    const Point2 p = ballNode.body->GetPosition();
    EXPECT_NEAR(p.x, 1.5f, kTolerance);
    EXPECT_LT(p.y, 3.0f);
    EXPECT_NEAR(ballNode.WorldPosition().x, p.x, kTolerance);
    EXPECT_NEAR(ballNode.WorldPosition().y, p.y, kTolerance);
    EXPECT_NEAR(ballNode.WorldRotation(), ballNode.body->GetRotation(), 1e-3f);
    // Turning at 90 degrees per second for half a second gives 45 degrees.
    EXPECT_NEAR(ballNode.WorldRotation(), 45.0f, 1e-3f);
    EXPECT_EQ(solid->GetNode(), &ballNode);
    EXPECT_EQ(touch->GetNode(), &touchNode);
    EXPECT_EQ(touch->GetBody(), ballNode.body.get());
    EXPECT_EQ(physics.OverlapPoint(p, PhysicsLayers::Bit(PhysicsLayers::Touch))->GetNode()->Parent(),
              &ballNode);
}

TEST(PhysicsBodyTest, GivenABodyThatOutlivesItsWorld_WhenUsedAfterwards_ThenNothingHappens) {
    auto physics = std::make_unique<Physics2D>();
    // The caller owns the body, so it may live longer than the world that made it. From then on
    // its calls must do nothing instead of reaching into the destroyed world.
    auto body = physics->CreateBody(nullptr, {.position = {1.0f, 1.0f}});
    Collider* collider = body->AddCircle(0.4f);

    physics.reset();
    body->SetTransform({3.0f, 3.0f}, 0.0f);
    body->AddForceImpulse({1.0f, 0.0f});
    collider->SetEnabled(false);
    collider->SetEnabled(true);

    EXPECT_FALSE(body->IsEnabled());
    EXPECT_EQ(collider->GetBody(), body.get());
    // Even now a collider is returned and tied to the body, so callers can use the result without
    // a null check.
    EXPECT_EQ(body->AddCircle(0.2f)->GetBody(), body.get());
}

TEST(PhysicsBodyTest, GivenOneOfTwoColliders_WhenDestroyed_ThenTheOtherStaysAndQueriesNoLongerFindIt) {
    Physics2D physics{{0.0f, 0.0f}};
    TestBall ball = MakeBall(physics, {0.0f, 0.0f});

    // Takes effect at once: no step runs before the queries. The touch pointer must not be used
    // from here on.
    ball.body->DestroyCollider(ball.touch);

    EXPECT_EQ(ball.body->GetColliderCount(), 1);
    EXPECT_EQ(ball.body->GetCollider(0), ball.solid);
    EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}, PhysicsLayers::Bit(PhysicsLayers::Touch)), nullptr);
    // The same point is asked for on the other layer, which shows that only the one collider was
    // removed and not the whole body.
    EXPECT_EQ(physics.OverlapPoint({0.0f, 0.0f}, PhysicsLayers::Bit(PhysicsLayers::Ball)), ball.solid);
}

} // namespace
} // namespace nibbora::test

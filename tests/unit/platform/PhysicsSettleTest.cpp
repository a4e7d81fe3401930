// A heap of balls in the container: it settles, stays inside, does not interpenetrate, and the
// same set-up stepped the same number of times gives bit-identical placements.

#include "PhysicsTestSupport.h"

#include <bit>
#include <cstdint>

namespace nibbora::test {
namespace {

constexpr float kStillSpeed = 0.05f; // units per second: "nearly still"
// A heap six balls high sinks into itself by about 0.015 at 8/3 iterations: the solver's residual.
constexpr float kOverlapTolerance = 0.025f;

TEST(PhysicsSettleTest,
     Given45BallsDroppedIntoTheContainer_WhenThreeSecondsPass_ThenTheHeapIsStillInsideAndApart) {
    Physics2D physics;
    auto container = MakeContainer(physics);
    auto balls = DropBalls(physics, 45);

    StepFor(physics, 3.0f);

    for (size_t i = 0; i < balls.size(); ++i) {
        const PhysicsBody& body = *balls[i].body;
        const Point2 p = body.GetPosition();
        EXPECT_TRUE(!body.IsAwake() || body.GetVelocity().Length() < kStillSpeed) << "ball " << i;
        EXPECT_GT(p.y, kBallRadius - kOverlapTolerance) << "ball " << i;
        EXPECT_LT(std::abs(p.x), kContainerHalfWidth - kBallRadius + kOverlapTolerance) << "ball " << i;
        for (size_t j = i + 1; j < balls.size(); ++j) {
            EXPECT_GT(Point2::Distance(p, balls[j].body->GetPosition()),
                      2.0f * kBallRadius - kOverlapTolerance)
                << "balls " << i << " and " << j;
        }
    }
}

TEST(PhysicsSettleTest, GivenTwoIdenticalWorlds_WhenSteppedAlike_ThenEveryPlacementIsBitIdentical) {
    auto run = [] {
        Physics2D physics;
        auto container = MakeContainer(physics);
        auto balls = DropBalls(physics, 45);
        StepFor(physics, 1.0f);
        // A push in the middle, as the board's stir does, so that more than free fall is compared.
        for (auto& ball : balls) {
            const float a = ball.body->GetPosition().y - 3.5f;
            ball.body->AddForceImpulse({-0.75f * a, -1.5f * a});
            ball.body->MoveRotation(ball.body->GetRotation() - 10.0f * kStep);
        }
        StepFor(physics, 1.0f);
        std::vector<uint32_t> bits;
        for (const auto& ball : balls) {
            bits.push_back(std::bit_cast<uint32_t>(ball.body->GetPosition().x));
            bits.push_back(std::bit_cast<uint32_t>(ball.body->GetPosition().y));
            bits.push_back(std::bit_cast<uint32_t>(ball.body->GetRotation()));
        }
        return bits;
    };

    const auto first = run();
    const auto second = run();

    EXPECT_EQ(first, second);
}

} // namespace
} // namespace nibbora::test

// The touch query (a point against a layer mask) and the neighbour query (all colliders
// overlapping a circle), the two questions the board asks of the physics.

#include "PhysicsTestSupport.h"

#include <algorithm>

namespace nibbora::test {
namespace {

constexpr uint32_t kBallMask = PhysicsLayers::Bit(PhysicsLayers::Ball);   // 256
constexpr uint32_t kTouchMask = PhysicsLayers::Bit(PhysicsLayers::Touch); // 1024
constexpr float kNeighbourRadius = 0.897f;

// Balls hang in the air (no gravity) so that placements stay exact.
struct QueryWorld {
    Physics2D physics{{0.0f, 0.0f}};
};

TEST(PhysicsQueryTest,
     GivenABallUnderThePoint_WhenQueryingTheTouchMask_ThenItsTouchColliderIsFoundNotTheSolidOne) {
    QueryWorld w;
    TestBall ball = MakeBall(w.physics, {1.0f, 2.0f});

    // The point is about 0.14 from the centre and so inside both circles. The mask alone decides
    // which collider is returned.
    EXPECT_EQ(w.physics.OverlapPoint({1.1f, 2.1f}, kTouchMask), ball.touch);
    EXPECT_EQ(w.physics.OverlapPoint({1.1f, 2.1f}, kBallMask), ball.solid);
    // Inside the touch ring but outside the solid circle.
    EXPECT_EQ(w.physics.OverlapPoint({1.0f, 2.43f}, kTouchMask), ball.touch);
    // The point is 0.43 from the centre, between the solid radius of 0.4 and the touch radius of
    // 0.45. The next one, at 0.5, is outside both.
    EXPECT_EQ(w.physics.OverlapPoint({1.0f, 2.43f}, kBallMask), nullptr);
    EXPECT_EQ(w.physics.OverlapPoint({1.0f, 2.5f}, kTouchMask), nullptr);
}

TEST(PhysicsQueryTest, GivenTwoTouchCollidersOverlapping_WhenThePointIsInBoth_ThenTheNearerCentreWins) {
    QueryWorld w;
    TestBall left = MakeBall(w.physics, {0.0f, 0.0f});
    TestBall right = MakeBall(w.physics, {0.8f, 0.0f});

    // The point is 0.35 from the left centre and 0.45 from the right one, and the next check
    // mirrors it. Swapping the winner shows that distance decides and not the order of creation.
    EXPECT_EQ(w.physics.OverlapPoint({0.35f, 0.0f}, kTouchMask), left.touch);
    EXPECT_EQ(w.physics.OverlapPoint({0.45f, 0.0f}, kTouchMask), right.touch);
}

TEST(PhysicsQueryTest, GivenADisabledTouchColliderOrBody_WhenQuerying_ThenNothingIsFoundUntilEnabledAgain) {
    QueryWorld w;
    TestBall ball = MakeBall(w.physics, {0.0f, 0.0f});

    // Only the touch circle is disabled here, with its body left enabled, so the collider's own
    // flag must be enough to hide it.
    ball.touch->SetEnabled(false);
    EXPECT_EQ(w.physics.OverlapPoint({0.0f, 0.0f}, kTouchMask), nullptr);
    ball.touch->SetEnabled(true);
    EXPECT_EQ(w.physics.OverlapPoint({0.0f, 0.0f}, kTouchMask), ball.touch);

    ball.body->SetEnabled(false);
    EXPECT_EQ(w.physics.OverlapPoint({0.0f, 0.0f}, kTouchMask), nullptr);
    // Disabling the body hides its solid circle too, though that collider was never disabled
    // itself.
    EXPECT_TRUE(w.physics.OverlapCircleAll({0.0f, 0.0f}, 1.0f, kBallMask).empty());
}

TEST(PhysicsQueryTest,
     GivenBallsAtTableDistances_WhenQueryingTheNeighbourCircle_ThenExactlyThoseCloserThan1297AreFound) {
    // The distances close in on the limit from both sides, 1.296 inside and 1.298 outside. The
    // angles vary so that a test against a bounding box would not pass for a circle.
    struct Placement {
        float distance;
        float angleDegrees;
        bool neighbour;
    };
    // 0.897 + 0.4 = 1.297 between centres.
    const Placement placements[] = {
        {0.8f, 0.0f, true},      {1.25f, 60.0f, true},   {1.29f, 135.0f, true}, {1.296f, 200.0f, true},
        {1.298f, 250.0f, false}, {1.30f, 300.0f, false}, {1.35f, 90.0f, false}, {2.0f, 20.0f, false},
    };
    QueryWorld w;
    const Point2 centre{0.5f, 3.0f};
    TestBall middle = MakeBall(w.physics, centre);
    // The query does not leave out the ball at its own centre, so that one is expected as well.
    std::vector<Collider*> expected{middle.solid};
    std::vector<TestBall> others;
    for (const Placement& p : placements) {
        const float radians = p.angleDegrees * 3.14159265f / 180.0f;
        // Some of these balls may overlap each other, but the world is never stepped, so nothing
        // pushes them apart.
        others.push_back(
            MakeBall(w.physics, centre + Point2{std::cos(radians), std::sin(radians)} * p.distance));
        if (p.neighbour) {
            expected.push_back(others.back().solid);
        }
    }

    std::vector<Collider*> found = w.physics.OverlapCircleAll(centre, kNeighbourRadius, kBallMask);

    // Sorting both lists by address makes the comparison independent of result order, while a
    // collider reported twice would still fail it.
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST(PhysicsQueryTest, GivenAnEdgeColliderOfSeveralSegments_WhenTheCircleCoversTwo_ThenItIsReportedOnce) {
    QueryWorld w;
    auto floor = w.physics.CreateBody(nullptr, {.type = BodyType::Static});
    const Point2 points[] = {{-2.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}};
    Collider* edge = floor->AddEdge(points);
    ASSERT_NE(edge, nullptr);

    // A circle of radius 0.5 centred 0.3 above the line cuts it from x = -0.4 to 0.4, so it
    // reaches both segments around their joint at 0.
    const auto found =
        w.physics.OverlapCircleAll({0.0f, 0.3f}, 0.5f, PhysicsLayers::Bit(PhysicsLayers::Default));

    EXPECT_EQ(found, std::vector<Collider*>{edge});
    EXPECT_EQ(w.physics.OverlapPoint({0.0f, 0.0f}, ~0u), nullptr); // an edge has no inside
}

TEST(PhysicsQueryTest, GivenTheSameWorld_WhenQueryingTwice_ThenTheOrderIsTheSame) {
    QueryWorld w;
    std::vector<TestBall> balls;
    // Twelve balls form a grid of four columns and three rows, 0.8 apart, with the query circle at
    // its middle.
    for (int i = 0; i < 12; ++i) {
        balls.push_back(
            MakeBall(w.physics, {static_cast<float>(i % 4) * 0.8f, static_cast<float>(i / 4) * 0.8f}));
    }

    const auto first = w.physics.OverlapCircleAll({1.2f, 0.8f}, 1.5f, kBallMask);
    const auto second = w.physics.OverlapCircleAll({1.2f, 0.8f}, 1.5f, kBallMask);

    // With several results the order means something; an empty or single result would compare
    // equal trivially.
    EXPECT_GT(first.size(), 4u);
    EXPECT_EQ(first, second);
}

TEST(PhysicsQueryTest, GivenDegenerateShapes_WhenAdding_ThenNoColliderIsMade) {
    QueryWorld w;
    auto body = w.physics.CreateBody(nullptr);
    // Two equal points give a segment of no length.
    const Point2 samePoints[] = {{1.0f, 1.0f}, {1.0f, 1.0f}};

    EXPECT_EQ(body->AddCircle(0.0f), nullptr);
    EXPECT_EQ(body->AddBox({0.0f, 1.0f}), nullptr);
    EXPECT_EQ(body->AddEdge(samePoints), nullptr);
    // Masks have 32 bits, one for each layer, so 31 is the highest layer that fits and 32 is
    // refused.
    EXPECT_EQ(body->AddCircle(1.0f, {}, {.layer = 32}), nullptr);
    EXPECT_EQ(body->GetColliderCount(), 0);
}

} // namespace
} // namespace nibbora::test

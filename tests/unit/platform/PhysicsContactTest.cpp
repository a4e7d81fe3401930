// Contact events: triggers and collisions begin and end, are queued during the step and handed
// out after it, and still end properly (with valid pointers) when a body is disabled or destroyed.

#include "PhysicsTestSupport.h"

#include <algorithm>

namespace nibbora::test {
namespace {

using Kind = ContactEvent::Kind;

// Matches the pair in either order, so no test depends on which collider the engine reports as a
// and which as b.
bool Involves(const ContactEvent& e, const Collider* x, const Collider* y) {
    return (e.a == x && e.b == y) || (e.a == y && e.b == x);
}

// Keeps the events of one pair in the order they were dispatched, so comparing the result with a
// list checks kinds, count and order at once. Colliders are compared by address and not
// dereferenced, so this also works on events kept after a collider is gone.
std::vector<Kind> KindsBetween(const std::vector<ContactEvent>& events, const Collider* x,
                               const Collider* y) {
    std::vector<Kind> kinds;
    for (const auto& e : events) {
        if (Involves(e, x, y)) {
            kinds.push_back(e.kind);
        }
    }
    return kinds;
}

bool AnyInvolves(const std::vector<ContactEvent>& events, const Collider* x) {
    return std::any_of(events.begin(), events.end(),
                       [&](const ContactEvent& e) { return e.a == x || e.b == x; });
}

// The members depend on their order: the world is declared first, so it is built before the bodies
// made from it and destroyed after them.
class PhysicsContactTest : public testing::Test {
protected:
    Physics2D physics;
    std::unique_ptr<PhysicsBody> floorBody = physics.CreateBody(nullptr, {.type = BodyType::Static});
    // Sizes are half extents: a half height of 0.5 centred at y = -0.5 puts the top at y = 0 and
    // the underside at y = -1, with x running from -3 to 3.
    Collider* floor = floorBody->AddBox({3.0f, 0.5f}, {0.0f, -0.5f});
    std::unique_ptr<PhysicsBody> areaBody = physics.CreateBody(nullptr, {.type = BodyType::Static});
    // A bomb-area-like trigger on the ball layer, 1.2 units high, well above the floor.
    Collider* area =
        areaBody->AddBox({1.0f, 0.6f}, {0.0f, 3.0f}, 0.0f, {.layer = PhysicsLayers::Ball, .isTrigger = true});

    // A ball resting on the floor inside a second trigger that reaches down to the floor.
    Collider* AddLowArea() {
        // The circle spans y from -0.6 to 1.4 and the upper area begins at 2.4, so a ball resting
        // on the floor is inside this trigger only.
        return areaBody->AddCircle(1.0f, {0.0f, 0.4f}, {.layer = PhysicsLayers::Ball, .isTrigger = true});
    }
};

TEST_F(PhysicsContactTest,
       GivenABallFallingThroughATrigger_WhenItLands_ThenTriggerEnterExitThenCollisionEnter) {
    // The ball's underside starts at 4.6, above the area's top at 3.6, so the enter comes from the
    // fall and not from an overlap at the start.
    TestBall ball = MakeBall(physics, {0.0f, 5.0f});
    std::vector<ContactEvent> events;

    StepFor(physics, 2.0f, &events);

    EXPECT_EQ(KindsBetween(events, area, ball.solid), (std::vector{Kind::TriggerEnter, Kind::TriggerExit}));
    ASSERT_FALSE(KindsBetween(events, floor, ball.solid).empty());
    // Only the first floor event is fixed, because a small bounce may add further exits and enters
    // after it.
    EXPECT_EQ(KindsBetween(events, floor, ball.solid).front(), Kind::CollisionEnter);
    EXPECT_FALSE(AnyInvolves(events, ball.touch)); // the touch layer collides with nothing
}

TEST_F(PhysicsContactTest, GivenABouncyBall_WhenItBounces_ThenCollisionEnterAndExitAlternate) {
    // At x = 2.5 the ball covers 2.1 to 2.9: still over the floor, which ends at 3, and clear of
    // the area, which ends at 1.
    auto body = physics.CreateBody(nullptr, {.position = {2.5f, 2.0f}});
    Collider* bouncy = body->AddCircle(0.4f, {}, {.layer = PhysicsLayers::Ball, .restitution = 0.9f});
    std::vector<ContactEvent> events;

    StepFor(physics, 2.5f, &events);

    const auto kinds = KindsBetween(events, floor, bouncy);
    // Three events mean enter, exit and enter again, so at least one full bounce was seen before
    // the alternation is checked.
    ASSERT_GE(kinds.size(), 3u);
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(kinds[i], i % 2 == 0 ? Kind::CollisionEnter : Kind::CollisionExit) << "event " << i;
    }
}

TEST_F(PhysicsContactTest,
       GivenARestingBallInATrigger_WhenItsBodyIsDisabled_ThenTheNextDispatchEndsBothContacts) {
    Collider* low = AddLowArea();
    // A centre at 0.41 is 0.01 above the resting height of 0.4, so the ball settles almost at
    // once.
    TestBall ball = MakeBall(physics, {0.0f, 0.41f});
    StepFor(physics, 1.0f);
    // StepFor dispatches after each step even when it collects nothing. The queue must be empty
    // here, or older events would mix with those caused by the disabling.
    ASSERT_EQ(physics.GetPendingContactCount(), 0u);

    ball.body->SetEnabled(false);
    // No step runs between the disabling and this drain, so SetEnabled itself has to queue the
    // exits.
    const auto events = Drain(physics);

    EXPECT_EQ(KindsBetween(events, low, ball.solid), std::vector{Kind::TriggerExit});
    EXPECT_EQ(KindsBetween(events, floor, ball.solid), std::vector{Kind::CollisionExit});
    // The total also shows that the touch collider, which goes down with the same body, adds no
    // events of its own.
    EXPECT_EQ(events.size(), 2u);

    // Both contacts must begin anew after enabling, which shows that the earlier exits really
    // cleared the pairs.
    ball.body->SetEnabled(true);
    std::vector<ContactEvent> again;
    StepFor(physics, 0.1f, &again);
    EXPECT_EQ(KindsBetween(again, low, ball.solid), std::vector{Kind::TriggerEnter});
    EXPECT_EQ(KindsBetween(again, floor, ball.solid), std::vector{Kind::CollisionEnter});
}

TEST_F(PhysicsContactTest,
       GivenARestingBall_WhenItsBodyIsDestroyed_ThenExitsArriveWithAValidDestroyedCollider) {
    Collider* low = AddLowArea();
    TestBall ball = MakeBall(physics, {0.0f, 0.41f});
    StepFor(physics, 1.0f);
    Collider* solid = ball.solid;

    ball.body.reset();
    // The pointers are only good until the dispatch returns, so look at them inside it.
    std::vector<ContactEvent> events;
    int destroyedSeen = 0;
    physics.DispatchContacts([&](const ContactEvent& e) {
        events.push_back(e);
        // Picks the ball's side of the event. If a is not the solid collider, b is taken, and the
        // checks after the dispatch confirm that both events belong to it.
        const Collider* gone = e.a == solid ? e.a : e.b;
        // Adds 1 for each event whose collider is marked destroyed and has neither node nor body,
        // so two exits give 2.
        destroyedSeen += gone->IsDestroyed() && gone->GetNode() == nullptr && gone->GetBody() == nullptr;
    });

    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(KindsBetween(events, low, solid), std::vector{Kind::TriggerExit});
    EXPECT_EQ(KindsBetween(events, floor, solid), std::vector{Kind::CollisionExit});
    EXPECT_EQ(destroyedSeen, 2);
    EXPECT_EQ(physics.GetPendingContactCount(), 0u);
}

TEST_F(PhysicsContactTest,
       GivenAHandlerThatDestroysTheBall_WhenItLands_ThenTheExitsQueuedMeanwhileAreDispatchedToo) {
    TestBall ball = MakeBall(physics, {0.0f, 1.0f});
    std::vector<ContactEvent> seen;
    // Destroys the body from inside the dispatch, so its exit is queued while the queue is still
    // being handed out.
    auto handler = [&](const ContactEvent& e) {
        seen.push_back(e);
        if (e.kind == Kind::CollisionEnter && ball.body) {
            ball.body.reset();
        }
    };

    // Runs for at most 100 steps, or two seconds, and stops once the handler has destroyed the
    // body. The exit must therefore come from the same DispatchContacts call as the enter, as no
    // later one follows in the loop.
    for (int i = 0; i < 100 && ball.body; ++i) {
        physics.Step(kStep);
        physics.DispatchContacts(handler);
    }

    ASSERT_EQ(ball.body, nullptr);
    EXPECT_EQ(KindsBetween(seen, floor, ball.solid),
              (std::vector{Kind::CollisionEnter, Kind::CollisionExit}));
    EXPECT_EQ(physics.GetPendingContactCount(), 0u);
    // One more step must not report the destroyed pair a second time.
    physics.Step(kStep);
    EXPECT_TRUE(Drain(physics).empty());
}

TEST_F(PhysicsContactTest,
       GivenARestingBall_WhenItsSolidColliderIsDisabled_ThenItsContactsEndAndItFallsThrough) {
    TestBall ball = MakeBall(physics, {0.0f, 0.41f});
    StepFor(physics, 0.5f);

    // Only the solid circle is switched off. The body stays enabled and keeps falling, and its
    // touch circle collides with nothing that could hold it.
    ball.solid->SetEnabled(false);
    const auto events = Drain(physics);
    StepFor(physics, 0.5f);

    EXPECT_EQ(KindsBetween(events, floor, ball.solid), std::vector{Kind::CollisionExit});
    EXPECT_LT(ball.body->GetPosition().y, 0.0f);
}

TEST_F(PhysicsContactTest,
       GivenASleepingStackOfThree_WhenTheMiddleBallIsDisabled_ThenTheTopOneFallsOntoTheBottomOne) {
    // The centres are 0.8 apart, which is two radii, so the balls start just touching and settle
    // into a column beside the area.
    TestBall bottom = MakeBall(physics, {-2.0f, 0.41f});
    TestBall middle = MakeBall(physics, {-2.0f, 1.21f});
    TestBall top = MakeBall(physics, {-2.0f, 2.01f});
    StepFor(physics, 2.0f);
    // The top ball has to be asleep first, since the test is about the disabling waking it.
    ASSERT_FALSE(top.body->IsAwake());

    middle.body->SetEnabled(false);
    StepFor(physics, 1.0f);

    // The bottom ball rests at 0.4 and the top one two radii higher, at 0.4 + 0.8 = 1.2.
    EXPECT_NEAR(top.body->GetPosition().y, 1.2f, 0.03f);
}

TEST_F(PhysicsContactTest, GivenASleepingBall_WhenATriggerAppearsOverItAndMovesAway_ThenItEntersAndExits) {
    TestBall ball = MakeBall(physics, {-2.0f, 0.41f});
    StepFor(physics, 2.0f);
    ASSERT_FALSE(ball.body->IsAwake());

    auto bombArea = physics.CreateBody(nullptr, {.type = BodyType::Static, .position = {-2.0f, 0.4f}});
    Collider* trigger = bombArea->AddCircle(1.0f, {}, {.layer = PhysicsLayers::Ball, .isTrigger = true});
    std::vector<ContactEvent> entered;
    // A duration of kStep gives int(1 + 0.5) = 1, so exactly one step has to find the overlap with
    // the sleeping ball.
    StepFor(physics, kStep, &entered);
    bombArea->SetTransform({2.0f, 4.0f}, 0.0f);
    std::vector<ContactEvent> left;
    StepFor(physics, kStep, &left);

    EXPECT_EQ(KindsBetween(entered, trigger, ball.solid), std::vector{Kind::TriggerEnter});
    EXPECT_EQ(KindsBetween(left, trigger, ball.solid), std::vector{Kind::TriggerExit});
}

TEST_F(PhysicsContactTest, GivenAnEdgeFloorOfTwoSegments_WhenABallRestsOnTheirJoint_ThenOneEnterIsReported) {
    // The ball on this raised edge reaches up to about 2.3, just under the area's lower side at
    // 2.4, so it rests clear of that trigger.
    auto edgeBody = physics.CreateBody(nullptr, {.type = BodyType::Static, .position = {0.0f, 1.5f}});
    const Point2 points[] = {{-2.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}};
    Collider* edge = edgeBody->AddEdge(points);
    // Resting on the joint from the start: both segments touch it at once, with no bounce.
    TestBall ball = MakeBall(physics, {0.0f, 1.5f + kBallRadius + 0.005f});
    std::vector<ContactEvent> events;

    StepFor(physics, 1.0f, &events);
    // This time the floor side of the pair is destroyed, and its two touching segments must still
    // give a single exit.
    edgeBody.reset();
    const auto ended = Drain(physics);

    EXPECT_EQ(KindsBetween(events, edge, ball.solid), std::vector{Kind::CollisionEnter});
    EXPECT_EQ(KindsBetween(ended, edge, ball.solid), std::vector{Kind::CollisionExit});
}

TEST_F(PhysicsContactTest,
       GivenTheBallLayerNoLongerCollidingWithDefault_WhenABallFalls_ThenItPassesTheFloorSilently) {
    PhysicsLayers layers;
    // Clears this one pair in an otherwise default table, which is set before the ball exists.
    layers.SetCollision(PhysicsLayers::Ball, PhysicsLayers::Default, false);
    physics.SetLayers(layers);
    TestBall ball = MakeBall(physics, {2.5f, 1.0f});
    std::vector<ContactEvent> events;

    StepFor(physics, 1.0f, &events);

    // Below -1 the centre has passed the floor's underside, so the ball went right through and is
    // not merely sunk into it.
    EXPECT_LT(ball.body->GetPosition().y, -1.0f);
    EXPECT_FALSE(AnyInvolves(events, floor));
    EXPECT_FALSE(physics.GetLayers().Collides(PhysicsLayers::Touch, PhysicsLayers::Touch));
}

} // namespace
} // namespace nibbora::test

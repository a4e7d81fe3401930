// Bodies built from a scene node's collider data: every kind of shape, a collider on a child
// node, and bad entries reported with the node's path and skipped.

#include "platform/ColliderBuilder.h"

#include "platform/Physics2D.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace nibbora {
namespace {

// Malformed JSON makes parse throw, so a typo in a test's text fails that test instead of
// producing a node without colliders.
void SetColliders(Node& node, const char* text) {
    node.colliderData = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
}

TEST(ColliderBuilderTest, GivenABallTemplatesData_WhenBuilt_ThenItsTouchColliderBelongsToTheChildOnItsLayer) {
    Physics2D physics;
    Node ball("Ball");
    ball.layer = PhysicsLayers::Ball;
    Node& touch = ball.AddChild("CheckCol");
    // The second shape names the child in "node" and so belongs to it, yet both shapes end up on
    // the one body of the parent. The first names neither node nor layer and takes both from the
    // ball.
    SetColliders(ball, R"({"body": "dynamic", "mass": 0.05, "linearDamping": 0.3, "shapes": [
        {"circle": 0.4, "friction": 0.5},
        {"circle": 0.45, "layer": 10, "trigger": true, "node": "CheckCol"}]})");

    const auto problems = ColliderBuilder::BuildBody(physics, ball);

    EXPECT_TRUE(problems.empty());
    ASSERT_NE(ball.body, nullptr);
    EXPECT_EQ(ball.body->GetType(), BodyType::Dynamic);
    // The mass is the body's own "mass" entry, not something worked out from the two circles.
    EXPECT_FLOAT_EQ(ball.body->GetMass(), 0.05f);
    ASSERT_EQ(ball.body->GetColliderCount(), 2);
    const Collider* solid = ball.body->GetCollider(0);
    // Colliders keep the order of the "shapes" list, which is what lets the test tell them apart
    // by index.
    const Collider* check = ball.body->GetCollider(1);
    EXPECT_EQ(solid->GetNode(), &ball);
    EXPECT_EQ(solid->GetLayer(), PhysicsLayers::Ball) << "a shape without a layer takes its node's";
    EXPECT_FALSE(solid->IsTrigger());
    EXPECT_EQ(check->GetNode(), &touch);
    EXPECT_EQ(check->GetLayer(), PhysicsLayers::Touch);
    EXPECT_TRUE(check->IsTrigger());
}

TEST(ColliderBuilderTest, GivenBadShapes_WhenBuilt_ThenEachIsReportedWithItsPlaceAndTheGoodOnesStay) {
    Physics2D physics;
    Node root("Board");
    Node& floor = root.AddChild("Floor");
    // Entries 1, 3 and 4 are bad: a box with one number, a polygon that is not a list, and a node
    // name that matches no child. The box and the edge remain, hence two colliders.
    SetColliders(floor, R"({"body": "static", "shapes": [
        {"box": [3.3, 0.4], "offset": [0, -0.5]},
        {"box": [1]},
        {"edge": [[0, 0], [1, 0], [1, 1]]},
        {"polygon": 3},
        {"circle": 0.4, "node": "Missing"}]})");

    // Building starts at the root, which has no collider data itself; the body is made on the
    // child that has it.
    const auto problems = ColliderBuilder::BuildTree(physics, root);

    ASSERT_EQ(problems.size(), 3u);
    // The number in a report is the entry's position in the JSON list, not the index among the
    // colliders that were built.
    EXPECT_NE(problems[0].find("Board/Floor: colliders/shapes/1/box"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("/shapes/3"), std::string::npos) << problems[1];
    EXPECT_NE(problems[2].find("/shapes/4/node"), std::string::npos) << problems[2];
    ASSERT_NE(floor.body, nullptr);
    EXPECT_EQ(floor.body->GetType(), BodyType::Static);
    EXPECT_EQ(floor.body->GetColliderCount(), 2);
}

TEST(ColliderBuilderTest, GivenLayersThatAreNoLayerNumber_WhenBuilt_ThenTheirShapesAreReportedAndSkipped) {
    Physics2D physics;
    Node ball("Ball");
    // Only 8 is a whole number from 0 to 31. The others fail in different ways: a fraction, one
    // past the top, a value too large for a 32-bit int, and a negative. The range has to be
    // checked before converting to int, since converting 1e12 would be undefined.
    SetColliders(ball, R"({"body": "dynamic", "shapes": [
        {"circle": 0.4, "layer": 8},
        {"circle": 0.4, "layer": 8.5},
        {"circle": 0.4, "layer": 32},
        {"circle": 0.4, "layer": 1e12},
        {"circle": 0.4, "layer": -1}]})");

    const auto problems = ColliderBuilder::BuildBody(physics, ball);

    // Entries 1 to 4 are reported in list order, so problems[0] is entry 1 and problems[3] is
    // entry 4.
    ASSERT_EQ(problems.size(), 4u);
    EXPECT_NE(problems[0].find("/shapes/1/layer"), std::string::npos) << problems[0];
    EXPECT_NE(problems[3].find("/shapes/4/layer"), std::string::npos) << problems[3];
    ASSERT_EQ(ball.body->GetColliderCount(), 1);
    EXPECT_EQ(ball.body->GetCollider(0)->GetLayer(), PhysicsLayers::Ball);
}

} // namespace
} // namespace nibbora

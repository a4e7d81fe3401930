// The scene graph: transforms through parents, lookup, activation reaching behaviours and bodies,
// cloning templates, and buttons.

#include "platform/Engine.h"
#include "platform/Physics2D.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace nibbora {
namespace {

// Compares each axis with a tolerance, because positions pass through sines and cosines in float:
// the cosine of a quarter turn does not come out as exactly zero.
void ExpectNear(Point3 actual, Point3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// [SECTION] Transform

TEST(NodeTransform, GivenARotatedScaledParent_WhenAChildIsPlaced_ThenWorldValuesComposeAndRoundTrip) {
    Node root("root");
    root.SetLocalPosition({10.0f, 0.0f});
    root.SetLocalRotation(90.0f);
    root.SetLocalScale({2.0f, 2.0f, 1.0f});
    Node& child = root.AddChild("child");
    child.SetLocalPosition({1.0f, 0.0f});
    child.SetLocalRotation(30.0f);

    ExpectNear(child.WorldPosition(), {10.0f, 2.0f, 0.0f}); // (1,0) scaled to (2,0), turned a quarter
    // Rotations add up along the parents, 90 + 30 = 120. The child's own turn does not affect
    // where it stands, only its parent's does.
    EXPECT_FLOAT_EQ(child.WorldRotation(), 120.0f);
    ExpectNear(child.WorldScale(), {2.0f, 2.0f, 1.0f});

    // Setting a world position runs the parent's transform backwards: (8, 4) less (10, 0) is (-2,
    // 4), turned back a quarter gives (4, 2), and halved for the scale gives the local (2, 1).
    child.SetWorldPosition({8.0f, 4.0f, 0.0f});
    ExpectNear(child.WorldPosition(), {8.0f, 4.0f, 0.0f});
    ExpectNear(child.LocalPosition(), {2.0f, 1.0f, 0.0f});
}

TEST(NodeTransform, GivenAZeroScaleParent_WhenMappingWorldToLocal_ThenTheResultStaysFinite) {
    Node root("root");
    root.SetLocalScale({0.0f, 0.0f, 0.0f});
    // Going from world to local divides by the scale, which for zero would give infinity or NaN
    // and spread into every later position. Only a finite result is asked for, as no local point
    // is the right one here.
    const Point3 local = root.WorldToLocal({3.0f, 4.0f, 0.0f});
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y));
}

// [SECTION] Lookup

TEST(NodeLookup, GivenATree_WhenFindingByNameOrPath_ThenDirectAndDeepLookupsAnswer) {
    Node root("root");
    Node& hud = root.AddChild("hud");
    Node& panel = hud.AddChild("panel");
    Node& label = panel.AddChild("textScore");

    EXPECT_EQ(root.Find("hud"), &hud);
    // Find looks at direct children only, so the panel one level further down is not found from
    // the root.
    EXPECT_EQ(root.Find("panel"), nullptr);
    EXPECT_EQ(root.FindDeep("textScore"), &label);
    EXPECT_EQ(root.FindDeep("hud/panel/textScore"), &label);
    // A bare name is searched at any depth, but a path has to name every step: textScore is not a
    // direct child of hud. Such paths start below the node asked, whereas Path includes the
    // topmost node's name.
    EXPECT_EQ(root.FindDeep("hud/textScore"), nullptr);
    EXPECT_EQ(label.Path(), "root/hud/panel/textScore");
}

// [SECTION] Activation

class Counts : public Behaviour {
public:
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
};

TEST(NodeActivation, GivenAChildInactiveItself_WhenItsParentIsReactivated_ThenTheChildStaysInactive) {
    Node root("root");
    Node& child = root.AddChild("child");
    auto* counts = child.AddBehaviour<Counts>();

    root.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    // The child is already off through its parent, so this changes only its own flag and calls
    // nothing. When the root comes back, the child stays off: one enable from being added and one
    // disable from the root are all it hears.
    child.SetActive(false);
    root.SetActive(true);

    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_EQ(counts->enables, 1);
    EXPECT_EQ(counts->disables, 1);
}

TEST(NodeActivation, GivenANodeWithABody_WhenMovedAndDeactivated_ThenTheBodyFollows) {
    Physics2D physics;
    Node root("root");
    root.SetLocalPosition({1.0f, 1.0f});
    Node& ball = root.AddChild("ball");
    // A kinematic body is not moved by gravity, and no physics step runs here, so the positions
    // read below can only come from the nodes.
    ball.SetBody(physics.CreateBody(&ball, {.type = BodyType::Kinematic}));

    ball.SetLocalPosition({2.0f, 0.0f});
    // The body holds a world position: the new parent position (0, 5) plus the child's local (2,
    // 0) gives (2, 5).
    root.SetLocalPosition({0.0f, 5.0f}); // moving the parent carries the child's body
    EXPECT_NEAR(ball.body->GetPosition().x, 2.0f, 1e-5f);
    EXPECT_NEAR(ball.body->GetPosition().y, 5.0f, 1e-5f);

    root.SetActive(false);
    // The body follows the state of the whole chain, not the ball's own flag, which stays on
    // throughout.
    EXPECT_FALSE(ball.body->IsEnabled());
    root.SetActive(true);
    EXPECT_TRUE(ball.body->IsEnabled());
}

TEST(NodeActivation, GivenABodyMovedToAnotherBranch_WhenEitherBranchMoves_ThenOnlyItsNewBranchCarriesIt) {
    Physics2D physics;
    Node root("root");
    Node& left = root.AddChild("left");
    Node& right = root.AddChild("right");
    // The holder has no body itself, so moving it must also take along the body one level further
    // down.
    Node& holder = left.AddChild("holder");
    Node& ball = holder.AddChild("ball");
    ball.SetBody(physics.CreateBody(&ball, {.type = BodyType::Kinematic}));
    left.SetLocalPosition({1.0f, 0.0f});
    EXPECT_NEAR(ball.body->GetPosition().x, 1.0f, 1e-5f);

    holder.SetParent(right);
    right.SetLocalPosition({0.0f, 3.0f});
    left.SetLocalPosition({7.0f, 0.0f});
    // An x of 7 would mean the old branch still carries the ball. An x of 1 would mean SetParent
    // kept the world position; it keeps the local one, so the ball stands exactly where the right
    // branch does.
    EXPECT_NEAR(ball.body->GetPosition().x, 0.0f, 1e-5f);
    EXPECT_NEAR(ball.body->GetPosition().y, 3.0f, 1e-5f);

    // A body given later to a node of a body-less branch is carried too.
    Node& other = left.AddChild("other");
    other.SetBody(physics.CreateBody(&other, {.type = BodyType::Kinematic}));
    left.SetLocalPosition({4.0f, 0.0f});
    EXPECT_NEAR(other.body->GetPosition().x, 4.0f, 1e-5f);
}

// [SECTION] Cloning

TEST(NodeClone,
     GivenATemplateWithPartsAndABehaviour_WhenInstantiated_ThenDataIsCopiedButNotBehavioursOrCallbacks) {
    Node pool("pool");
    Node templ("ball");
    templ.isTemplate = true;
    // The copy loses the template mark but keeps this inactive state, so whoever instantiates it
    // has to switch it on.
    templ.SetActive(false);
    templ.colliderData = std::make_shared<const nlohmann::json>(nlohmann::json{{"radius", 0.4}});
    templ.AddSpriteRenderer().sprite = "ball_red";
    // Callbacks are left out of the copy, here and for the tween below, since they may capture
    // things that belong to the template. The user of a copy has to set its own.
    templ.AddButton().onClick = [] {};
    Tween tween;
    tween.name = "pop";
    tween.onFinished.push_back([] {});
    templ.AddTween(tween);
    templ.AddChild("eyes").AddAnimator().defaultState = "";
    templ.AddBehaviour<Counts>();

    Node& copy = Node::Instantiate(templ, pool);

    EXPECT_EQ(copy.Parent(), &pool);
    EXPECT_FALSE(copy.isTemplate);
    EXPECT_FALSE(copy.ActiveSelf());
    // Compares the shared pointers and not the JSON: the copy refers to the same constant data, so
    // it costs no second parse or copy.
    EXPECT_EQ(copy.colliderData, templ.colliderData);
    ASSERT_NE(copy.sprite(), nullptr);
    EXPECT_EQ(copy.sprite()->sprite, "ball_red");
    // Parts point back to their node. A plain copy would leave them pointing at the template, so
    // each pointer has to be set anew, for tweens and for the parts of child nodes too.
    EXPECT_EQ(copy.sprite()->node, &copy);
    EXPECT_FALSE(copy.button()->onClick);
    ASSERT_NE(copy.GetTween("pop"), nullptr);
    EXPECT_EQ(copy.GetTween("pop")->node, &copy);
    EXPECT_TRUE(copy.GetTween("pop")->onFinished.empty());
    ASSERT_NE(copy.Find("eyes"), nullptr);
    EXPECT_EQ(copy.Find("eyes")->animator()->node, copy.Find("eyes"));
    EXPECT_TRUE(copy.Behaviours().empty());
}

// [SECTION] Buttons

struct ClickCase {
    // Becomes the last part of the test's name, so it must be unique in the table and free of
    // spaces and punctuation.
    const char* name;
    bool parentActive;
    bool interactable;
    bool clicks;
};

class ButtonClick : public testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, GivenAButton_WhenClicked_ThenItRunsOnlyWhenShownAndInteractable) {
    const ClickCase& c = GetParam();
    Node root("root");
    Button& button = root.AddChild("button").AddButton();
    int clicks = 0;
    button.onClick = [&] { ++clicks; };
    button.interactable = c.interactable;
    root.SetActive(c.parentActive);

    // The result tells whether the click was accepted, and the counter whether the callback ran.
    // The two must agree, so a refused click may not run anything.
    EXPECT_EQ(button.Click(), c.clicks);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ButtonClick,
                         testing::Values(ClickCase{"Shown", true, true, true},
                                         ClickCase{"ParentHidden", false, true, false},
                                         ClickCase{"NotInteractable", true, false, false}),
                         [](const testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

} // namespace
} // namespace nibbora

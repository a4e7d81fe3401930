// The animation player: first pose on Play, keyframe interpolation, events, bool and end-of-clip
// transitions, and the reset to the default state on activation.

#include "platform/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nibbora {
namespace {

// Each test starts from three states wired by two transitions, and the tests differ only in which
// state they play and how far they advance. The members are built in declaration order, so root
// must stay above node and animator, which are references into the tree it owns.
class AnimatorPlay : public testing::Test {
protected:
    Node root{"root"};
    Node& node = root.AddChild("ball");
    Animator& animator = node.AddAnimator();
    std::vector<std::string> events;

    void SetUp() override {
        node.AddSpriteRenderer();
        AnimationClip idle;
        idle.duration = 1.0f;
        idle.loop = true;
        // Scale x runs from 1 to 2 over the first half second, so 0.25 s is halfway and gives 1.5.
        idle.tracks.push_back(
            {AnimatedProperty::Scale, {{0.0f, {1, 1, 1, 0}, {}}, {0.5f, {2, 2, 1, 0}, {}}}});
        idle.events.push_back({0.0f, "Loop"});
        AnimationClip pop;
        pop.duration = 0.3f;
        pop.tracks.push_back({AnimatedProperty::Sprite, {{0.0f, {}, "pop_1"}, {0.2f, {}, "pop_2"}}});
        pop.events.push_back({0.3f, "Destroy Event"});
        AnimationClip focus;
        animator.states = {{"Idle", idle}, {"Pop", pop}, {"Focus", focus}};
        // The first entry waits for a bool to be true; the second has an empty parameter name and
        // is taken when the clip ends.
        animator.transitions = {{"Idle", "IsFocusBall", true, "Focus"}, {"Pop", "", true, "Idle"}};
        animator.defaultState = "Idle";
        animator.onEvent.push_back([this](const std::string& name) { events.push_back(name); });
    }
};

TEST_F(AnimatorPlay, GivenALoopingState_WhenAdvanced_ThenItInterpolatesAndFiresItsEventEveryPass) {
    animator.Play("Idle");
    animator.Advance(0.25f);
    EXPECT_NEAR(node.LocalScale().x, 1.5f, 1e-5f);
    EXPECT_NEAR(animator.NormalizedTime(), 0.25f, 1e-5f);

    // The clip time goes from 0.25 to 1.25 and wraps at the 1 s duration back to 0.25. Passing
    // time 0 again adds the second "Loop"; the first came from the start of play.
    animator.Advance(1.0f);

    EXPECT_EQ(events, (std::vector<std::string>{"Loop", "Loop"}));
    EXPECT_NEAR(animator.NormalizedTime(), 0.25f, 1e-5f);
}

TEST_F(AnimatorPlay, GivenAPopClip_WhenItPlaysToItsEnd_ThenSpritesSwapTheEventFiresAndItReturnsToIdle) {
    animator.Play("Pop");
    EXPECT_EQ(node.sprite()->sprite, "pop_1");
    animator.Advance(0.25f);
    EXPECT_EQ(node.sprite()->sprite, "pop_2");
    EXPECT_TRUE(events.empty());

    // 0.25 + 0.1 = 0.35 passes the 0.3 s end, so one step must both fire the event placed exactly
    // on the end and take the transition.
    animator.Advance(0.1f);

    EXPECT_EQ(events, std::vector<std::string>{"Destroy Event"});
    EXPECT_EQ(animator.CurrentState(), "Idle");
}

TEST_F(AnimatorPlay, GivenABoolTransition_WhenTheParameterIsSet_ThenTheNextAdvanceChangesState) {
    animator.Play("Idle");
    animator.SetBool("IsFocusBall", true);
    // Setting the bool only stores it; transitions are checked in Advance.
    EXPECT_EQ(animator.CurrentState(), "Idle");

    animator.Advance(0.02f);

    EXPECT_EQ(animator.CurrentState(), "Focus");
    EXPECT_TRUE(animator.GetBool("IsFocusBall"));
}

TEST_F(AnimatorPlay, GivenAParameterSetBeforeDeactivation_WhenTheNodeIsActivatedAgain_ThenDefaultsAreBack) {
    animator.Play("Pop");
    animator.SetBool("IsFocusBall", true);

    // Switching off the parent is enough to deactivate the child's animator.
    root.SetActive(false);
    root.SetActive(true);

    EXPECT_EQ(animator.CurrentState(), "Idle");
    EXPECT_FALSE(animator.GetBool("IsFocusBall"));
}

TEST_F(AnimatorPlay, GivenAnUnknownState_WhenPlayed_ThenTheCurrentStateIsKept) {
    animator.Play("Idle");
    animator.Play("Missing");
    EXPECT_EQ(animator.CurrentState(), "Idle");
}

} // namespace
} // namespace nibbora

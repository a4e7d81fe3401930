// Tweens: reset, forward, backward, delay, the finished event, looping styles and curves.

#include "platform/Node.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

// Steps tweens by hand on a bare node, with no engine running, and checks the alpha, the enabled
// flag and how often the finished event fired. AddAlpha hangs a one-second tween on the fixture's
// node with a callback that adds to the shared finished counter, and Advance then feeds it time.
// Loop and ping-pong runs are read through the tween's own factor. The curve table needs no node:
// it calls Evaluate on a loose tween.
class TweenPlay : public testing::Test {
protected:
    Node node{"widget"};
    int finished = 0;

    // An alpha tween 0 → 1 over one second.
    Tween& AddAlpha(TweenStyle style = TweenStyle::Once, float delay = 0.0f) {
        Tween tween;
        tween.kind = TweenKind::Alpha;
        tween.from = {0, 0, 0, 0};
        tween.to = {1, 0, 0, 0};
        tween.duration = 1.0f;
        tween.delay = delay;
        tween.style = style;
        tween.onFinished.push_back([this] { ++finished; });
        return node.AddTween(tween);
    }
    // The total time stays the same whatever the number of steps: 1.0 s in 4 steps is four
    // advances of 0.25 s. Several steps show that crossing the end is handled between frames too.
    void Advance(Tween& tween, float seconds, int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            tween.Advance(seconds / static_cast<float>(steps));
        }
    }
};

TEST_F(TweenPlay, GivenAResetTween_WhenPlayedForwardToItsEnd_ThenItReachesToAndFinishesOnce) {
    Tween& tween = AddAlpha();
    // A value the tween never set, so the 0 below proves that the reset itself writes the from
    // value to the node.
    node.alpha = 0.7f;
    tween.ResetToBeginning();
    EXPECT_FLOAT_EQ(node.alpha, 0.0f);

    tween.PlayForward();
    Advance(tween, 0.5f);
    EXPECT_NEAR(node.alpha, 0.5f, 1e-5f);
    // Runs to 1.5 s in all: the second step reaches the end, and the two after it must not fire
    // the event again.
    Advance(tween, 1.0f, 4);

    EXPECT_FLOAT_EQ(node.alpha, 1.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(tween.enabled);
}

TEST_F(TweenPlay, GivenAFinishedTween_WhenPlayedInReverse_ThenItReturnsToFromAndFinishesAgain) {
    Tween& tween = AddAlpha();
    tween.Restart();
    Advance(tween, 1.0f);

    tween.PlayReverse();
    Advance(tween, 0.25f);
    EXPECT_NEAR(node.alpha, 0.75f, 1e-5f);
    // Only 0.75 s of the way back is left, so this overshoots and must stop at 0.
    Advance(tween, 1.0f);

    EXPECT_FLOAT_EQ(node.alpha, 0.0f);
    EXPECT_EQ(finished, 2);
}

TEST_F(TweenPlay, GivenATweenLastPlayedInReverse_WhenRestarted_ThenItPlaysTheWholeWayForward) {
    Tween& tween = AddAlpha();
    tween.ResetToBeginning();
    // Already at the from end, so alpha stays 0; what matters is that the tween is left facing
    // backward.
    tween.PlayReverse();
    Advance(tween, 1.0f);
    ASSERT_FLOAT_EQ(node.alpha, 0.0f);

    tween.ResetToBeginning();
    tween.PlayForward();
    Advance(tween, 0.5f);

    EXPECT_NEAR(node.alpha, 0.5f, 1e-5f);
}

TEST_F(TweenPlay, GivenADelay_WhenRestarted_ThenNothingMovesUntilTheDelayHasPassedAgain) {
    Tween& tween = AddAlpha(TweenStyle::Once, 0.5f);
    tween.Restart();
    Advance(tween, 0.4f);
    EXPECT_FLOAT_EQ(node.alpha, 0.0f);
    Advance(tween, 0.2f); // 0.1 s past the delay
    EXPECT_NEAR(node.alpha, 0.1f, 1e-5f);

    // If the delay already waited out still counted, alpha would move during the next 0.4 s.
    tween.Restart();
    Advance(tween, 0.4f);
    EXPECT_FLOAT_EQ(node.alpha, 0.0f);
}

TEST_F(TweenPlay, GivenLoopingStyles_WhenPlayedPastTheirEnd_ThenLoopWrapsPingPongTurnsAndNeitherFinishes) {
    Tween& loop = AddAlpha(TweenStyle::Loop);
    loop.Restart();
    Advance(loop, 1.25f, 5);
    EXPECT_NEAR(loop.Factor(), 0.25f, 1e-4f);

    // Both tweens write the same node's alpha, so Factor() tells their progress apart. The loop
    // reference is read again below, so this second add must leave the first tween in place.
    Tween& pingPong = AddAlpha(TweenStyle::PingPong);
    pingPong.Restart();
    Advance(pingPong, 1.25f, 5);
    // 1.25 s is one full way up and a quarter back: 1 - 0.25 = 0.75.
    EXPECT_NEAR(pingPong.Factor(), 0.75f, 1e-4f);
    EXPECT_FALSE(pingPong.IsForward());

    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(loop.enabled && pingPong.enabled);
}

struct CurveCase {
    const char* name;
    TweenCurve curve;
    // Used by the Custom cases: values spread evenly over 0 to 1, with straight lines between
    // them. {0, 1.2, 1} at 0.5 hits the middle one, and 1.2 is not cut to 1.
    std::vector<float> samples;
    float at;
    float expected;
};

class TweenCurves : public testing::TestWithParam<CurveCase> {};

TEST_P(TweenCurves, GivenACurve_WhenEvaluated_ThenItGivesTheShapedProgress) {
    const CurveCase& c = GetParam();
    Tween tween;
    tween.curve = c.curve;
    tween.samples = c.samples;
    EXPECT_NEAR(tween.Evaluate(c.at), c.expected, 1e-4f);
}

// The ease values follow a quarter sine: 1 - cos(45°) = 0.29289 going in, sin(45°) = 0.70711 going
// out. Each name becomes part of a test name, so it must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, TweenCurves,
    testing::Values(CurveCase{"Linear", TweenCurve::Linear, {}, 0.3f, 0.3f},
                    CurveCase{"EaseInStartsSlow", TweenCurve::EaseIn, {}, 0.5f, 0.29289f},
                    CurveCase{"EaseOutStartsFast", TweenCurve::EaseOut, {}, 0.5f, 0.70711f},
                    CurveCase{"EaseInOutIsHalfAtHalf", TweenCurve::EaseInOut, {}, 0.5f, 0.5f},
                    CurveCase{"CustomOvershoot", TweenCurve::Custom, {0.0f, 1.2f, 1.0f}, 0.5f, 1.2f},
                    CurveCase{"CustomBetweenSamples", TweenCurve::Custom, {0.0f, 1.0f}, 0.25f, 0.25f},
                    CurveCase{"ClampedAboveOne", TweenCurve::Linear, {}, 1.5f, 1.0f}),
    [](const testing::TestParamInfo<CurveCase>& info) { return info.param.name; });

} // namespace
} // namespace nibbora

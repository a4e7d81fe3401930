// The menu's shooting star: a diagonal crossing every 4 to 8 seconds while it is shown.

#include "presentation/ShootingStarRandomizer.h"

#include "platform/Engine.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

// A star node with its position tween and the randomizer that drives it. Nothing crosses until the
// test calls Init.
struct StarScene {
    Engine engine;
    Node* star = nullptr;
    ShootingStarRandomizer* randomizer = nullptr;

    StarScene() {
        star = &engine.Root().AddChild("ShootingStar");
        Tween crossing;
        crossing.kind = TweenKind::Position;
        crossing.name = "tweenPos";
        star->AddTween(crossing);
        randomizer = star->AddBehaviour<ShootingStarRandomizer>(7u);
    }
};

TEST(ShootingStarRandomizer,
     GivenAShownStarWhenRunForAMinuteThenItCrossesRightToLeftEveryFourToEightSeconds) {
    StarScene scene;
    scene.randomizer->Init();
    std::vector<double> starts;
    bool wasPlaying = false;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        scene.engine.RunFrames(1);
        const Tween& tween = *scene.randomizer->tweenPos;
        // Counts a crossing only on the frame where the tween turns on, so one lasting many frames
        // is recorded once.
        if (tween.enabled && !wasPlaying) {
            starts.push_back(scene.engine.time.time);
            EXPECT_FLOAT_EQ(tween.from.x, 460.0f);
            EXPECT_FLOAT_EQ(tween.to.x, -460.0f);
            EXPECT_GE(tween.from.y, 282.0f);
            EXPECT_LE(tween.from.y, 750.0f);
            // The drop is fixed while the starting height varies: a start at 282 ends at -730, one
            // at 750 at -262.
            EXPECT_FLOAT_EQ(tween.from.y - tween.to.y, 1012.0f);
            EXPECT_FLOAT_EQ(tween.duration, 0.5f);
        }
        wasPlaying = tween.enabled;
    }
    // A first start by 2.1 seconds and gaps of at most 8 give at least eight starts in a minute,
    // so seven leaves one to spare. It also guards front() below against an empty list.
    ASSERT_GE(starts.size(), 7u);
    EXPECT_LE(starts.front(), 2.1);
    for (size_t i = 1; i < starts.size(); ++i) {
        // Starts are seen only at whole frames, hence the margin of 0.05 seconds, three frames at
        // 60 a second.
        EXPECT_GE(starts[i] - starts[i - 1], 4.0 - 0.05);
        EXPECT_LE(starts[i] - starts[i - 1], 8.0 + 0.05);
    }
}

TEST(ShootingStarRandomizer, GivenTheStarSwitchedOffWhenTimePassesThenItNoLongerCrosses) {
    StarScene scene;
    scene.randomizer->Init();
    scene.engine.RunFrames(30);
    scene.star->SetActive(false);
    scene.star->SetActive(true);
    // Ten seconds is longer than the longest gap of 8, so a sequence that had survived the switch
    // would have had time to show.
    scene.engine.RunFrames(60 * 10);
    EXPECT_EQ(scene.randomizer->sequences.Count(), 0u) << "only Init starts it again";
}

} // namespace
} // namespace nibbora

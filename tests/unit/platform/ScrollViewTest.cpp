// The scroll view of a UI canvas: drags move the content with the finger and glide on, the wheel
// and the keys scroll by steps, and the position never leaves the content.

#include "platform/ScrollView.h"

#include "platform/Engine.h"
#include "platform/Node.h"

#include <gtest/gtest.h>

namespace nibbora {
namespace {

// A 720 × 1280 canvas on a 720 × 1280 screen (one pixel a unit) with a viewport of 1000 units
// over content of 5000: 4000 units of travel.
class ScrollViewTest : public ::testing::Test {
protected:
    Engine engine;
    ScrollView* view = nullptr;
    Node* content = nullptr;

    void SetUp() override {
        Node& canvas = engine.Root().AddChild("canvas");
        canvas.AddCanvas();
        Node& viewport = canvas.AddChild("viewport");
        viewport.AddRect().size = {720.0f, 1000.0f};
        viewport.rect()->clip = true;
        content = &viewport.AddChild("content");
        content->AddRect().size = {720.0f, 5000.0f};
        content->rect()->pivot = {0.5f, 0.0f};
        view = viewport.AddBehaviour<ScrollView>();
        view->content = content;
        view->SetVerticalNormalizedPosition(0.5f);
        engine.RunFrames(1);
    }
    // Screen pixels (origin bottom-left) of a canvas point.
    static Point2 Pixels(float x, float y) { return {x + 360.0f, y + 640.0f}; }
    void Drag(float fromY, float toY, int frames) {
        engine.input.PushMousePosition(Pixels(0.0f, fromY));
        engine.input.PushMouseButton(true);
        engine.RunFrames(1);
        for (int i = 1; i <= frames; ++i) {
            engine.input.PushMousePosition(
                Pixels(0.0f, fromY + (toY - fromY) * static_cast<float>(i) / frames));
            engine.RunFrames(1);
        }
        engine.input.PushMouseButton(false);
        engine.RunFrames(1);
    }
};

TEST_F(ScrollViewTest, GivenAPosition_WhenSet_ThenTheContentSitsThereAndOutOfRangeValuesAreClamped) {
    struct Case {
        float asked, kept, contentY;
    };
    for (const Case c : {Case{0.0f, 0.0f, -500.0f}, Case{1.0f, 1.0f, -4500.0f}, Case{0.25f, 0.25f, -1500.0f},
                         Case{1.95f, 1.0f, -4500.0f}, Case{-3.0f, 0.0f, -500.0f}}) {
        view->SetVerticalNormalizedPosition(c.asked);
        EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), c.kept) << c.asked;
        EXPECT_FLOAT_EQ(content->LocalPosition().y, c.contentY) << c.asked;
    }
}

TEST_F(ScrollViewTest, GivenADragUp_WhenReleasedFast_ThenTheContentFollowedAndGlidesOnUntilItStops) {
    Drag(-300.0f, 100.0f, 4); // the finger moves 400 units up: what lies lower comes into view
    const float released = view->VerticalNormalizedPosition();
    EXPECT_NEAR(released, 0.5f - 400.0f / 4000.0f, 0.01f);
    EXPECT_LT(view->Velocity(), 0.0f);
    engine.RunFrames(30);
    const float gliding = view->VerticalNormalizedPosition();
    EXPECT_LT(gliding, released) << "inertia carries the list on";
    engine.RunFrames(600);
    EXPECT_FLOAT_EQ(view->Velocity(), 0.0f);
    const float stopped = view->VerticalNormalizedPosition();
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), stopped);
    EXPECT_GE(stopped, 0.0f);
}

TEST_F(ScrollViewTest, GivenAShortPress_WhenReleased_ThenNothingMoves) {
    Drag(0.0f, 4.0f, 2); // under the drag threshold
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 0.5f);
    EXPECT_FALSE(view->IsDragging());
}

TEST_F(ScrollViewTest, GivenWheelAndKeys_WhenUsedOverTheList_ThenItScrollsBySteps) {
    engine.input.PushMousePosition(Pixels(0.0f, 0.0f));
    engine.input.PushWheel(1.0f);
    engine.RunFrames(1);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 0.5f + view->wheelStep / 4000.0f, 1e-5f);

    view->SetVerticalNormalizedPosition(0.5f);
    engine.input.PushNavKey(NavKey::PageDown);
    engine.RunFrames(1);
    EXPECT_NEAR(view->VerticalNormalizedPosition(), 0.5f - 1000.0f * view->pageShare / 4000.0f, 1e-5f);
    engine.input.PushNavKey(NavKey::Home);
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1.0f);
    engine.input.PushNavKey(NavKey::Up);
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1.0f) << "no further than the top";

    // The wheel over something else leaves the list alone; a disabled view ignores everything.
    view->SetVerticalNormalizedPosition(0.5f);
    engine.input.PushMousePosition(Pixels(0.0f, 600.0f));
    engine.input.PushWheel(1.0f);
    engine.RunFrames(1);
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 0.5f);
    view->scrollEnabled = false;
    Drag(-300.0f, 100.0f, 4);
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 0.5f);
}

} // namespace
} // namespace nibbora

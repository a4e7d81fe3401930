// Input edges per frame, touches, the camera's conversions and the headless scripted pointer.

#include "platform/Engine.h"
#include "platform/headless/ScriptedInput.h"

#include <gtest/gtest.h>

#include <limits>

namespace nibbora {
namespace {

// [SECTION] Input

TEST(InputFrame, GivenAPressHeldThenReleased_WhenFramesBegin_ThenDownAndUpAreSeenOnceEach) {
    Input input;
    // Push calls only gather events. They become readable state at the next BeginFrame, which also
    // clears the edges of the frame before.
    input.PushMouseButton(true);
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonDown(0) && input.GetMouseButton(0));
    input.BeginFrame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButton(0));
    input.PushMouseButton(false);
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    input.BeginFrame();
    EXPECT_FALSE(input.GetMouseButtonUp(0));
}

TEST(InputFrame, GivenAPressAndReleaseInOneFrame_WhenTheFrameBegins_ThenBothEdgesAreSeen) {
    Input input;
    input.PushMouseButton(true);
    // The button is up again before the frame begins, so comparing only the held state of two
    // frames would lose the click. Both edges have to be remembered as events, while the held
    // state reads the final value.
    input.PushMouseButton(false);
    input.PushBackKey();
    input.BeginFrame();

    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_TRUE(input.BackKeyDown());
    input.BeginFrame();
    EXPECT_FALSE(input.BackKeyDown());
}

TEST(InputFrame, GivenAFinger_WhenItGoesDownMovesAndLifts_ThenItsPhasesFollowAndItLeavesAfterEnding) {
    Input input;
    // The 7 identifies the finger across events. GetTouch takes a position in the current list
    // instead, so the only finger is read at index 0.
    input.PushTouchDown(7, {10, 10});
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // A frame without events moves the phase on from Began to Stationary, so Began is seen for a
    // single frame.
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
    input.PushTouchMove(7, {20, 10});
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input.GetTouch(0).position, (Point2{20, 10}));
    input.PushTouchUp(7, {20, 10});
    input.BeginFrame();
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
    // The touch stays listed for the one frame in which it reads Ended and is dropped by the next
    // BeginFrame. Code that needs the lift must read it in that frame.
    input.BeginFrame();
    EXPECT_EQ(input.TouchCount(), 0);
}

TEST(InputFrame, GivenAHeldButtonAndFinger_WhenFocusIsLost_ThenTheNextFrameSeesThemReleased) {
    Input input;
    input.PushMouseButton(true);
    input.PushTouchDown(1, {5, 5});
    input.BeginFrame();

    // Reset must not simply wipe the state. Whoever saw the press is waiting for its end, so the
    // button and the finger go through a normal release in the next frame, with an up edge and an
    // Ended phase.
    input.Reset();
    input.BeginFrame();

    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(InputPad, GivenPadButtonsAndTheStick_WhenFramesBegin_ThenHeldAndPressedReadLikeTheMouseButton) {
    Input input;
    input.PushButton(PadButton::Chain, true);
    input.PushButton(PadButton::Left, true);
    input.PushButton(PadButton::Left, false); // a tap within one frame still counts as a press
    // Each axis is limited by itself: y is cut from 3 to 1, while x keeps its 0.5.
    input.PushStick({0.5f, 3.0f});
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown(PadButton::Chain) && input.GetButton(PadButton::Chain));
    EXPECT_TRUE(input.GetButtonDown(PadButton::Left));
    EXPECT_FALSE(input.GetButton(PadButton::Left));
    EXPECT_EQ(input.Stick(), (Point2{0.5f, 1.0f})) << "clamped to the stick's range";

    input.BeginFrame();
    EXPECT_FALSE(input.GetButtonDown(PadButton::Chain));
    EXPECT_TRUE(input.GetButton(PadButton::Chain));

    // Neither the NaN nor the valid -0.25 may last past the reset. The comparison below would also
    // catch a NaN, since it equals nothing, not even zero.
    input.PushStick({std::numeric_limits<float>::quiet_NaN(), -0.25f});
    input.Reset(); // focus lost: what was held reads as released
    input.BeginFrame();
    EXPECT_FALSE(input.GetButton(PadButton::Chain));
    EXPECT_EQ(input.Stick(), (Point2{}));
}

TEST(InputPad, GivenTheCursorDrivingThePointer_WhenItHoldsAndLetsGo_ThenTheEdgesAreAMouseButtonsOwn) {
    Input input;
    input.BeginFrame();
    // DrivePointer acts at once on the frame that has already begun, unlike the Push calls. It
    // belongs after BeginFrame, which clears the edges, and gets its own edges by comparing the
    // hold with the one before.
    input.DrivePointer({10.0f, 20.0f}, true);
    EXPECT_TRUE(input.GetMouseButtonDown(0) && input.GetMouseButton(0));
    EXPECT_EQ(input.MousePosition(), (Point2{10.0f, 20.0f}));
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButton(0)) << "the hold lasts into later frames without events";
    input.DrivePointer({30.0f, 20.0f}, false);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}

// [SECTION] Camera

TEST(CameraConversion, GivenTheHeadlessScreen_WhenConvertingCornersAndBack_ThenWorldAndScreenAgree) {
    Camera camera;
    camera.position = {0.0f, 1.0f};
    // The view reaches 5 units up and down from the camera, and the width follows from the 720 by
    // 1280 screen: 5 × 720 / 1280 = 2.8125. With the camera at y = 1 the bottom edge lies at -4
    // and the top edge at 6.
    const float halfWidth = 5.0f * 720.0f / 1280.0f;

    const Point3 bottomLeft = camera.ScreenToWorldPoint({0.0f, 0.0f});
    EXPECT_NEAR(bottomLeft.x, -halfWidth, 1e-4f);
    EXPECT_NEAR(bottomLeft.y, -4.0f, 1e-4f);
    // This world point is the top right corner of the view, so both viewport coordinates must be
    // 1.
    const Point3 viewport = camera.WorldToViewportPoint({halfWidth, 6.0f, 0.0f});
    EXPECT_NEAR(viewport.x, 1.0f, 1e-5f);
    EXPECT_NEAR(viewport.y, 1.0f, 1e-5f);
    const Point2 pixels = camera.WorldToScreenPoint({1.0f, 2.0f, 0.0f});
    const Point3 back = camera.ScreenToWorldPoint(pixels);
    EXPECT_NEAR(back.x, 1.0f, 1e-4f);
    EXPECT_NEAR(back.y, 2.0f, 1e-4f);
}

// [SECTION] Scripted input

TEST(ScriptedPointer,
     GivenAPressAndReleaseQueuedTogether_WhenFramesRun_ThenThePressIsHeldForAFrameAtTheWorldPoint) {
    Engine engine;
    ScriptedInput script(engine.camera);
    engine.SetInputSource(&script);
    // Both actions are queued before any frame runs. The script plays the press in one frame and
    // the release in the next, so game code sees the button held in between.
    script.Press({1.5f, -2.0f});
    script.Release();

    engine.RunFrames(1);
    EXPECT_TRUE(engine.input.GetMouseButtonDown(0));
    EXPECT_FALSE(engine.input.GetMouseButtonUp(0));
    // The script takes world points but the input stores pixels, so the position is turned back
    // with the same camera before comparing.
    const Point3 pressed = engine.camera.ScreenToWorldPoint(engine.input.MousePosition());
    EXPECT_NEAR(pressed.x, 1.5f, 1e-4f);
    EXPECT_NEAR(pressed.y, -2.0f, 1e-4f);

    engine.RunFrames(1);
    EXPECT_TRUE(engine.input.GetMouseButtonUp(0));
    EXPECT_FALSE(script.HasPending());
}

TEST(ScriptedPointer,
     GivenAHeldScriptOverAnotherBackend_WhenTheMouseMovesAndLifts_ThenTheScriptedPointerWins) {
    Engine engine;
    ScriptedInput script(engine.camera);
    // With this set, the script puts its own pointer over whatever the window pushed, in each
    // frame for as long as it holds.
    script.SetHoldOverOtherInput(true);
    engine.SetInputSource(&script);
    script.Press({1.0f, 1.0f});
    engine.RunFrames(1);
    const Point2 held = engine.input.MousePosition();

    // The window's mouse moves away and lifts while the script still holds the pointer.
    engine.input.PushMousePosition({held.x + 50.0f, held.y + 50.0f});
    engine.input.PushMouseButton(false);
    // The script has nothing queued now, only a press still held. The mouse's lift and its move by
    // 50 pixels must both be overruled without a new script action.
    engine.RunFrames(1);
    EXPECT_TRUE(engine.input.GetMouseButton(0));
    EXPECT_EQ(engine.input.MousePosition().x, held.x);
    EXPECT_EQ(engine.input.MousePosition().y, held.y);

    // Once the script lets go, the mouse is read again.
    script.Release();
    // The release gets a frame of its own before the mouse moves again, so the position read
    // afterwards can only come from the mouse.
    engine.RunFrames(1);
    engine.input.PushMousePosition({held.x + 50.0f, held.y});
    engine.RunFrames(1);
    EXPECT_FALSE(engine.input.GetMouseButton(0));
    EXPECT_EQ(engine.input.MousePosition().x, held.x + 50.0f);
}

} // namespace
} // namespace nibbora

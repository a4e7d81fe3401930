/*
 * Feeds hand-made SDL events through SdlInput into an Input and checks what the game would then
 * read, with no window or device involved. Each test binds a new SdlInput to a new Input, passes
 * events to HandleEvent together with the window's geometry, and calls BeginFrame before asking
 * the Input anything, since that call turns what has arrived into the state of one frame.
 * HandleEvent's result tells whether the event had an effect. The helpers fill in just the fields
 * a test needs and leave the others zero.
 */
#include "platform/sdl/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace nibbora {
namespace {

// A HiDPI window of 540 × 960 points drawing 1080 × 1920 pixels.
const ScreenGeometry kGeometry{{540, 960}, {1080, 1920}, {0, 0, 1080, 1920}};

// The position is in window points, as SDL reports it, not in pixels. `which` is the mouse's id;
// SDL_TOUCH_MOUSEID there marks a mouse event that SDL made up from a touch.
SDL_Event MouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    event.button.which = which;
    return event;
}

// Builds a key-down; tests that need the key-up change `type` on their copy. A non-zero `repeat`
// marks the presses the system makes while a key is held.
SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = key;
    event.key.repeat = repeat;
    return event;
}

// Unlike the mouse, a finger's position runs from 0 to 1 across the window, with y growing
// downwards.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

TEST(SdlInputTest, GivenALeftClick_WhenFed_ThenButtonZeroIsDownAtTheMappedPixel) {
    Input input;
    SdlInput sdl(input);
    EXPECT_TRUE(sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 135, 240), kGeometry));
    input.BeginFrame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    // Points are doubled into pixels, 135 to 270 and 240 to 480, and y is then turned over because
    // Input counts it from the bottom: 1920 - 480 = 1440.
    EXPECT_EQ(input.MousePosition(), (Point2{270.0f, 1440.0f}));
}

TEST(SdlInputTest, GivenOtherButtonsAndMouseEventsMadeByTouches_WhenFed_ThenTheyAreDropped) {
    Input input;
    SdlInput sdl(input);
    EXPECT_FALSE(sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10), kGeometry));
    // The finger behind such an event also arrives as finger events, so taking both would count
    // one tap twice.
    EXPECT_FALSE(sdl.HandleEvent(MouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID),
                                 kGeometry));
    input.BeginFrame();
    EXPECT_FALSE(input.GetMouseButtonDown(0));
}

TEST(SdlInputTest, GivenAFinger_WhenItGoesDownMovesAndLifts_ThenItIsOneTouch) {
    Input input;
    SdlInput sdl(input);
    sdl.HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), kGeometry);
    input.BeginFrame();
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).fingerId, 7);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
    // 0.5 of 1080 is 540; 0.25 of 1920 is 480 from the top, which is 1440 from the bottom.
    EXPECT_EQ(input.GetTouch(0).position, (Point2{540.0f, 1440.0f}));
    EXPECT_FALSE(input.GetMouseButtonDown(0));
    sdl.HandleEvent(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f), kGeometry);
    input.BeginFrame();
    // A lifted finger is still listed in the frame that ends it, otherwise the game could not see
    // the Ended phase.
    ASSERT_EQ(input.TouchCount(), 1);
    EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(SdlInputTest, GivenEscapeOrTheAndroidBackKey_WhenPressed_ThenTheBackKeyIsDownOnceAndRepeatsAreIgnored) {
    for (const SDL_Keycode key : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Input input;
        SdlInput sdl(input);
        EXPECT_TRUE(sdl.HandleEvent(Key(key), kGeometry));
        // A held key must not go back through several screens, so its repeats are refused.
        EXPECT_FALSE(sdl.HandleEvent(Key(key, 1), kGeometry));
        input.BeginFrame();
        EXPECT_TRUE(input.BackKeyDown());
        // A frame without new events: "down" is true for the one frame after the press, even
        // though no key-up came.
        input.BeginFrame();
        EXPECT_FALSE(input.BackKeyDown());
    }
}

TEST(SdlInputTest, GivenTabWithAndWithoutShift_WhenPressedAndHeld_ThenTheFocusStepsForwardOrBackEachRepeat) {
    Input input;
    SdlInput sdl(input);
    EXPECT_TRUE(sdl.HandleEvent(Key(SDLK_TAB), kGeometry));
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown(PadButton::Next));
    EXPECT_FALSE(input.GetButtonDown(PadButton::Previous));
    // Here, unlike with the back key, a repeat counts as a new press, so Next goes down again
    // without having been released.
    EXPECT_TRUE(sdl.HandleEvent(Key(SDLK_TAB, 1), kGeometry));
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown(PadButton::Next)) << "a held Tab steps again";

    SDL_Event shifted = Key(SDLK_TAB);
    shifted.key.keysym.mod = KMOD_LSHIFT;
    sdl.HandleEvent(shifted, kGeometry);
    // Press and release both come before BeginFrame. The press must still show as down in that
    // frame, although the button is no longer held.
    shifted.type = SDL_KEYUP;
    sdl.HandleEvent(shifted, kGeometry);
    input.BeginFrame();
    EXPECT_TRUE(input.GetButtonDown(PadButton::Previous));
    // Next is still held from the first Tab, which had no key-up of its own. Shift can change
    // between press and release, so the one key-up has to clear both directions.
    EXPECT_FALSE(input.GetButton(PadButton::Next)) << "letting Tab go releases both";
    EXPECT_FALSE(input.GetButton(PadButton::Previous));
    EXPECT_EQ(input.LastDevice(), InputDevice::Keyboard);
}

SDL_Event PadButtonEvent(Uint8 button, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    event.cbutton.button = button;
    return event;
}

// A trigger reports 0 at rest and up to 32767 when fully pulled.
SDL_Event Trigger(Uint8 axis, Sint16 value) {
    SDL_Event event{};
    event.type = SDL_CONTROLLERAXISMOTION;
    event.caxis.axis = axis;
    event.caxis.value = value;
    return event;
}

// The press and release points differ: 12000 does not press a resting trigger, yet does not
// release a pulled one either. With a single threshold, a finger trembling around it would press
// again and again.
TEST(SdlInputTest, GivenATrigger_WhenPulledHalfWayAndLetGo_ThenItPressesOnceAndReleasesOnlyWellBack) {
    Input input;
    SdlInput sdl(input);
    EXPECT_FALSE(sdl.HandleEvent(Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 12000), kGeometry))
        << "not far enough";
    EXPECT_TRUE(sdl.HandleEvent(Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 25000), kGeometry));
    EXPECT_FALSE(sdl.HandleEvent(Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 12000), kGeometry)) << "still held";
    input.BeginFrame();
    EXPECT_TRUE(input.GetButton(PadButton::Item3));
    EXPECT_TRUE(sdl.HandleEvent(Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 2000), kGeometry));
    input.BeginFrame();
    EXPECT_FALSE(input.GetButton(PadButton::Item3));
}

TEST(SdlInputTest, GivenPlayKeysAndPadButtons_WhenPressed_ThenTheyArriveAsTheSamePadButtons) {
    struct Case {
        const char* what;
        SDL_Event down;
        PadButton button;
    };
    // Keys and pad controls that mean the same must end in the same PadButton, so the game need
    // not know which device was used.
    const Case cases[] = {
        {"Space", Key(SDLK_SPACE), PadButton::Chain},
        {"A", PadButtonEvent(SDL_CONTROLLER_BUTTON_A, true), PadButton::Chain},
        {"left arrow", Key(SDLK_LEFT), PadButton::Left},
        {"d-pad left", PadButtonEvent(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), PadButton::Left},
        {"4", Key(SDLK_4), PadButton::Item4},
        {"right shoulder", PadButtonEvent(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true), PadButton::Item2},
        {"Start", PadButtonEvent(SDL_CONTROLLER_BUTTON_START, true), PadButton::Pause},
        {"Enter", Key(SDLK_RETURN), PadButton::Accept},
        {"Y", PadButtonEvent(SDL_CONTROLLER_BUTTON_Y, true), PadButton::Next},
        {"X", PadButtonEvent(SDL_CONTROLLER_BUTTON_X, true), PadButton::Previous},
        {"keypad Enter", Key(SDLK_KP_ENTER), PadButton::Accept},
        {"left trigger", Trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000), PadButton::Item3},
        {"right trigger", Trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000), PadButton::Item4},
    };
    for (const Case& c : cases) {
        // A new pair for each case, so a button held or a device noted by one case cannot make the
        // next one pass.
        Input input;
        SdlInput sdl(input);
        EXPECT_TRUE(sdl.HandleEvent(c.down, kGeometry)) << c.what;
        input.BeginFrame();
        EXPECT_TRUE(input.GetButtonDown(c.button)) << c.what;
        // The pad cases include trigger movements as well as buttons, so the test asks for "not a
        // key" instead of one pad event type.
        const bool fromPad = c.down.type != SDL_KEYDOWN;
        EXPECT_EQ(input.LastDevice(), fromPad ? InputDevice::Pad : InputDevice::Keyboard) << c.what;
    }

    Input input;
    SdlInput sdl(input);
    EXPECT_TRUE(sdl.HandleEvent(PadButtonEvent(SDL_CONTROLLER_BUTTON_B, true), kGeometry));
    SDL_Event space = Key(SDLK_SPACE);
    sdl.HandleEvent(space, kGeometry);
    // Reuses the pressed key's event as its release. Both precede BeginFrame, so the held state
    // read by GetButton must already be false.
    space.type = SDL_KEYUP;
    sdl.HandleEvent(space, kGeometry);
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    axis.caxis.value = -32767; // pushed away from the player
    EXPECT_TRUE(sdl.HandleEvent(axis, kGeometry));
    input.BeginFrame();
    EXPECT_TRUE(input.BackKeyDown()) << "B is the back key";
    EXPECT_FALSE(input.GetButton(PadButton::Chain)) << "Space let go";
    // SDL gives a stick pushed away as negative y, so the sign is turned: -32767 becomes about 1.
    EXPECT_NEAR(input.Stick().y, 1.0f, 1e-4f) << "up on the stick is up on the board";
}

} // namespace
} // namespace nibbora

#pragma once
// Turns SDL's input events into the engine's Input: the left mouse button and the pointer,
// touch-screen fingers as touches, Escape and the Android back key as the back key.
//
// A finger on a touch screen also makes SDL send mouse events (which == SDL_TOUCH_MOUSEID);
// those are dropped so that one finger is one action. Pointer positions are mapped through the
// letterbox into the game's screen pixels (origin bottom-left, y up).
//
// Pads and keys feed PadButtons: arrows / d-pad / left stick move the board cursor, Space / A
// hold a chain, Escape / B are the back key, 1-4 / the shoulder buttons and triggers pick items,
// Start pauses; Enter, Space and A press the focused menu button, Tab / Shift+Tab step the focus.
// Game controllers are opened as they are plugged in and closed as they go.

#include "platform/Input.h"
#include "platform/sdl/Letterbox.h"

#include <array>
#include <cstdint>
#include <map>

union SDL_Event;
struct _SDL_GameController;

namespace nibbora {

/// The geometry the pointer is mapped through, refreshed by the window every frame.
struct ScreenGeometry {
    PixelSize window;   ///< window size in SDL's window coordinates
    PixelSize output;   ///< drawable size in pixels (larger with HiDPI)
    PixelRect viewport; ///< the game's screen inside the drawable
};

class SdlInput {
public:
    /// Starts SDL's game controller support (a warning when it cannot: keys and mouse still work).
    explicit SdlInput(Input& input);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    /// Controllers open now.
    size_t ControllerCount() const { return controllers.size(); }

    /// Feeds one event; returns true when it was input the game reads (and was pushed).
    bool HandleEvent(const SDL_Event& event, const ScreenGeometry& geometry);

private:
    Input& input;
    bool controllersStarted = false;
    /// Open controllers by joystick instance id.
    std::map<int32_t, _SDL_GameController*> controllers;
    int16_t stickX = 0;
    int16_t stickY = 0;
    /// The left and right triggers (items 3 and 4) as buttons.
    std::array<bool, 2> triggersHeld{};

    bool HandleControllerEvent(const SDL_Event& event);
    bool HandleTrigger(int32_t instanceId, int trigger, int16_t value);
    /// Records the pad (and how its buttons are labelled) as the device used last.
    void NotePad(int32_t instanceId);
    bool HandleKey(const SDL_Event& event);
};

} // namespace nibbora

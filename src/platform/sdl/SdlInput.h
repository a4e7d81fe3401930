#pragma once
// Turns SDL's input events into the engine's Input: the left mouse button and the pointer,
// touch-screen fingers as touches, Escape and the Android back key as the back key.
//
// A finger on a touch screen also makes SDL send mouse events (which == SDL_TOUCH_MOUSEID);
// those are dropped so that one finger is one action. Pointer positions are mapped through the
// letterbox into the game's screen pixels (origin bottom-left, y up).

#include "platform/Input.h"
#include "platform/sdl/Letterbox.h"

union SDL_Event;

namespace nibbora {

/// The geometry the pointer is mapped through, refreshed by the window every frame.
struct ScreenGeometry {
    PixelSize window;   ///< window size in SDL's window coordinates
    PixelSize output;   ///< drawable size in pixels (larger with HiDPI)
    PixelRect viewport; ///< the game's screen inside the drawable
};

class SdlInput {
public:
    explicit SdlInput(Input& input) : input(input) {}

    /// Feeds one event; returns true when it was input the game reads (and was pushed).
    bool HandleEvent(const SDL_Event& event, const ScreenGeometry& geometry);

private:
    Input& input;
};

} // namespace nibbora

#include "platform/sdl/SdlInput.h"

#include <SDL.h>

namespace nibbora {

bool SdlInput::HandleEvent(const SDL_Event& event, const ScreenGeometry& g) {
    const auto mouseAt = [&](int x, int y) {
        return Letterbox::WindowToScreen({static_cast<float>(x), static_cast<float>(y)}, g.window, g.output,
                                         g.viewport);
    };
    const auto fingerAt = [&](const SDL_TouchFingerEvent& finger) {
        return Letterbox::NormalizedToScreen({finger.x, finger.y}, g.output, g.viewport);
    };
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            return false;
        input.PushMousePosition(mouseAt(event.button.x, event.button.y));
        input.PushMouseButton(event.type == SDL_MOUSEBUTTONDOWN);
        return true;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID)
            return false;
        input.PushMousePosition(mouseAt(event.motion.x, event.motion.y));
        return true;
    case SDL_FINGERDOWN:
        input.PushTouchDown(static_cast<int64_t>(event.tfinger.fingerId), fingerAt(event.tfinger));
        return true;
    case SDL_FINGERMOTION:
        input.PushTouchMove(static_cast<int64_t>(event.tfinger.fingerId), fingerAt(event.tfinger));
        return true;
    case SDL_FINGERUP:
        input.PushTouchUp(static_cast<int64_t>(event.tfinger.fingerId), fingerAt(event.tfinger));
        return true;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            return false;
        input.PushWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                        : event.wheel.preciseY);
        return true;
    case SDL_KEYDOWN:
        // Held arrows and page keys keep scrolling; the back key acts once per press.
        switch (event.key.keysym.sym) {
        case SDLK_UP:
            input.PushNavKey(NavKey::Up);
            return true;
        case SDLK_DOWN:
            input.PushNavKey(NavKey::Down);
            return true;
        case SDLK_PAGEUP:
            input.PushNavKey(NavKey::PageUp);
            return true;
        case SDLK_PAGEDOWN:
            input.PushNavKey(NavKey::PageDown);
            return true;
        case SDLK_HOME:
            input.PushNavKey(NavKey::Home);
            return true;
        case SDLK_END:
            input.PushNavKey(NavKey::End);
            return true;
        default:
            break;
        }
        if (event.key.repeat != 0)
            return false;
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
            input.PushBackKey();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace nibbora

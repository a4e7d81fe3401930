#include "platform/sdl/SdlInput.h"

#include "platform/Log.h"

#include <SDL.h>

#include <optional>

namespace nibbora {

namespace {
std::optional<PadButton> KeyButton(SDL_Keycode key) {
    switch (key) {
    case SDLK_UP:
        return PadButton::Up;
    case SDLK_DOWN:
        return PadButton::Down;
    case SDLK_LEFT:
        return PadButton::Left;
    case SDLK_RIGHT:
        return PadButton::Right;
    case SDLK_SPACE:
        return PadButton::Chain;
    case SDLK_1:
        return PadButton::Item1;
    case SDLK_2:
        return PadButton::Item2;
    case SDLK_3:
        return PadButton::Item3;
    case SDLK_4:
        return PadButton::Item4;
    default:
        return std::nullopt;
    }
}

std::optional<PadButton> ControllerButton(uint8_t button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::Right;
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::Chain;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Pause;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::Item1;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::Item2;
    default:
        return std::nullopt;
    }
}

float Axis(int16_t value) {
    return static_cast<float>(value) / 32767.0f;
}
} // namespace

SdlInput::SdlInput(Input& input) : input(input) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warn("Game controllers are not available: {}", SDL_GetError());
        return;
    }
    controllersStarted = true;
}

SdlInput::~SdlInput() {
    for (auto& [id, controller] : controllers) {
        SDL_GameControllerClose(controller);
    }
    if (controllersStarted) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

bool SdlInput::HandleControllerEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (controller == nullptr) {
            Log::Warn("A game controller could not be opened: {}", SDL_GetError());
            return false;
        }
        const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        if (controllers.contains(id)) {
            SDL_GameControllerClose(controller); // already open: SDL also reports pads present at start
            return false;
        }
        controllers[id] = controller;
        Log::Info("Game controller connected: {}",
                  SDL_GameControllerName(controller) ? SDL_GameControllerName(controller) : "?");
        return false;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        const auto found = controllers.find(event.cdevice.which);
        if (found != controllers.end()) {
            SDL_GameControllerClose(found->second);
            controllers.erase(found);
            Log::Info("Game controller disconnected");
        }
        // Whatever the pad held must not stay held.
        for (int i = 0; i < padButtonCount; ++i) {
            input.PushButton(static_cast<PadButton>(i), false);
        }
        stickX = stickY = 0;
        input.PushStick({});
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B) {
            if (down) {
                input.PushBackKey();
            }
            return down;
        }
        if (const auto button = ControllerButton(event.cbutton.button)) {
            input.PushButton(*button, down);
            return true;
        }
        return false;
    }
    case SDL_CONTROLLERAXISMOTION:
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            stickX = event.caxis.value;
        } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            stickY = event.caxis.value;
        } else {
            return false;
        }
        // SDL's y grows downwards; the game's grows up.
        input.PushStick({Axis(stickX), -Axis(stickY)});
        return true;
    default:
        return false;
    }
}

bool SdlInput::HandleKey(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    const bool down = event.type == SDL_KEYDOWN;
    if (down && event.key.repeat != 0) {
        // A held arrow steps again at the desktop's repeat rate; the other keys are held.
        if (key == SDLK_UP || key == SDLK_DOWN || key == SDLK_LEFT || key == SDLK_RIGHT) {
            input.PushButton(*KeyButton(key), false);
            input.PushButton(*KeyButton(key), true);
            return true;
        }
        return false;
    }
    if (down && (key == SDLK_ESCAPE || key == SDLK_AC_BACK)) {
        input.PushBackKey();
        return true;
    }
    if (down && key == SDLK_p) {
        input.PushButton(PadButton::Pause, true);
        input.PushButton(PadButton::Pause, false);
        return true;
    }
    if (const auto button = KeyButton(key)) {
        input.PushButton(*button, down);
        return true;
    }
    return false;
}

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
        // Held arrows and page keys keep scrolling the map; the arrows also move the board cursor.
        switch (event.key.keysym.sym) {
        case SDLK_UP:
            input.PushNavKey(NavKey::Up);
            break;
        case SDLK_DOWN:
            input.PushNavKey(NavKey::Down);
            break;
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
        return HandleKey(event);
    case SDL_KEYUP:
        return HandleKey(event);
    default:
        return HandleControllerEvent(event);
    }
}

} // namespace nibbora

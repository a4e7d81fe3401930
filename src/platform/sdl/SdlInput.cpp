/*
 * Translates SDL events into calls on one Input object. HandleEvent deals with the pointer,
 * fingers, wheel and page keys itself, passes the other keys to HandleKey and leaves the rest to
 * HandleControllerEvent, which sends trigger movement on to HandleTrigger. The stick position and
 * trigger states are kept between events, because SDL reports one axis at a time. Pads are opened
 * when SDL announces them and stay in a map by instance id until they are removed or the object is
 * destroyed.
 */
#include "platform/sdl/SdlInput.h"

#include "platform/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <optional>

namespace nibbora {

namespace {
// A key without an entry gives nullopt, which HandleKey reports as not being input. The four
// arrows must keep their entries: HandleKey dereferences the result for a repeated arrow without
// checking it.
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
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return PadButton::Accept;
    case SDLK_TAB:
        return PadButton::Next;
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

// B has no entry because HandleControllerEvent takes it first as the back key. Item3 and Item4 are
// missing too: the triggers are axes in SDL, so HandleTrigger pushes those.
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
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::Next;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::Previous;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::Item1;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::Item2;
    default:
        return std::nullopt;
    }
}

// Scales by the largest positive value, so 32767 gives exactly 1.0 and 16384 about 0.5; -32768
// lands a hair beyond -1.
float Axis(int16_t value) {
    return static_cast<float>(value) / 32767.0f;
}

// A trigger counts as pressed past the first value and as let go below the second, so a
// trigger resting half-way does not flicker.
constexpr int16_t triggerPressed = 20000;
constexpr int16_t triggerReleased = 8000;
// Stick travel (of 32767) below which a resting stick's noise is not taken as the pad being used.
constexpr int16_t stickNoise = 8000;

// A pad of a type not listed, or one SDL cannot identify, is labelled with plain letters.
PadLabels LabelsOf(SDL_GameController* controller) {
    switch (SDL_GameControllerGetType(controller)) {
    case SDL_CONTROLLER_TYPE_PS3:
    case SDL_CONTROLLER_TYPE_PS4:
    case SDL_CONTROLLER_TYPE_PS5:
        return PadLabels::Shapes;
    case SDL_CONTROLLER_TYPE_NINTENDO_SWITCH_PRO:
        return PadLabels::SwappedLetters;
    default:
        return PadLabels::Letters;
    }
}
} // namespace

// A failed start leaves controllersStarted false, so the destructor does not quit a subsystem this
// object never started; SDL counts starts and quits.
SdlInput::SdlInput(Input& input) : input(input) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warn("Game controllers are not available: {}", SDL_GetError());
        return;
    }
    controllersStarted = true;
}

// The pads are closed before the subsystem that their handles belong to is quit.
SdlInput::~SdlInput() {
    for (auto& [id, controller] : controllers) {
        SDL_GameControllerClose(controller);
    }
    if (controllersStarted) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// An id that is not in the map, such as that of a pad which failed to open, still counts as pad
// use and falls back to letter labels.
void SdlInput::NotePad(int32_t instanceId) {
    const auto found = controllers.find(instanceId);
    input.NoteDevice(InputDevice::Pad,
                     found != controllers.end() ? LabelsOf(found->second) : PadLabels::Letters);
}

bool SdlInput::HandleControllerEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // For this event `which` is a device index, while the removal event and the button and
        // axis events carry an instance id. The id is therefore asked of the opened joystick
        // before it can serve as the map key.
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (controller == nullptr) {
            Log::Warn("A game controller could not be opened: {}", SDL_GetError());
            return false;
        }
        const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // SDL counts opens of the same controller, so the extra open is balanced with a close
        // while the handle in the map stays usable.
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
        // One stick position and one pair of trigger states serve all pads. Left as they were, the
        // next axis event would be combined with the old value of the other axis, and a trigger
        // still marked as held would swallow the next press.
        stickX = stickY = 0;
        triggersHeld = {};
        input.PushStick({});
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
        if (down) {
            NotePad(event.cbutton.which);
        }
        // B pushes a single back key when it goes down. Its release pushes nothing, so it is
        // reported as not handled.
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
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ||
            event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
            return HandleTrigger(event.caxis.which,
                                 event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 0 : 1,
                                 event.caxis.value);
        }
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            stickX = event.caxis.value;
        } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
            stickY = event.caxis.value;
        } else {
            return false;
        }
        // The threshold decides only whether the pad becomes the device in use; the stick value is
        // pushed either way. A reading of 5000 moves the stick to about 0.15 but does not switch
        // the labels.
        if (std::abs(static_cast<int>(event.caxis.value)) > stickNoise) {
            NotePad(event.caxis.which);
        }
        // SDL's y grows downwards; the game's grows up.
        input.PushStick({Axis(stickX), -Axis(stickY)});
        return true;
    default:
        return false;
    }
}

// Turns an axis into a button with two thresholds; `trigger` must be 0 (left) or 1 (right), as it
// indexes triggersHeld. For the readings 12000, 21000, 12000, 8000 the button is up, pressed,
// still held, then let go. Only the changes are pushed, and readings between them return false.
bool SdlInput::HandleTrigger(int32_t instanceId, int trigger, int16_t value) {
    bool& held = triggersHeld[static_cast<size_t>(trigger)];
    const bool nowHeld = held ? value > triggerReleased : value > triggerPressed;
    if (nowHeld == held) {
        return false;
    }
    held = nowHeld;
    if (nowHeld) {
        NotePad(instanceId);
    }
    input.PushButton(trigger == 0 ? PadButton::Item3 : PadButton::Item4, nowHeld);
    return true;
}

// The order of the checks matters. Tab comes before the repeat filter so that holding it keeps
// stepping, and the filter comes before Escape and P so that holding those acts once. What is left
// goes through KeyButton, where the release of Escape or P finds no entry and returns false.
bool SdlInput::HandleKey(const SDL_Event& event) {
    const SDL_Keycode key = event.key.keysym.sym;
    const bool down = event.type == SDL_KEYDOWN;
    // Shift+Tab steps back through a panel's buttons; letting Tab go releases either.
    if (key == SDLK_TAB) {
        const bool back = (event.key.keysym.mod & KMOD_SHIFT) != 0;
        if (down) {
            input.NoteDevice(InputDevice::Keyboard);
            const PadButton step = back ? PadButton::Previous : PadButton::Next;
            // The release in front of the press makes each repeat of a held Tab a new press
            // instead of a button that simply stays down.
            input.PushButton(step, false);
            input.PushButton(step, true);
        } else {
            // Shift may have been let go before Tab, so the modifier at this moment does not tell
            // which of the two was pressed.
            input.PushButton(PadButton::Next, false);
            input.PushButton(PadButton::Previous, false);
        }
        return true;
    }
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
        input.NoteDevice(InputDevice::Keyboard);
        input.PushBackKey();
        return true;
    }
    if (down && key == SDLK_p) {
        input.NoteDevice(InputDevice::Keyboard);
        // Pressed and released at once, so nothing has to be done when P comes up.
        input.PushButton(PadButton::Pause, true);
        input.PushButton(PadButton::Pause, false);
        return true;
    }
    if (const auto button = KeyButton(key)) {
        if (down) {
            input.NoteDevice(InputDevice::Keyboard);
        }
        input.PushButton(*button, down);
        return true;
    }
    return false;
}

// Mouse events come in window coordinates and finger events as fractions of the window, hence the
// two mappings into the same game pixels.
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
        // The position goes first, so that the press or release is taken at the place of this
        // event and not at the last motion.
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
        // With a flipped wheel SDL reports the opposite sign; negating it gives both settings the
        // same direction, so a flipped -1.5 is pushed as 1.5.
        input.PushWheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.preciseY
                                                                        : event.wheel.preciseY);
        return true;
    case SDL_KEYDOWN:
        // Held page keys keep scrolling the map. The arrows move the focus over the map's slots
        // (scrolling on at the edge) or the board cursor, never both that and a scroll.
        switch (event.key.keysym.sym) {
        // These keys are taken before HandleKey, whose repeat filter would drop them while held.
        // Their release does reach HandleKey, which finds no entry and returns false.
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

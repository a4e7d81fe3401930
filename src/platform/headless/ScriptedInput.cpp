/*
 * Queues scripted input and replays it into Input in order, one batch per PushFrameEvents call.
 * Queuing methods change only the queue and the script's own pressed flag; the applied position
 * and press state change on delivery, so they describe what Input has been told.
 */
#include "platform/headless/ScriptedInput.h"

namespace nibbora {

void ScriptedInput::Press(Point2 world) {
    queue.push_back({Kind::Press, world});
    pressed = true;
}

void ScriptedInput::Move(Point2 world) {
    queue.push_back({Kind::Move, world});
}

void ScriptedInput::Release() {
    queue.push_back({Kind::Release, {}});
    pressed = false;
}

void ScriptedInput::BackKey(std::optional<InputDevice> device) {
    queue.push_back({Kind::BackKey, {}, PadButton::Up, false, device});
}

void ScriptedInput::Button(PadButton button, bool down, InputDevice device) {
    queue.push_back({Kind::Button, {}, button, down, device});
}

void ScriptedInput::Stick(Point2 xy) {
    queue.push_back({Kind::Stick, xy, PadButton::Up, false, InputDevice::Pad});
}

void ScriptedInput::PushFrameEvents(Input& input) {
    bool buttonChanged = false;
    while (!queue.empty()) {
        const Event event = queue.front();
        const bool isButton = event.kind == Kind::Press || event.kind == Kind::Release;
        // At most one mouse press or release goes out per call, so a quick tap is seen as down in
        // one frame and up in a later one. Press, Move, Release, Move becomes Press and Move, then
        // Release and Move; stopping here keeps the later events in order.
        if (isButton && buttonChanged) {
            break;
        }
        queue.pop_front();
        switch (event.kind) {
        case Kind::Press:
            // Converted on delivery, so the camera's state at that moment decides the screen
            // position.
            appliedPosition = camera.WorldToScreenPoint(event.world);
            appliedPressed = true;
            input.PushMousePosition(appliedPosition);
            input.PushMouseButton(true);
            break;
        case Kind::Move:
            appliedPosition = camera.WorldToScreenPoint(event.world);
            input.PushMousePosition(appliedPosition);
            break;
        case Kind::Release:
            appliedPressed = false;
            input.PushMouseButton(false);
            break;
        case Kind::BackKey:
            if (event.device) {
                input.NoteDevice(*event.device);
            }
            input.PushBackKey();
            break;
        case Kind::Button:
            input.NoteDevice(event.device.value_or(InputDevice::Keyboard));
            input.PushButton(event.button, event.down);
            break;
        case Kind::Stick:
            input.NoteDevice(InputDevice::Pad);
            // For a stick event this field holds the raw axes, so it skips the camera conversion.
            input.PushStick(event.world);
            break;
        }
        buttonChanged = buttonChanged || isButton;
    }
    // Sends the held position and button again after the queue, even when no event was waiting, so
    // that the scripted hold has the last word over input pushed earlier.
    if (holdOverOtherInput && appliedPressed) {
        input.PushMousePosition(appliedPosition);
        input.PushMouseButton(true);
    }
}

} // namespace nibbora

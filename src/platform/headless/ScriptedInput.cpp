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

void ScriptedInput::BackKey() {
    queue.push_back({Kind::BackKey, {}});
}

void ScriptedInput::PushFrameEvents(Input& input) {
    bool buttonChanged = false;
    while (!queue.empty()) {
        const Event event = queue.front();
        const bool isButton = event.kind == Kind::Press || event.kind == Kind::Release;
        if (isButton && buttonChanged) {
            break;
        }
        queue.pop_front();
        switch (event.kind) {
        case Kind::Press:
            input.PushMousePosition(camera.WorldToScreenPoint(event.world));
            input.PushMouseButton(true);
            break;
        case Kind::Move:
            input.PushMousePosition(camera.WorldToScreenPoint(event.world));
            break;
        case Kind::Release:
            input.PushMouseButton(false);
            break;
        case Kind::BackKey:
            input.PushBackKey();
            break;
        }
        buttonChanged = buttonChanged || isButton;
    }
}

} // namespace nibbora

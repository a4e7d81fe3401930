#include "platform/Input.h"

#include <algorithm>

namespace nibbora {

Touch Input::GetTouch(int index) const {
    if (index < 0 || index >= TouchCount()) {
        return {};
    }
    return touches[static_cast<size_t>(index)];
}

void Input::PushMouseButton(bool down) {
    pending.push_back({EventKind::MouseButton, down, 0, {}});
}
void Input::PushMousePosition(Point2 pixels) {
    pending.push_back({EventKind::MousePosition, false, 0, pixels});
}
void Input::PushTouchDown(int64_t fingerId, Point2 pixels) {
    pending.push_back({EventKind::TouchDown, true, fingerId, pixels});
}
void Input::PushTouchMove(int64_t fingerId, Point2 pixels) {
    pending.push_back({EventKind::TouchMove, true, fingerId, pixels});
}
void Input::PushTouchUp(int64_t fingerId, Point2 pixels) {
    pending.push_back({EventKind::TouchUp, false, fingerId, pixels});
}
void Input::PushBackKey() {
    pending.push_back({EventKind::BackKey, true, 0, {}});
}

void Input::PushWheel(float notches) {
    pending.push_back({EventKind::Wheel, false, 0, {notches, 0.0f}});
}
void Input::PushNavKey(NavKey key) {
    pending.push_back({EventKind::NavKey, true, static_cast<int64_t>(key), {}});
}

void Input::BeginFrame() {
    wheel = 0.0f;
    navKeys = 0;
    mouseDown = false;
    mouseUp = false;
    backKey = false;
    std::erase_if(touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& touch : touches) {
        touch.phase = TouchPhase::Stationary;
    }
    auto findTouch = [this](int64_t id) {
        return std::find_if(touches.begin(), touches.end(),
                            [id](const Touch& t) { return t.fingerId == id; });
    };
    for (const Event& event : pending) {
        switch (event.kind) {
        case EventKind::MouseButton:
            if (event.down && !mouseHeld) {
                mouseDown = true;
            } else if (!event.down && mouseHeld) {
                mouseUp = true;
            }
            mouseHeld = event.down;
            break;
        case EventKind::MousePosition:
            mousePosition = event.position;
            break;
        case EventKind::TouchDown:
            if (auto it = findTouch(event.fingerId); it != touches.end()) {
                *it = {event.fingerId, event.position, TouchPhase::Began};
            } else {
                touches.push_back({event.fingerId, event.position, TouchPhase::Began});
            }
            break;
        case EventKind::TouchMove:
            if (auto it = findTouch(event.fingerId); it != touches.end()) {
                it->position = event.position;
                if (it->phase != TouchPhase::Began) {
                    it->phase = TouchPhase::Moved;
                }
            }
            break;
        case EventKind::TouchUp:
            if (auto it = findTouch(event.fingerId); it != touches.end()) {
                it->position = event.position;
                it->phase = TouchPhase::Ended;
            }
            break;
        case EventKind::BackKey:
            backKey = true;
            break;
        case EventKind::Wheel:
            wheel += event.position.x;
            break;
        case EventKind::NavKey:
            navKeys |= 1u << static_cast<unsigned>(event.fingerId);
            break;
        }
    }
    pending.clear();
}

void Input::Reset() {
    // Whatever was held when focus went must read as released, in the next frame.
    pending.clear();
    if (mouseHeld) {
        PushMouseButton(false);
    }
    for (const Touch& touch : touches) {
        PushTouchUp(touch.fingerId, touch.position);
    }
    backKey = false;
    wheel = 0.0f;
    navKeys = 0;
}

} // namespace nibbora

/*
 * Turns queued device events into one consistent picture per frame. The Push functions only append
 * to `pending`; BeginFrame wipes the previous frame's edges, applies the queue in order and
 * empties it. DrivePointer and ConsumeButtonDown change the current frame's state directly, so
 * they must come after BeginFrame, which would otherwise wipe or overwrite their effect. Reset
 * goes through the same queue, so its releases reach readers as ordinary events.
 */
#include "platform/Input.h"

#include <algorithm>
#include <cmath>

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

void Input::PushButton(PadButton button, bool down) {
    // Count is no button: as an index it would run past the end of the button arrays.
    if (button == PadButton::Count) {
        return;
    }
    Event event{EventKind::Button, down, 0, {}};
    event.button = button;
    pending.push_back(event);
}
void Input::PushStick(Point2 xy) {
    // The finite test comes first because clamp would pass NaN through; infinity becomes 0 as
    // well, not 1.
    const auto axis = [](float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; };
    pending.push_back({EventKind::Stick, false, 0, {axis(xy.x), axis(xy.y)}});
}

// Edges come from comparing with mouseHeld, so repeating the same `held` adds none. Flags already
// set this frame are left standing.
void Input::DrivePointer(Point2 pixels, bool held) {
    mousePosition = pixels;
    if (held && !mouseHeld) {
        mouseDown = true;
    } else if (!held && mouseHeld) {
        mouseUp = true;
    }
    mouseHeld = held;
}

void Input::PushWheel(float notches) {
    pending.push_back({EventKind::Wheel, false, 0, {notches, 0.0f}});
}
void Input::PushNavKey(NavKey key) {
    // The key travels in the event's fingerId field, and BeginFrame turns it into a bit of
    // navKeys.
    pending.push_back({EventKind::NavKey, true, static_cast<int64_t>(key), {}});
}

void Input::NoteDevice(InputDevice device, PadLabels labels) {
    lastDevice = device;
    // The labels survive a switch to pointer or keyboard, so the last pad's set stays known.
    if (device == InputDevice::Pad) {
        lastPadLabels = labels;
    }
}

void Input::ConsumeButtonDown(PadButton button) {
    if (button != PadButton::Count) {
        buttonDown[Index(button)] = false;
    }
}

Point2 Input::ArrowsDown() const {
    const auto down = [this](PadButton b) { return GetButtonDown(b) ? 1.0f : 0.0f; };
    // Opposite arrows cancel to 0, and Up with Right gives (1, 1), which is not unit length.
    return {down(PadButton::Right) - down(PadButton::Left), down(PadButton::Up) - down(PadButton::Down)};
}

// The first call past the threshold pushes at once; later ones count `wait` down. With waits of
// 0.4 and 0.1 s, pushes fall at about 0, 0.4 and 0.5 s. Overshoot is not carried over, so a long
// frame gives one push at most. Dropping below the threshold makes the next push immediate again.
bool StickRepeat::Pushes(Point2 stick, float deltaTime) {
    if (stick.Length() < threshold) {
        held = false;
        return false;
    }
    if (!held) {
        held = true;
        wait = firstWait;
        return true;
    }
    wait -= deltaTime;
    if (wait > 0.0f)
        return false;
    wait = repeatWait;
    return true;
}

bool Input::KeysAndPadIdle() const {
    const auto none = [](const auto& flags) { return std::none_of(flags.begin(), flags.end(), [](bool b) { return b; }); };
    return none(buttonHeld) && none(buttonDown) && stick.x == 0.0f && stick.y == 0.0f && !backKey && navKeys == 0;
}

void Input::BeginFrame() {
    // Only per-frame values are cleared; held flags, the stick and the pointer position carry over
    // until an event changes them.
    buttonDown.fill(false);
    wheel = 0.0f;
    navKeys = 0;
    mouseDown = false;
    mouseUp = false;
    backKey = false;
    // Ended touches go here rather than when they end, so readers get one full frame to see them.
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
            // Edges need a change of state, so a repeated down gives no second press. Down then up
            // in one frame sets both edges and leaves mouseHeld false.
            if (event.down && !mouseHeld) {
                mouseDown = true;
                lastDevice = InputDevice::Pointer;
            } else if (!event.down && mouseHeld) {
                mouseUp = true;
            }
            mouseHeld = event.down;
            break;
        case EventKind::MousePosition:
            mousePosition = event.position;
            break;
        case EventKind::TouchDown:
            lastDevice = InputDevice::Pointer;
            // A finger id that is already listed restarts in place, which keeps ids unique in the
            // list.
            if (auto it = findTouch(event.fingerId); it != touches.end()) {
                *it = {event.fingerId, event.position, TouchPhase::Began};
            } else {
                touches.push_back({event.fingerId, event.position, TouchPhase::Began});
            }
            break;
        case EventKind::TouchMove:
            if (auto it = findTouch(event.fingerId); it != touches.end()) {
                it->position = event.position;
                // Began outlasts a move in the same frame, or readers would miss the start of the
                // touch.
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
        case EventKind::Button:
            if (event.down && !buttonHeld[Index(event.button)]) {
                buttonDown[Index(event.button)] = true;
            }
            buttonHeld[Index(event.button)] = event.down;
            break;
        case EventKind::Stick:
            stick = event.position;
            break;
        case EventKind::Wheel:
            // Notches add up over the frame: 1, 1 and -1 read as 1.
            wheel += event.position.x;
            break;
        case EventKind::NavKey:
            navKeys |= 1u << static_cast<unsigned>(event.fingerId);
            break;
        }
    }
    pending.clear();
}

// The queue is emptied first, since the releases pushed below must survive in it.
void Input::Reset() {
    // Whatever was held when focus went must read as released, in the next frame.
    pending.clear();
    if (mouseHeld) {
        PushMouseButton(false);
    }
    // A touch that has already ended gets another up, but BeginFrame erases it before applying
    // events, so that one finds no finger and does nothing.
    for (const Touch& touch : touches) {
        PushTouchUp(touch.fingerId, touch.position);
    }
    for (int i = 0; i < padButtonCount; ++i) {
        if (buttonHeld[static_cast<size_t>(i)]) {
            PushButton(static_cast<PadButton>(i), false);
        }
    }
    PushStick({});
    backKey = false;
    wheel = 0.0f;
    navKeys = 0;
}

} // namespace nibbora

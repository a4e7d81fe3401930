#pragma once
// Pointer, touch and back-key state of the current frame. Backends push events as they arrive;
// the Engine calls BeginFrame at the start of each frame, which applies them in order and computes
// the edge flags (down/up this frame) read by everyone for the rest of the frame.
//
// Positions are screen pixels, origin bottom-left, y up (see Camera.h). Only mouse button 0 exists.

#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace nibbora {

class Input;

/// Something that feeds input once per frame (headless scripts); called just before BeginFrame.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void PushFrameEvents(Input& input) = 0;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int64_t fingerId = 0;
    Point2 position;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // [SECTION] Reading (the current frame)
    bool GetMouseButtonDown(int button) const { return button == 0 && mouseDown; }
    bool GetMouseButton(int button) const { return button == 0 && mouseHeld; }
    bool GetMouseButtonUp(int button) const { return button == 0 && mouseUp; }
    Point2 MousePosition() const { return mousePosition; }
    /// Touches of this frame, including the ones that ended this frame.
    int TouchCount() const { return static_cast<int>(touches.size()); }
    /// Touch `index` in the order fingers went down; a default Touch when out of range.
    Touch GetTouch(int index) const;
    bool BackKeyDown() const { return backKey; }

    // [SECTION] Feeding (backends)
    void PushMouseButton(bool down);
    void PushMousePosition(Point2 pixels);
    void PushTouchDown(int64_t fingerId, Point2 pixels);
    void PushTouchMove(int64_t fingerId, Point2 pixels);
    void PushTouchUp(int64_t fingerId, Point2 pixels);
    void PushBackKey();

    /// Applies the pushed events; a press and release in one frame read as both down and up.
    void BeginFrame();
    /// Drops pending events and releases the held button and fingers at the next BeginFrame (focus lost).
    void Reset();

    // [SECTION] Observing (replay recording)
    enum class EventKind { MouseButton, MousePosition, TouchDown, TouchMove, TouchUp, BackKey };
    struct Event {
        EventKind kind;
        bool down = false;
        int64_t fingerId = 0;
        Point2 position;
    };
    /// The events the next BeginFrame applies, in order.
    const std::vector<Event>& Pending() const { return pending; }

private:
    std::vector<Event> pending;
    bool mouseDown = false;
    bool mouseHeld = false;
    bool mouseUp = false;
    Point2 mousePosition;
    bool backKey = false;
    std::vector<Touch> touches;
};

} // namespace nibbora

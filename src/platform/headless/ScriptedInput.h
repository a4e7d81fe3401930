#pragma once
// The headless pointer: the driver queues presses, moves and releases at world points (converted to
// screen pixels through the camera) and back-key presses; each frame's start applies the queue.
//
// Events apply in order, but at most one button change per frame: a press queued together with
// its release is held for one frame first, so no press goes unseen by a frame's reading.

#include "platform/Camera.h"
#include "platform/Input.h"

#include <deque>
#include <optional>

namespace nibbora {

class ScriptedInput : public InputSource {
public:
    /// The camera converts world points; it must outlive this source.
    explicit ScriptedInput(const Camera& camera) : camera(camera) {}

    void Press(Point2 world);
    void Move(Point2 world);
    void Release();
    /// The back key; `device` is recorded as the one used last (the `key` command's: none).
    void BackKey(std::optional<InputDevice> device = std::nullopt);
    /// A pad or key button (applied with the frame's other events, in order), from that device.
    void Button(PadButton button, bool down, InputDevice device = InputDevice::Keyboard);
    /// The pad's stick (a pad with lettered buttons).
    void Stick(Point2 xy);
    /// Events not applied yet.
    bool HasPending() const { return !queue.empty(); }
    /// Whether the pointer is down once the queue has been applied.
    bool IsPressed() const { return pressed; }
    /// With another backend feeding the same Input (the window's mouse): while the script holds
    /// the pointer, each frame ends with its position and button again, so the script's wins.
    void SetHoldOverOtherInput(bool hold) { holdOverOtherInput = hold; }

    void PushFrameEvents(Input& input) override;

private:
    enum class Kind { Press, Move, Release, BackKey, Button, Stick };
    struct Event {
        Kind kind;
        Point2 world; ///< Stick: the stick's position
        PadButton button = PadButton::Up;
        bool down = false;
        std::optional<InputDevice> device{};
    };
    const Camera& camera;
    std::deque<Event> queue;
    bool pressed = false;
    bool holdOverOtherInput = false;
    /// Whether the applied events left the pointer down, and where (screen pixels).
    bool appliedPressed = false;
    Point2 appliedPosition;
};

} // namespace nibbora

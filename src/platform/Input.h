#pragma once
// Pointer, touch and back-key state of the current frame. Backends push events as they arrive;
// the Engine calls BeginFrame at the start of each frame, which applies them in order and computes
// the edge flags (down/up this frame) read by everyone for the rest of the frame.
//
// Positions are screen pixels, origin bottom-left, y up (see Camera.h). Only mouse button 0 exists.
//
// Pads and the keyboard arrive as PadButtons and a stick, whatever the device: the board cursor
// reads them and plays through the pointer (DrivePointer), so a chain follows one set of rules.

#include "platform/Types.h"

#include <array>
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

/// The buttons a pad or the keyboard can press, by what they do rather than where they sit.
/// Chain (Space, the pad's south button) also presses the focused menu button; Accept (Enter)
/// only does that. Next and Previous (Tab, Shift+Tab) step through a panel's buttons.
enum class PadButton {
    Up,
    Down,
    Left,
    Right,
    Chain,
    Pause,
    Item1,
    Item2,
    Item3,
    Item4,
    Accept,
    Next,
    Previous,
    Count
};
inline constexpr int padButtonCount = static_cast<int>(PadButton::Count);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// What the player touched last: the on-screen tips and the focus highlight follow it.
enum class InputDevice { Pointer, Keyboard, Pad };
/// How a pad's face buttons are labelled: letters with the south one "A", shapes, or letters
/// with the south one "B" (the glyphs in the tips name the button the player sees).
enum class PadLabels { Letters, Shapes, SwappedLetters };

/// The keys the menus read besides the back key (scrolling a list).
enum class NavKey { Up, Down, PageUp, PageDown, Home, End };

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
    bool GetButton(PadButton button) const { return buttonHeld[Index(button)]; }
    /// Pressed this frame (also when it was released again within the frame).
    bool GetButtonDown(PadButton button) const { return buttonDown[Index(button)]; }
    /// The left stick, x right and y up, each in [-1, 1].
    Point2 Stick() const { return stick; }
    /// Mouse wheel notches of this frame, positive away from the user (scroll up).
    float WheelDelta() const { return wheel; }
    InputDevice LastDevice() const { return lastDevice; }
    PadLabels LastPadLabels() const { return lastPadLabels; }
    /// Whether the key went down this frame (key repeat counts as another press).
    bool NavKeyDown(NavKey key) const { return (navKeys & (1u << static_cast<unsigned>(key))) != 0; }
    /// No pad button or key held or pressed, the stick at rest and no back key this frame: the
    /// focus and the board cursor have nothing to do (their costly look at the screen is skipped).
    bool KeysAndPadIdle() const;
    /// The arrows or d-pad pressed this frame as a direction, x right and y up (zero for none).
    Point2 ArrowsDown() const;

    // [SECTION] Feeding (backends)
    void PushMouseButton(bool down);
    void PushMousePosition(Point2 pixels);
    void PushTouchDown(int64_t fingerId, Point2 pixels);
    void PushTouchMove(int64_t fingerId, Point2 pixels);
    void PushTouchUp(int64_t fingerId, Point2 pixels);
    void PushBackKey();
    void PushButton(PadButton button, bool down);
    /// Values outside [-1, 1] (or not numbers) are clamped (read as 0).
    void PushStick(Point2 xy);

    /// Sets this frame's pointer directly, for the board cursor, which decides after BeginFrame:
    /// held gives the same down/held/up edges a mouse button would.
    void DrivePointer(Point2 pixels, bool held);
    void PushWheel(float notches);
    void PushNavKey(NavKey key);
    /// Records the device a backend just read a button or key from (a pointer press records
    /// itself). Presentation only: no rule reads it.
    void NoteDevice(InputDevice device, PadLabels labels = PadLabels::Letters);
    /// Takes this frame's press of `button` away from those who read after (held stays), so a
    /// press that clicked a menu button does not also start a chain on the board behind it.
    void ConsumeButtonDown(PadButton button);

    /// Applies the pushed events; a press and release in one frame read as both down and up.
    void BeginFrame();
    /// Drops pending events and releases the held button and fingers at the next BeginFrame (focus lost).
    void Reset();

    // [SECTION] Observing (replay recording)
    enum class EventKind {
        MouseButton,
        MousePosition,
        TouchDown,
        TouchMove,
        TouchUp,
        BackKey,
        Button,
        Stick,
        Wheel,
        NavKey
    };
    struct Event {
        EventKind kind;
        bool down = false;
        int64_t fingerId = 0;
        Point2 position;
        PadButton button = PadButton::Up;
    };
    /// The events the next BeginFrame applies, in order.
    const std::vector<Event>& Pending() const { return pending; }

private:
    static size_t Index(PadButton button) { return static_cast<size_t>(button); }
    std::vector<Event> pending;
    std::array<bool, padButtonCount> buttonHeld{};
    std::array<bool, padButtonCount> buttonDown{};
    Point2 stick;
    InputDevice lastDevice = InputDevice::Pointer;
    PadLabels lastPadLabels = PadLabels::Letters;
    bool mouseDown = false;
    bool mouseHeld = false;
    bool mouseUp = false;
    Point2 mousePosition;
    bool backKey = false;
    float wheel = 0.0f;
    unsigned navKeys = 0;
    std::vector<Touch> touches;
};

/// A held stick read as pushes, as a held key repeats: one as it leaves the rest, another after
/// `firstWait` seconds and then every `repeatWait` while it stays past `threshold`.
class StickRepeat {
public:
    StickRepeat(float threshold, float firstWait, float repeatWait)
        : threshold(threshold), firstWait(firstWait), repeatWait(repeatWait) {}
    /// Whether the stick pushes this frame.
    bool Pushes(Point2 stick, float deltaTime);
    /// Whether the stick is past the threshold since an earlier frame (its repeats are running).
    bool IsHeld() const { return held; }

private:
    float threshold, firstWait, repeatWait;
    bool held = false;
    float wait = 0.0f;
};

} // namespace nibbora

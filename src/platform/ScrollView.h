#pragma once
// A vertical scroll view of a UI canvas: attach it to the viewport node (a rect, usually with
// clip set) whose `content` child is taller than the viewport. The pointer drags the content
// with inertia after release, the mouse wheel and the arrow and page keys scroll it, and the
// position is kept inside the content: normalized 0 shows the bottom, 1 the top.
//
// The content's rect is laid out from its bottom: its local y is -V/2 - p × (H - V) for a
// viewport of height V, content of height H and normalized position p. Pointer positions are
// read from the engine's input in canvas units of the nearest canvas above the viewport.

#include "platform/Behaviour.h"
#include "platform/Types.h"

#include <functional>

namespace nibbora {

class Node;

class ScrollView : public Behaviour {
public:
    Node* content = nullptr;
    /// When false the view ignores the pointer, the wheel and the keys (code may still move it).
    bool scrollEnabled = true;
    bool inertia = true;
    /// Share of the release speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    /// Canvas units per wheel notch, per arrow press; a page key moves this share of the viewport.
    float wheelStep = 180.0f;
    float keyStep = 120.0f;
    float pageShare = 0.9f;
    /// Screen pixels a press must travel before it becomes a drag.
    float dragThresholdPixels = 10.0f;
    /// Called when a drag starts and ends (after the view itself took the event).
    std::function<void()> onBeginDrag;
    std::function<void()> onEndDrag;

    float ViewportHeight() const;
    float ContentHeight() const;
    /// 0 at the bottom, 1 at the top; 0 as well when the content fits the viewport.
    float VerticalNormalizedPosition() const { return position; }
    /// Clamped into [0, 1]; stops any glide.
    void SetVerticalNormalizedPosition(float normalized);
    /// Moves the content by canvas units (positive shows what lies higher), clamped.
    void ScrollBy(float units);
    void StopMovement() { velocity = 0.0f; }
    bool IsDragging() const { return dragging; }
    /// Glide speed, canvas units a second (positive moves toward the top).
    float Velocity() const { return velocity; }

    void Update() override;
    void OnDisable() override;

private:
    float position = 0.0f;
    float velocity = 0.0f;
    bool pressed = false;
    bool dragging = false;
    Point2 pressPixels;
    float lastCanvasY = 0.0f;

    void Apply();
    bool PointerInViewport(Point2 canvasPoint) const;
};

} // namespace nibbora

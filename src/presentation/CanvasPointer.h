#pragma once
// Clicks the buttons of one UI canvas with the mouse or the first finger: a button is clicked
// when the pointer goes down and comes up over it. The topmost widget under the pointer decides
// (the one drawn last): a button, or a picture inside a button, takes the click; any other
// picture that is a raycast target (a dimming panel, a popup's back) swallows it, so buttons
// under an open panel cannot be pressed.
//
// Attach it to the canvas's root node. It reads the engine's input once per frame and does not
// consume it: the board reads the same pointer for its own touches.

#include "platform/Behaviour.h"
#include "platform/Types.h"

#include <vector>

namespace nibbora {

class Node;
struct Button;

class CanvasPointer : public Behaviour {
public:
    /// The interactable button whose widget is topmost at `canvasPoint` (canvas units, origin at
    /// the centre), or null when nothing or a non-button picture is on top there.
    static Button* ButtonAt(const Node& canvasRoot, Point2 canvasPoint);
    /// Whether a shown button or raycast-target picture of that canvas is at the point: a canvas
    /// drawn above another covers it there.
    static bool IsCoveredAt(const Node& canvasRoot, Point2 canvasPoint);
    /// The topmost shown button or raycast-target picture of that canvas at the point, or null.
    static const Node* TargetAt(const Node& canvasRoot, Point2 canvasPoint);
    /// The widget drawn topmost over the centre of `widget`'s rect on its canvas when that is not
    /// `widget` or a part of its button (a touch block, a panel, another button); null when the
    /// widget would take a click there, or has no rect or canvas to test.
    static const Node* CoverOf(const Node& widget);
    /// Screen pixels (origin bottom-left) to canvas units of the canvas at `canvasRoot`.
    static Point2 ScreenToCanvas(const Node& canvasRoot, Point2 pixels, Point2 screenSize);

    void Update() override;
    void OnDisable() override { pressed = nullptr; }

    /// Canvases drawn above this one (the menu's fades and touch blocks over the HUD, the
    /// service layer's panels over both): where any has a target, this canvas's buttons take no
    /// press.
    std::vector<const Node*> covers;
    /// Pointer travel (screen pixels) after which a press is a drag and clicks nothing.
    static inline float dragThresholdPixels = 10.0f;

private:
    Button* pressed = nullptr;
    Point2 pressPixels;
};

} // namespace nibbora

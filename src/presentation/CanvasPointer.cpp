/*
 * Hit-tests a canvas's node tree against a point and turns pointer presses into button clicks. The
 * queries share one recursive walk, Visit, which overwrites a Hit until the last-drawn target
 * remains. Update stores the button found at press in `pressed` and clicks it at release only if
 * the same lookup finds it again. Points must be in units of the canvas being tested, so pixels go
 * through ScreenToCanvas for each canvas.
 */
#include "presentation/CanvasPointer.h"

#include "platform/Engine.h"
#include "platform/Node.h"

#include <algorithm>
#include <cmath>

namespace nibbora {

namespace {

// `found` with a null `button` means a plain picture was hit, which differs from hitting nothing.
struct Hit {
    Button* button = nullptr;
    const Node* node = nullptr;
    bool found = false;
};

bool Contains(const Node& node, const Node& canvasRoot, Point2 point) {
    const UIRect* rect = node.rect();
    if (rect == nullptr) {
        return false;
    }
    // This is the pivot's position, not the rect's middle: with width 100, pivot 0.25 and x 10,
    // the rect runs from -15 to 85. Rotation is ignored, and edges count as inside.
    const Point3 centre = node.WorldPosition() - canvasRoot.WorldPosition();
    const Point3 scale = node.WorldScale();
    const float width = rect->size.x * std::fabs(scale.x);
    const float height = rect->size.y * std::fabs(scale.y);
    const float left = centre.x - rect->pivot.x * width;
    const float bottom = centre.y - rect->pivot.y * height;
    return point.x >= left && point.x <= left + width && point.y >= bottom && point.y <= bottom + height;
}

Button* ButtonInParent(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->Parent()) {
        if (n->button() != nullptr) {
            return n->button();
        }
    }
    return nullptr;
}

// Visits in draw order, so the last hit is the topmost widget.
void Visit(const Node& node, const Node& canvasRoot, Point2 point, Hit& hit) {
    if (!node.ActiveInHierarchy()) {
        return;
    }
    const bool inside = &node != &canvasRoot && Contains(node, canvasRoot, point);
    // What a clipping rect hides (list entries scrolled out of view) cannot be hit either.
    if (node.rect() != nullptr && node.rect()->clip && !inside) {
        return;
    }
    if (inside) {
        const UIImage* image = node.image();
        // A button node counts even without a picture or when fully transparent; a picture needs a
        // sprite and non-zero alpha.
        const bool isTarget =
            node.button() != nullptr || (image != nullptr && image->raycastTarget && !image->sprite.empty() &&
                                         image->color.a > 0.0f && node.WorldAlpha() > 0.0f);
        if (isTarget) {
            hit.found = true;
            hit.node = &node;
            // A null result must overwrite an earlier button, or a panel would let the press
            // through to what it hides.
            hit.button = ButtonInParent(node);
        }
    }
    // Children are walked even when the point is outside this node, since they may extend beyond
    // its rect.
    for (const auto& child : node.Children()) {
        Visit(*child, canvasRoot, point, hit);
    }
}

} // namespace

bool CanvasPointer::IsCoveredAt(const Node& canvasRoot, Point2 canvasPoint) {
    if (!canvasRoot.ActiveInHierarchy()) {
        return false;
    }
    Hit hit;
    Visit(canvasRoot, canvasRoot, canvasPoint, hit);
    return hit.found;
}

const Node* CanvasPointer::TargetAt(const Node& canvasRoot, Point2 canvasPoint) {
    if (!canvasRoot.ActiveInHierarchy()) {
        return nullptr;
    }
    Hit hit;
    Visit(canvasRoot, canvasRoot, canvasPoint, hit);
    return hit.found ? hit.node : nullptr;
}

Button* CanvasPointer::ButtonAt(const Node& canvasRoot, Point2 canvasPoint) {
    Hit hit;
    Visit(canvasRoot, canvasRoot, canvasPoint, hit);
    // A disabled button yields null instead of the button beneath it, so it still blocks.
    if (hit.button != nullptr && !hit.button->interactable) {
        return nullptr;
    }
    return hit.button;
}

const Node* CanvasPointer::CoverOf(const Node& widget) {
    const Node* canvasRoot = nullptr;
    for (const Node* n = &widget; n != nullptr; n = n->Parent()) {
        if (n->canvas() != nullptr) {
            // No break here: the last match going up is the outermost canvas.
            canvasRoot = n;
        }
    }
    const UIRect* rect = widget.rect();
    if (canvasRoot == nullptr || rect == nullptr) {
        return nullptr;
    }
    const Point3 origin = widget.WorldPosition() - canvasRoot->WorldPosition();
    const Point3 scale = widget.WorldScale();
    const Point2 centre{origin.x + (0.5f - rect->pivot.x) * rect->size.x * std::fabs(scale.x),
                        origin.y + (0.5f - rect->pivot.y) * rect->size.y * std::fabs(scale.y)};
    Hit hit;
    Visit(*canvasRoot, *canvasRoot, centre, hit);
    // Comparing buttons, not nodes, lets a picture inside the widget's button count as the widget
    // itself.
    if (!hit.found || hit.button == widget.button()) {
        return nullptr;
    }
    return hit.node;
}

Point2 CanvasPointer::ScreenToCanvas(const Node& canvasRoot, Point2 pixels, Point2 screenSize) {
    const CanvasScaler* canvas = canvasRoot.canvas();
    const float scale = canvas != nullptr ? canvas->ScaleFactor(screenSize) : 1.0f;
    // At scale 2 on a 1440x2560 screen, pixel (1080, 1280) becomes (180, 0).
    return {(pixels.x - screenSize.x * 0.5f) / scale, (pixels.y - screenSize.y * 0.5f) / scale};
}

void CanvasPointer::Update() {
    const Engine* engine = Engine::Current();
    if (engine == nullptr) {
        return;
    }
    const Input& input = engine->input;
    bool down = input.GetMouseButtonDown(0);
    bool up = input.GetMouseButtonUp(0);
    Point2 pixels = input.MousePosition();
    if (input.TouchCount() > 0) {
        const Touch touch = input.GetTouch(0);
        down = down || touch.phase == TouchPhase::Began;
        up = up || touch.phase == TouchPhase::Ended;
        pixels = touch.position;
    }
    if (!down && !up && pressed == nullptr) {
        return;
    }
    const Point2 point = ScreenToCanvas(*node, pixels, engine->camera.screenSize);
    // A press that moved past the drag threshold became a drag (a scrolled list): no click.
    if (pressed != nullptr && !down) {
        const Point2 moved = pixels - pressPixels;
        if (moved.Length() > dragThresholdPixels) {
            pressed = nullptr;
        }
    }
    if (!down && !up) {
        return;
    }
    const bool covered = std::any_of(covers.begin(), covers.end(), [&](const Node* cover) {
        return cover != nullptr && IsCoveredAt(*cover, ScreenToCanvas(*cover, pixels, engine->camera.screenSize));
    });
    // Press comes before release, so a tap that starts and ends within one frame still clicks.
    if (down) {
        pressed = covered ? nullptr : ButtonAt(*node, point);
        pressPixels = pixels;
    }
    if (up) {
        Button* released = pressed;
        // Cleared before Click, so the handler runs with no press pending.
        pressed = nullptr;
        // `covered` is this frame's value: a panel opened since the press cancels the click.
        if (released != nullptr && !covered && ButtonAt(*node, point) == released) {
            released->Click();
        }
    }
}

} // namespace nibbora

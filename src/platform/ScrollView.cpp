/*
 * Turns pointer, wheel and key input into a normalized position and places the content from it.
 * Update handles a press first, then a release, the wheel, the keys and finally the glide; while a
 * press is held it returns early, so the later steps wait. Movement by input or glide ends in
 * Apply, which derives the content's y from the position and the current sizes. The drag leaves
 * its smoothed speed in velocity, and the glide uses it up after release.
 */
#include "platform/ScrollView.h"

#include "platform/Engine.h"
#include "platform/Node.h"

#include <algorithm>
#include <cmath>

namespace nibbora {

namespace {

// Glides slower than this (canvas units a second) stop.
constexpr float kStopSpeed = 1.0f;

// The search starts at the node itself, so a view that carries its own canvas finds that one.
const Node* CanvasRoot(const Node& node) {
    for (const Node* n = &node; n != nullptr; n = n->Parent()) {
        if (n->canvas() != nullptr) {
            return n;
        }
    }
    return nullptr;
}

} // namespace

float ScrollView::ViewportHeight() const {
    const UIRect* rect = node != nullptr ? node->rect() : nullptr;
    return rect != nullptr ? rect->size.y : 0.0f;
}

float ScrollView::ContentHeight() const {
    const UIRect* rect = content != nullptr ? content->rect() : nullptr;
    return rect != nullptr ? rect->size.y : 0.0f;
}

void ScrollView::SetVerticalNormalizedPosition(float normalized) {
    // NaN (a broken caller) keeps the list where it is.
    if (!std::isnan(normalized)) {
        position = std::clamp(normalized, 0.0f, 1.0f);
    }
    velocity = 0.0f;
    // Runs even when the position was kept, so the content is placed again for the current sizes.
    Apply();
}

void ScrollView::ScrollBy(float units) {
    const float range = ContentHeight() - ViewportHeight();
    // Content that fits leaves nothing to scroll, and the test also keeps the division below from
    // a zero range.
    if (range <= 0.0f || std::isnan(units)) {
        return;
    }
    // Units become a share of the hidden height: with content 1000 and viewport 400 the range is
    // 600, so 150 units move the position by 0.25.
    position = std::clamp(position + units / range, 0.0f, 1.0f);
    Apply();
}

void ScrollView::Apply() {
    if (content == nullptr) {
        return;
    }
    const float viewport = ViewportHeight();
    const float range = std::max(0.0f, ContentHeight() - viewport);
    Point3 at = content->LocalPosition();
    // With viewport 400 and content 1000, position 0 gives y -200 and position 1 gives -800.
    // Content that fits has range 0 and stays at -200 whatever the position.
    at.y = -viewport * 0.5f - position * range;
    content->SetLocalPosition(at);
}

// Compares in canvas units relative to the canvas node, edges included. The pivot shifts the box:
// a height of 400 with pivot 0.5 reaches from 200 below the node to 200 above it. The view's node
// must be set.
bool ScrollView::PointerInViewport(Point2 canvasPoint) const {
    const UIRect* rect = node->rect();
    const Node* canvas = CanvasRoot(*node);
    if (rect == nullptr || canvas == nullptr) {
        return false;
    }
    const Point3 centre = node->WorldPosition() - canvas->WorldPosition();
    const float left = centre.x - rect->pivot.x * rect->size.x;
    const float bottom = centre.y - rect->pivot.y * rect->size.y;
    return canvasPoint.x >= left && canvasPoint.x <= left + rect->size.x && canvasPoint.y >= bottom &&
           canvasPoint.y <= bottom + rect->size.y;
}

void ScrollView::OnDisable() {
    // A drag cut short by disabling still reports its end. The callback runs before the flags are
    // cleared, so IsDragging() is still true inside it, unlike after a normal release.
    if (dragging && onEndDrag) {
        onEndDrag();
    }
    pressed = false;
    dragging = false;
    velocity = 0.0f;
}

void ScrollView::Update() {
    const Engine* engine = Engine::Current();
    const Node* canvas = CanvasRoot(*node);
    if (engine == nullptr || canvas == nullptr || content == nullptr) {
        return;
    }
    // Unscaled time keeps drags and glides working while the game's time scale is 0.
    const float dt = engine->time.unscaledDeltaTime;
    const Input& input = engine->input;
    const Point2 screen = engine->camera.screenSize;
    const float scale = canvas->canvas()->ScaleFactor(screen);
    bool down = input.GetMouseButtonDown(0);
    bool held = input.GetMouseButton(0);
    Point2 pixels = input.MousePosition();
    // The first touch is merged with the mouse button, and its position replaces the mouse's.
    if (input.TouchCount() > 0) {
        const Touch touch = input.GetTouch(0);
        down = down || touch.phase == TouchPhase::Began;
        held = held || (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled);
        pixels = touch.position;
    }
    // Moves the origin to the screen centre, then divides by the canvas scale: x 1440 on a 1920
    // wide screen at scale 2 gives 240.
    const Point2 point{(pixels.x - screen.x * 0.5f) / scale, (pixels.y - screen.y * 0.5f) / scale};

    if (!scrollEnabled) {
        pressed = false;
        dragging = false;
        velocity = 0.0f;
        return;
    }
    // Only a press that begins inside the viewport is taken, and it halts a running glide at once.
    // The pointer may leave the viewport afterwards without ending the drag.
    if (down && PointerInViewport(point)) {
        pressed = true;
        dragging = false;
        velocity = 0.0f;
        pressPixels = pixels;
        lastCanvasY = point.y;
    }
    if (pressed && held) {
        if (!dragging && (pixels - pressPixels).Length() > dragThresholdPixels) {
            dragging = true;
            // Restarting the measure here drops the travel spent on the threshold; otherwise the
            // content would jump by it when the drag begins.
            lastCanvasY = point.y;
            if (onBeginDrag) {
                onBeginDrag();
            }
        }
        if (dragging) {
            // Dragging up shows what lies lower: the content moves with the finger.
            const float moved = point.y - lastCanvasY;
            lastCanvasY = point.y;
            ScrollBy(-moved);
            if (dt > 0.0f) {
                // Smoothed, so one jittery frame does not decide the glide.
                velocity = velocity * 0.5f + (-moved / dt) * 0.5f;
            }
        }
        return;
    }
    if (pressed) {
        pressed = false;
        if (dragging) {
            dragging = false;
            // Without inertia the release speed is dropped here, so the glide step below has
            // nothing to do.
            if (!inertia) {
                velocity = 0.0f;
            }
            if (onEndDrag) {
                onEndDrag();
            }
        }
    }
    if (const float wheel = input.WheelDelta(); wheel != 0.0f && PointerInViewport(point)) {
        velocity = 0.0f;
        ScrollBy(wheel * wheelStep);
    }
    const float page = ViewportHeight() * pageShare;
    const float range = ContentHeight() - ViewportHeight();
    // The range test matters for Home and End, which would otherwise change the stored position of
    // content that fits.
    if (node->ActiveInHierarchy() && range > 0.0f) {
        if (input.NavKeyDown(NavKey::Up))
            ScrollBy(keyStep);
        if (input.NavKeyDown(NavKey::Down))
            ScrollBy(-keyStep);
        if (input.NavKeyDown(NavKey::PageUp))
            ScrollBy(page);
        if (input.NavKeyDown(NavKey::PageDown))
            ScrollBy(-page);
        if (input.NavKeyDown(NavKey::Home))
            SetVerticalNormalizedPosition(1.0f);
        if (input.NavKeyDown(NavKey::End))
            SetVerticalNormalizedPosition(0.0f);
    }
    if (velocity != 0.0f && dt > 0.0f) {
        const float before = position;
        ScrollBy(velocity * dt);
        // Raising the rate to the power of dt makes the decay independent of frame rate: at 0.135,
        // two half-second steps keep about 0.367 each, which together is 0.135 again.
        velocity *= std::pow(decelerationRate, dt);
        // At an end of the list, or slow enough: the glide is over.
        if (std::fabs(velocity) < kStopSpeed || position == before) {
            velocity = 0.0f;
        }
    }
}

} // namespace nibbora

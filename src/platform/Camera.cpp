/*
 * Converts points between pixels, viewport fractions and world units; both screen conversions go
 * through the viewport form, so the scale lives in one pair of methods.
 */
#include "platform/Camera.h"

namespace nibbora {

float Camera::Aspect() const {
    return screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
}

Point3 Camera::ViewportToWorldPoint(Point2 viewport) const {
    const float halfHeight = orthographicSize;
    const float halfWidth = orthographicSize * Aspect();
    // With size 5 on a 720 × 1280 screen the half width is 2.8125, so viewport x = 1 lands at
    // position.x + 2.8125.
    return {position.x + (viewport.x - 0.5f) * 2.0f * halfWidth,
            position.y + (viewport.y - 0.5f) * 2.0f * halfHeight, 0.0f};
}

Point3 Camera::ScreenToWorldPoint(Point2 pixels) const {
    // An axis without pixels maps to the middle, which avoids a division by zero.
    const Point2 viewport{screenSize.x > 0.0f ? pixels.x / screenSize.x : 0.5f,
                          screenSize.y > 0.0f ? pixels.y / screenSize.y : 0.5f};
    return ViewportToWorldPoint(viewport);
}

Point3 Camera::WorldToViewportPoint(Point3 world) const {
    const float height = 2.0f * orthographicSize;
    const float width = height * Aspect();
    if (height <= 0.0f) {
        return {0.5f, 0.5f, world.z};
    }
    return {(world.x - position.x) / width + 0.5f, (world.y - position.y) / height + 0.5f, world.z};
}

Point2 Camera::WorldToScreenPoint(Point3 world) const {
    const Point3 viewport = WorldToViewportPoint(world);
    return {viewport.x * screenSize.x, viewport.y * screenSize.y};
}

} // namespace nibbora

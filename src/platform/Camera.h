#pragma once
// The orthographic camera looking down the z axis at the world.
//
// Screen pixels have their origin at the bottom-left corner with y up (backends flip window
// coordinates when they push input). Viewport coordinates run 0..1 across the screen.

#include "platform/Types.h"

namespace nibbora {

struct Camera {
    Point2 position;                    ///< world point at the screen centre
    float orthographicSize = 5.0f;      ///< half the visible height in world units
    Point2 screenSize{720.0f, 1280.0f}; ///< pixels; the headless screen is 720 × 1280

    /// Screen width over height (1 for an empty screen).
    float Aspect() const;
    /// The world point under a screen pixel position (z = 0).
    Point3 ScreenToWorldPoint(Point2 pixels) const;
    /// 0..1 on both axes inside the screen; z is kept.
    Point3 WorldToViewportPoint(Point3 world) const;
    Point2 WorldToScreenPoint(Point3 world) const;
    Point3 ViewportToWorldPoint(Point2 viewport) const;
};

} // namespace nibbora

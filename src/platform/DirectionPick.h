#pragma once
// Picking the point a push in one direction leads to, as the board cursor and the menus' focus
// both do: points within an angle of the push, the nearest first, those off its line counting
// as farther.

#include "platform/Types.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace nibbora {

struct DirectionRule {
    float maxAngleDegrees = 60.0f;
    /// Each unit off the pushed line counts as this much farther.
    float offLineWeight = 1.5f;
    /// Points closer than this to `from` are where the push starts (skipped).
    float minDistance = 1e-4f;
    /// Farther means the straight distance; otherwise the distance along the push.
    bool byDistance = true;
};

/// The index of the point a push from `from` along `direction` picks; none when no point lies
/// within the rule's angle, or the direction is zero.
std::optional<size_t> PickInDirection(Point2 from, Point2 direction, const std::vector<Point2>& points,
                                      const DirectionRule& rule);

} // namespace nibbora

/*
 * Walks the candidates once and keeps the index with the lowest score, having dropped those too
 * near the start or outside the cone around the push.
 */
#include "platform/DirectionPick.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace nibbora {

std::optional<size_t> PickInDirection(Point2 from, Point2 direction, const std::vector<Point2>& points,
                                      const DirectionRule& rule) {
    const float length = direction.Length();
    // Negated so that a NaN length is turned away along with zero, before the division.
    if (!(length > 0.0f)) {
        return std::nullopt;
    }
    const Point2 unit = direction * (1.0f / length);
    const float minCos = std::cos(rule.maxAngleDegrees * std::numbers::pi_v<float> / 180.0f);
    std::optional<size_t> best;
    float bestScore = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        const Point2 d = points[i] - from;
        const float distance = d.Length();
        if (distance < rule.minDistance) {
            continue;
        }
        const float along = d.x * unit.x + d.y * unit.y;
        // Compares cosines, sparing an acos: at 60 degrees a point 10 away needs about 5 along the
        // push.
        if (along < distance * minCos) {
            continue;
        }
        const float offLine = std::abs(d.x * unit.y - d.y * unit.x);
        const float score = (rule.byDistance ? distance : along) + rule.offLineWeight * offLine;
        // Strict, so the lowest index wins a tie.
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

} // namespace nibbora

/*
 * Plain value arithmetic in which the operators return new values and leave their operands
 * unchanged. Equality compares the floats exactly, with no tolerance, so results of different
 * calculations may differ by rounding.
 */
#pragma once
// Small value types shared by the engine and the game: positions in world or HUD units and colours.

#include <cmath>

namespace nibbora {

struct Point2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Point2 operator+(Point2 o) const { return {x + o.x, y + o.y}; }
    constexpr Point2 operator-(Point2 o) const { return {x - o.x, y - o.y}; }
    constexpr Point2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Point2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    static float Distance(Point2 a, Point2 b) { return (a - b).Length(); }
};

struct Point3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    // Declared because the constructors below would otherwise suppress it.
    constexpr Point3() = default;
    constexpr Point3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    // Deliberately implicit, so a Point2 can be passed where a Point3 is expected and lands at z =
    // 0; XY drops z again.
    constexpr Point3(Point2 p) : x(p.x), y(p.y), z(0.0f) {}
    constexpr Point2 XY() const { return {x, y}; }
    constexpr Point3 operator+(Point3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Point3 operator-(Point3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Point3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Point3&) const = default;
};

// Linear colour with straight alpha, each channel 0..1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    // White at zero alpha rather than black, so a blend between White and Clear changes only the
    // alpha.
    static constexpr Color Clear() { return {1, 1, 1, 0}; }
};

} // namespace nibbora

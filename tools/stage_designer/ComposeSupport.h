#pragma once
// Small shared pieces of the stage designer: its random generator, rounding, counting and the
// families of mechanics. Internal to the designer.

#include "Design.h"
#include "definitions/StageInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace nibbora::designer {

// splitmix64: a tiny generator with a fixed, documented output, so a design composes the same
// table with every compiler and standard library.
class StepRandom {
public:
    explicit StepRandom(uint64_t seed) : state(seed) {}
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    size_t Below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(Next() % n); }

private:
    uint64_t state;
};

inline double Clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}
inline double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}
inline int32_t Round(double v) {
    return static_cast<int32_t>(std::lround(v));
}
inline int32_t RoundTo(double v, int32_t unit) {
    return Round(v / unit) * unit;
}
inline int32_t ClampInt(int32_t v, int32_t lo, int32_t hi) {
    return std::clamp(v, lo, hi);
}
// Counts that players read: exact below 20, else in fives.
inline int32_t NiceCount(double v) {
    return v < 20 ? std::max(1, Round(v)) : RoundTo(v, 5);
}

constexpr size_t colourCount = 5;
const char* const colourWords[colourCount] = {"yellow", "green", "red", "purple", "blue"};

inline int32_t Sum(std::span<const int32_t> values) {
    int32_t sum = 0;
    for (int32_t v : values)
        sum += v;
    return sum;
}
inline int32_t NonZero(std::span<const int32_t> values) {
    int32_t n = 0;
    for (int32_t v : values)
        n += v != 0 ? 1 : 0;
    return n;
}

inline bool IsShield(Mechanic m) {
    return m == Mechanic::ShieldA || m == Mechanic::ShieldB || m == Mechanic::ShieldC;
}
inline bool IsBossKind(Mechanic m) {
    return m == Mechanic::Boss || m == Mechanic::Bosses || IsShield(m);
}
inline bool IsDrop(Mechanic m) {
    return m == Mechanic::Seed || m == Mechanic::Flower || m == Mechanic::Fruit;
}
inline bool IsUfo(Mechanic m) {
    return m == Mechanic::Ufo || m == Mechanic::Ufos;
}
inline bool IsRock(Mechanic m) {
    return m == Mechanic::Rock || m == Mechanic::Rock2;
}
inline bool IsJelly(Mechanic m) {
    return m == Mechanic::Jelly || m == Mechanic::Jelly2;
}
inline bool IsBombs(Mechanic m) {
    return m == Mechanic::Bombs || m == Mechanic::BigBombs;
}

// Two mechanics of one family never share a mission: a record has one boss, one drop kind...
inline int32_t Family(Mechanic m) {
    if (IsBossKind(m))
        return 1;
    if (IsDrop(m))
        return 2;
    if (IsUfo(m))
        return 3;
    if (IsRock(m))
        return 4;
    if (IsJelly(m))
        return 5;
    if (IsBombs(m))
        return 6;
    return 100 + static_cast<int32_t>(m);
}

inline double PointsPerMove(const EffortModel& m, int32_t colours) {
    return colours <= 4 ? m.pointsPerMove4 : m.pointsPerMove5;
}
inline double ColourBallsPerMove(const EffortModel& m, int32_t colours) {
    return colours <= 4 ? m.colourBallsPerMove4 : m.colourBallsPerMove5;
}
inline double OverLinkMoves(const EffortModel& m, int32_t line, int32_t colours) {
    const double growth = colours <= 4 ? m.overLineGrowth4 : m.overLineGrowth5;
    return m.overLinkMoves * std::pow(growth, std::max(0, line - 5));
}
// Drop letters: A seed, B flower, C fruit; shield letters: A small, B middle, C large bomb.
inline int32_t LetterIndex(char16_t letter) {
    return letter == u'B' ? 1 : letter == u'C' ? 2 : 0;
}
inline int32_t ShieldIndex(char16_t letter) {
    return LetterIndex(letter);
}

inline size_t Index(BallType colour) {
    return static_cast<size_t>(colour);
}

/// Counted icons of the mission card and goal row: each colour and bomb size, and one for each
/// other counted goal. The card lays out at most maxIcons.
int32_t CountedIcons(const StageInfo& record);
constexpr int32_t maxIcons = 5;

/// Moves that rocks and covers without a goal, and walls, add to a mission.
double ObstacleEffort(const EffortModel& model, const StageInfo& record);

} // namespace nibbora::designer

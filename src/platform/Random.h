#pragma once
// A seeded pseudo-random generator. Each owner that needs randomness keeps its own, so one
// subsystem's draws never shift another's: same seed, same play.

#include <cstdint>
#include <random>

namespace nibbora {

class Random {
public:
    explicit Random(uint64_t seed = 0) : engine(seed) {}

    void Seed(uint64_t seed) { engine.seed(seed); }
    /// A value in [0, n); 0 when n <= 0.
    int32_t Next(int32_t n);
    /// A value in [a, b); a when b <= a.
    int32_t Next(int32_t a, int32_t b);
    /// A float from a up to b (the engine's uniform Range for floats): 2^24 evenly spaced values
    /// of [a, b), b itself only by rounding.
    float Range(float a, float b);

private:
    // mt19937_64 with our own reduction: the standard distributions differ between library
    // versions, and a replay must give the same draws everywhere.
    std::mt19937_64 engine;
    uint64_t Below(uint64_t n);
};

} // namespace nibbora

#include "platform/Random.h"

namespace nibbora {

uint64_t Random::Below(uint64_t n) {
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    uint64_t v;
    do {
        v = engine();
    } while (v >= limit);
    return v % n;
}

int32_t Random::Next(int32_t n) {
    if (n <= 0)
        return 0;
    return static_cast<int32_t>(Below(static_cast<uint64_t>(n)));
}

int32_t Random::Next(int32_t a, int32_t b) {
    if (b <= a)
        return a;
    return a + static_cast<int32_t>(Below(static_cast<uint64_t>(int64_t(b) - int64_t(a))));
}

float Random::Range(float a, float b) {
    // 24 random bits give every representable step of a float in [0, 1].
    const float unit = static_cast<float>(engine() >> 40) / static_cast<float>(1 << 24);
    return a + (b - a) * unit;
}

} // namespace nibbora

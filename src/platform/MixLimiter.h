#pragma once
// The output's master limiter. Every sound is mixed at half its level (MixHeadroom), so that
// several loud effects at once sum without the mixer's hard clipping; the sum is then brought
// back to full level and its rare peaks above full scale are rounded off instead of clipped.
// Pure arithmetic, tested headless; the SDL device runs it on the mixed output.

#include <cmath>

namespace nibbora::MixLimiter {

/// The share of its level each sound is mixed at: 6 dB of room for sounds that coincide.
inline constexpr float MixHeadroom = 0.5f;
/// Levels below this pass untouched; above it the curve bends smoothly towards full scale.
inline constexpr float Knee = 0.75f;

/// A sample of the full-level sum (any size) to one within -1..1: unchanged below the knee,
/// continuous in value and slope at it, never reaching full scale.
inline float SoftLimit(float x) {
    const float magnitude = std::abs(x);
    if (magnitude <= Knee)
        return x;
    const float bent = Knee + (1.0f - Knee) * std::tanh((magnitude - Knee) / (1.0f - Knee));
    return x < 0.0f ? -bent : bent;
}

/// One 16-bit sample of the headroom mix to the output: made up to full level and limited.
inline short LimitMixed(short sample) {
    const float full = static_cast<float>(sample) / 32768.0f / MixHeadroom;
    return static_cast<short>(std::lrint(SoftLimit(full) * 32767.0f));
}

} // namespace nibbora::MixLimiter

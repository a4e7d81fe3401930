#pragma once
// The clock of one running game, advanced once per frame by the Engine (never mid-frame), so every
// reader in a frame sees the same moment. Seconds throughout.

#include <cstdint>

namespace nibbora {

struct Time {
    /// Length of one physics step. 0.02 s: 50 steps a second, the rate the ball tuning assumes.
    static constexpr float kFixedDeltaTime = 0.02f;

    float deltaTime = 0.0f;         ///< this frame's length × timeScale (use fixedDeltaTime in FixedUpdate)
    float unscaledDeltaTime = 0.0f; ///< this frame's real length
    float timeScale = 1.0f;         ///< 0 (or NaN, inf) pauses scaled time and fixed steps; read next frame
    float fixedDeltaTime = kFixedDeltaTime;
    double time = 0.0;         ///< scaled seconds since the engine started
    double unscaledTime = 0.0; ///< real seconds since the engine started
    int64_t frameCount = 0;    ///< frames begun so far; the first frame is 1
    bool inEndOfFrame = false; ///< true while end-of-frame sequences resume
};

} // namespace nibbora

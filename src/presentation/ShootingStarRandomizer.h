#pragma once
// A shooting star that crosses the menu background at random moments: right to left and
// downward, every 4 to 8 seconds, while its object is shown. The scene calls Init once the star
// may start; switching the object off stops it (its sequence belongs to the object).
//
// Its node carries the star picture and a position tween named "tweenPos"; objStar is the node.

#include "platform/Behaviour.h"
#include "platform/Random.h"
#include "platform/Sequence.h"

#include <cstdint>

namespace nibbora {

struct Tween;

class ShootingStarRandomizer : public Behaviour {
public:
    /// Seconds of one crossing.
    static constexpr float crossSeconds = 0.5f;
    /// The crossing starts at x 460 and ends at x −460, 1012 units lower (HUD units).
    static constexpr float startX = 460.0f;
    static constexpr float crossDrop = 1012.0f;

    Tween* tweenPos = nullptr;
    Node* objStar = nullptr;

    /// seed: the star's own random source (the window seeds it from the clock).
    explicit ShootingStarRandomizer(uint64_t seed = 0) : random(seed) {}
    void Awake() override;
    /// Stops and restarts PlayShootingStarEffect.
    void Init();

private:
    Random random;
    Sequence PlayShootingStarEffect();
};

} // namespace nibbora

#pragma once
// The spark burst shown where a colour ball pops: a pooled particle emitter tinted by the
// ball's kind, which goes back to its pool `time` seconds after it started.

#include "definitions/DataMaster.h"
#include "platform/Behaviour.h"
#include "platform/NodeParts.h"

namespace nibbora {

class ObjectPool;

class BallDestroyEffect : public Behaviour {
public:
    ParticleBurst* particle = nullptr;
    /// Seconds the burst stays; the template's particle lifetime (a setting of the template).
    float time = 0.5f;
    ObjectPool* pool = nullptr;

    /// The start colour of the sparks of a kind (white for kinds without their own).
    static Color SparkColor(BallType type);

    /// Tints and plays the burst, then returns it to `owner` after `time`. Inactive: nothing.
    void StartDestroyEffect(ObjectPool* owner, BallType type);
    /// Returns an active burst to its pool at once.
    void DestroyEffect();

    void Awake() override;
};

} // namespace nibbora

/*
 * Keeps one 32-bit mask per layer and changes both layers' masks together, so the matrix stays
 * symmetric.
 */
#include "platform/PhysicsLayers.h"

#include "platform/Log.h"

namespace nibbora {

PhysicsLayers::PhysicsLayers() {
    masks.fill(~0u);
    for (int layer = 0; layer < Count; ++layer) {
        // The loop includes Touch itself, so its own bit is cleared too.
        SetCollision(Touch, layer, false);
    }
}

void PhysicsLayers::SetCollision(int a, int b, bool collide) {
    if (!IsValid(a) || !IsValid(b)) {
        Log::Error("PhysicsLayers::SetCollision: layer out of range ({}, {})", a, b);
        return;
    }
    if (collide) {
        masks[a] |= Bit(b);
        masks[b] |= Bit(a);
    } else {
        masks[a] &= ~Bit(b);
        masks[b] &= ~Bit(a);
    }
}

bool PhysicsLayers::Collides(int a, int b) const {
    // An invalid layer on either side gives false, because its mask or bit is 0.
    return (MaskOf(a) & Bit(b)) != 0;
}

uint32_t PhysicsLayers::MaskOf(int layer) const {
    return IsValid(layer) ? masks[layer] : 0u;
}

} // namespace nibbora

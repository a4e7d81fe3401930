#pragma once
// Object layers of the 2D physics and the 32 x 32 matrix of which layers collide.
//
// A collider sits on one layer (0..31). Two colliders make contact only when the matrix says
// their layers collide; queries take a mask of layer bits (Bit(layer)) and ignore the matrix.
// The touch layer collides with nothing: its colliders exist only to be found by queries.

#include <array>
#include <cstdint>

namespace nibbora {

class PhysicsLayers {
public:
    static constexpr int Count = 32;
    static constexpr int Default = 0; // scene furniture: container frame, walls, floor
    static constexpr int Ball = 8;    // solid ball colliders and the bomb area triggers
    static constexpr int Touch = 10;  // touch colliders of the balls, found by the touch query

    static constexpr uint32_t Bit(int layer) { return IsValid(layer) ? (1u << layer) : 0u; }
    static constexpr bool IsValid(int layer) { return layer >= 0 && layer < Count; }

    /// Every layer collides with every other and with itself, except Touch, which collides with none.
    PhysicsLayers();

    /// Sets whether layers a and b collide (symmetric). Invalid layers are logged and ignored.
    void SetCollision(int a, int b, bool collide);
    bool Collides(int a, int b) const;
    /// Bits of the layers that `layer` collides with; 0 for an invalid layer.
    uint32_t MaskOf(int layer) const;

    bool operator==(const PhysicsLayers&) const = default;

private:
    std::array<uint32_t, Count> masks{};
};

} // namespace nibbora

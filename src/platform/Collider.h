#pragma once
// A collision shape fixed to a PhysicsBody: circle, box or edge, solid or trigger, on one layer.
//
// Colliders are made by PhysicsBody::AddCircle/AddBox/AddEdge and owned by their body. A collider
// may belong to another node than its body's (the touch collider of a ball sits on a child node
// of the ball but moves with the ball's body): contact events and queries name the collider, and
// GetNode() tells whose it is. Shapes are in the body's space, in world units.

#include "platform/PhysicsLayers.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

class b2Fixture;

namespace nibbora {

class Node;
class PhysicsBody;
class PhysicsWorld;

enum class ColliderShapeType { Circle, Box, Edge };

// The geometry of a collider relative to its body's origin. Only the fields of `type` count.
struct ColliderShape {
    ColliderShapeType type = ColliderShapeType::Circle;
    float radius = 0.5f;            // Circle
    Point2 offset{};                // Circle and Box: centre of the shape
    Point2 halfExtents{0.5f, 0.5f}; // Box
    float angleDegrees = 0.0f;      // Box, counter-clockwise
    std::vector<Point2> points;     // Edge: two-sided segments between consecutive points

    static ColliderShape Circle(float radius, Point2 offset = {});
    static ColliderShape Box(Point2 halfExtents, Point2 offset = {}, float angleDegrees = 0.0f);
    static ColliderShape Edge(std::vector<Point2> points);
    bool operator==(const ColliderShape&) const = default;
};

// How a collider behaves; like b2FixtureDef, fill the fields you need and keep the defaults.
struct ColliderDef {
    int layer = PhysicsLayers::Default;
    bool isTrigger = false;   // a trigger reports overlaps (Trigger events) but pushes nothing
    float friction = 0.2f;    // Coulomb coefficient; two colliders mix as sqrt(a * b)
    float restitution = 0.0f; // bounciness 0..1; the larger of two colliders counts
    // kg per square world unit; gives the body its mass unless the body sets one. Triggers weigh nothing.
    float density = 1.0f;
    bool enabled = true;
    Node* node = nullptr; // the node the collider belongs to; nullptr means the body's node
};

class Collider {
public:
    ~Collider();
    Collider(const Collider&) = delete;
    Collider& operator=(const Collider&) = delete;

    /// The node the collider belongs to, and its body; both nullptr once the collider was destroyed
    /// (a destroyed collider can still appear in contact events queued before its destruction).
    Node* GetNode() const { return node; }
    PhysicsBody* GetBody() const { return body; }
    bool IsDestroyed() const { return body == nullptr; }

    /// Changing the layer, trigger flag, shape or enabled state ends the collider's contacts at
    /// once (their exit events are queued for the next dispatch); new contacts begin at the next step.
    int GetLayer() const { return def.layer; }
    void SetLayer(int layer);
    bool IsTrigger() const { return def.isTrigger; }
    void SetTrigger(bool isTrigger);
    /// A disabled collider has no contacts and is never found by queries.
    bool IsEnabled() const { return def.enabled; }
    void SetEnabled(bool enabled);
    const ColliderShape& GetShape() const { return shape; }
    void SetShape(const ColliderShape& newShape);

    /// Material changes apply to current and future contacts; density changes the body's mass.
    float GetFriction() const { return def.friction; }
    void SetFriction(float friction);
    float GetRestitution() const { return def.restitution; }
    void SetRestitution(float restitution);
    float GetDensity() const { return def.density; }
    void SetDensity(float density);

    /// True when the world point lies inside the shape (edges have no inside). False while disabled.
    bool OverlapPoint(Point2 worldPoint) const;
    /// The shape's centre in world units (an edge's: the middle of its points).
    Point2 GetWorldCentre() const;

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;

    Collider(PhysicsWorld* world, PhysicsBody* body, const ColliderShape& shape, const ColliderDef& def);
    // False (and logged) for shapes Box2D cannot take: see PhysicsBody::AddCircle.
    static bool IsUsableShape(const ColliderShape& shape);
    // Fixtures exist only while the collider is enabled and belongs to a live world.
    void CreateFixtures();
    void DestroyFixtures();
    void Rebuild();
    // Cuts every tie to the world and the body: the collider becomes a destroyed one.
    void Detach();

    PhysicsWorld* world = nullptr;
    PhysicsBody* body = nullptr;
    Node* node = nullptr;
    ColliderShape shape;
    ColliderDef def;
    // Cached layer bits read by the contact filter on every new pair.
    uint32_t category = 0;
    uint32_t mask = 0;
    std::vector<b2Fixture*> fixtures;
};

} // namespace nibbora

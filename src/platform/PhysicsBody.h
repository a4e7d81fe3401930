#pragma once
// A rigid body of the 2D physics, owned by a node (Node::body) and made by Physics2D::CreateBody.
//
// Units: world units (metres), seconds, kilograms; angles in degrees, counter-clockwise. After
// each step the physics writes the body's placement back to its owner node. Destroying or
// disabling a body ends its contacts and queues their exit events for the next dispatch.

#include "platform/Collider.h"
#include "platform/Types.h"

#include <memory>
#include <span>
#include <vector>

class b2Body;

namespace nibbora {

class Node;
class PhysicsWorld;

enum class BodyType { Static, Kinematic, Dynamic };

// Initial state of a body; like b2BodyDef, fill the fields you need and keep the defaults.
struct BodyDef {
    BodyType type = BodyType::Dynamic;
    Point2 position{};
    float angleDegrees = 0.0f;
    Point2 velocity{};
    float angularVelocity = 0.0f; // degrees per second
    float linearDamping = 0.0f;   // per second; slows linear motion without contact
    float angularDamping = 0.0f;  // per second; slows spinning without contact
    float gravityScale = 1.0f;
    float mass = 0.0f; // kg; 0 takes the mass from the colliders' density
    bool freezeRotation = false;
    bool allowSleep = true; // a body at rest for half a second sleeps and costs nothing
    bool awake = true;
    bool enabled = true;
};

class PhysicsBody {
public:
    ~PhysicsBody();
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    /// Add a collider to the body; it is owned by the body and lives until DestroyCollider or the
    /// body's end. Returns nullptr (and logs) for a degenerate shape: radius or extent <= 0, an
    /// edge with fewer than two points or two equal consecutive points.
    Collider* AddCircle(float radius, Point2 offset = {}, const ColliderDef& def = {});
    Collider* AddBox(Point2 halfExtents, Point2 offset = {}, float angleDegrees = 0.0f,
                     const ColliderDef& def = {});
    Collider* AddEdge(std::span<const Point2> points, const ColliderDef& def = {});
    Collider* AddCollider(const ColliderShape& shape, const ColliderDef& def = {});
    /// Removes one of the body's colliders, ending its contacts; other pointers stay valid.
    void DestroyCollider(Collider* collider);
    int GetColliderCount() const { return static_cast<int>(colliders.size()); }
    Collider* GetCollider(int index) const;

    Node* GetNode() const { return node; }
    BodyType GetType() const { return type; }

    /// A disabled body takes no part in the world: no contacts, no queries, no motion. Disabling
    /// queues the exit events of its contacts and wakes the bodies it held up; enabling wakes it.
    void SetEnabled(bool enabled);
    bool IsEnabled() const;

    /// Teleports the body, keeping its velocities, and wakes it (a static or kinematic body wakes
    /// what it now touches). The owner node hears the new placement at the next step's writeback.
    void SetTransform(Point2 position, float angleDegrees);
    Point2 GetPosition() const;
    float GetRotation() const; // degrees
    /// Turns the body to an absolute angle in place (the game's rotation step), keeping velocities.
    void MoveRotation(float angleDegrees);

    Point2 GetVelocity() const;
    void SetVelocity(Point2 velocity);
    float GetAngularVelocity() const; // degrees per second
    void SetAngularVelocity(float degreesPerSecond);

    /// A one-shot force in newtons: it acts during the next step only, so the velocity changes by
    /// force / mass * step length. Wakes the body. Dynamic bodies only.
    void AddForceImpulse(Point2 force);
    /// An impulse in newton-seconds: the velocity changes at once by impulse / mass.
    void AddImpulse(Point2 impulse);

    void SetFreezeRotation(bool freeze);
    bool IsRotationFrozen() const;
    void SetGravityScale(float scale);
    float GetGravityScale() const;
    void SetLinearDamping(float damping);
    float GetLinearDamping() const;
    void SetAngularDamping(float damping);
    float GetAngularDamping() const;
    /// A mass > 0 overrides the colliders' density (the rotational inertia scales with it); 0
    /// returns to the density's mass. A dynamic body without solid colliders weighs 1 kg.
    void SetMass(float mass);
    float GetMass() const;

    void SetAwake(bool awake);
    bool IsAwake() const;
    void SetSleepingAllowed(bool allowed);
    bool IsSleepingAllowed() const;

private:
    friend class Collider;
    friend class Physics2D;
    friend class PhysicsWorld;

    PhysicsBody(PhysicsWorld* world, Node* owner, const BodyDef& def);
    // Box2D recomputes the mass from density after every change of fixtures or rotation lock;
    // this re-applies the mass override, or 1 kg when no collider gives the body a mass.
    void ApplyMassRules();
    // A teleported or enabled dynamic body wakes; a static or kinematic one wakes what it touches.
    void WakeAfterPlacement();
    // The world is going: keep the object, drop every tie to Box2D.
    void Detach();

    PhysicsWorld* world = nullptr;
    Node* node = nullptr;
    b2Body* body = nullptr;
    BodyType type = BodyType::Dynamic;
    float massOverride = 0.0f;
    // The placement last written to the node; a changed placement is written after each step.
    Point2 writtenPosition;
    float writtenAngleRadians = 0.0f;
    std::vector<std::unique_ptr<Collider>> colliders;
};

} // namespace nibbora

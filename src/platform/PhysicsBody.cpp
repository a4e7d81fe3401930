/*
 * Wraps one Box2D body and owns its colliders, converting between degrees outside and radians
 * inside. The constructor creates the Box2D body; Detach clears world and body together, after
 * which setters leave Box2D alone and getters answer with the last written placement or a neutral
 * value. Changes that end the body's contacts run inside the world's EndContactsWhile, and removed
 * colliders go to its Retire while a world exists. Placement changes finish with
 * WakeAfterPlacement, and changes that make Box2D recompute the mass finish with ApplyMassRules.
 */
#include "platform/PhysicsBody.h"

#include "platform/Log.h"
#include "platform/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>

// Index: [SECTION] Life, Colliders, Placement and motion, Material and sleep

namespace nibbora {

namespace {

constexpr float kRadiansPerDegree = b2_pi / 180.0f;
constexpr float kDegreesPerRadian = 180.0f / b2_pi;

b2Vec2 ToB2(Point2 p) {
    return {p.x, p.y};
}

b2BodyType ToB2(BodyType type) {
    switch (type) {
    case BodyType::Static:
        return b2_staticBody;
    case BodyType::Kinematic:
        return b2_kinematicBody;
    case BodyType::Dynamic:
        return b2_dynamicBody;
    }
    // Reached only by a value outside the enumerators, which is treated as dynamic.
    return b2_dynamicBody;
}

} // namespace

// [SECTION] Life

PhysicsBody::PhysicsBody(PhysicsWorld* world, Node* owner, const BodyDef& def)
    : world(world), node(owner), type(def.type), massOverride(std::max(def.mass, 0.0f)),
      writtenPosition(def.position), writtenAngleRadians(def.angleDegrees * kRadiansPerDegree) {
    b2BodyDef bd;
    bd.type = ToB2(def.type);
    bd.position = ToB2(def.position);
    bd.angle = writtenAngleRadians;
    bd.linearVelocity = ToB2(def.velocity);
    bd.angularVelocity = def.angularVelocity * kRadiansPerDegree;
    bd.linearDamping = def.linearDamping;
    bd.angularDamping = def.angularDamping;
    bd.gravityScale = def.gravityScale;
    bd.fixedRotation = def.freezeRotation;
    bd.allowSleep = def.allowSleep;
    bd.awake = def.awake;
    bd.enabled = def.enabled;
    // Box2D keeps this raw address, so the object must not move during the body's life; copying is
    // deleted for the class.
    bd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body = world->World().CreateBody(&bd);
}

PhysicsBody::~PhysicsBody() {
    if (world != nullptr && body != nullptr) {
        // Contacts are ended while the colliders still know their body and node. Destroying the
        // Box2D body also destroys its fixtures, so the loop below only has to cut the ties.
        world->EndContactsWhile(body, nullptr, [&] { world->World().DestroyBody(body); });
    }
    for (auto& collider : colliders) {
        collider->Detach();
        collider->body = nullptr;
        collider->node = nullptr;
        if (world != nullptr) {
            // Queued events may still name the collider, so the world takes it over. Without a
            // world it is freed with the vector.
            world->Retire(std::move(collider));
        }
    }
}

// The colliders stay in the vector, so pointers to them remain valid until this object is
// destroyed. With both pointers null, the destructor then skips Box2D and Retire.
void PhysicsBody::Detach() {
    for (auto& collider : colliders) {
        collider->Detach();
    }
    world = nullptr;
    body = nullptr;
}

// Expects mass data that Box2D has just computed from density, or that this method has already
// adjusted; running it twice gives the same result.
void PhysicsBody::ApplyMassRules() {
    if (body == nullptr || type != BodyType::Dynamic) {
        return;
    }
    b2MassData data;
    body->GetMassData(&data);
    if (massOverride <= 0.0f) {
        // Box2D leaves a body with no dense collider (only triggers, say) massless, and a massless
        // body ignores gravity; Box2D's own fallback of 1 kg keeps it falling.
        if (data.mass <= 0.0f) {
            data.mass = 1.0f;
            data.I = 0.0f;
            body->SetMassData(&data);
        }
        return;
    }
    // Box2D reports the inertia about the body origin; scale the part about the centre of mass.
    const float offsetSquared = b2Dot(data.center, data.center);
    // Parallel axis theorem: with mass 2, inertia 3 and squared offset 1, the central part is 3 -
    // 2 * 1 = 1. An override of 4 doubles that to 2 and adds 4 * 1 for the offset, giving 6.
    const float centralInertia = data.I - data.mass * offsetSquared;
    // A massless body has no inertia to scale, so 0 replaces a division by zero.
    const float scale = data.mass > 0.0f ? massOverride / data.mass : 0.0f;
    data.mass = massOverride;
    data.I = centralInertia * scale + massOverride * offsetSquared;
    body->SetMassData(&data);
}

void PhysicsBody::WakeAfterPlacement() {
    // A disabled body can be moved without waking anything; SetEnabled calls this again once it is
    // back. The null check covers world too, since both are cleared together.
    if (body == nullptr || !body->IsEnabled()) {
        return;
    }
    if (type == BodyType::Dynamic) {
        body->SetAwake(true);
    } else {
        world->WakeBodiesTouching(body);
    }
    world->MarkPairsStale();
}

// [SECTION] Colliders

Collider* PhysicsBody::AddCircle(float radius, Point2 offset, const ColliderDef& def) {
    return AddCollider(ColliderShape::Circle(radius, offset), def);
}

Collider* PhysicsBody::AddBox(Point2 halfExtents, Point2 offset, float angleDegrees, const ColliderDef& def) {
    return AddCollider(ColliderShape::Box(halfExtents, offset, angleDegrees), def);
}

Collider* PhysicsBody::AddEdge(std::span<const Point2> points, const ColliderDef& def) {
    return AddCollider(ColliderShape::Edge({points.begin(), points.end()}), def);
}

Collider* PhysicsBody::AddCollider(const ColliderShape& shape, const ColliderDef& def) {
    // Both checks come before construction, so a refused collider leaves the body unchanged.
    if (!PhysicsLayers::IsValid(def.layer)) {
        Log::Error("PhysicsBody: collider layer {} out of range 0..{}", def.layer, PhysicsLayers::Count - 1);
        return nullptr;
    }
    if (!Collider::IsUsableShape(shape)) {
        return nullptr;
    }
    colliders.push_back(std::unique_ptr<Collider>(new Collider(world, this, shape, def)));
    // The vector holds pointers, so this address survives later growth of the vector.
    return colliders.back().get();
}

// Null or another body's collider is not found, so it is logged and nothing changes. Removal
// shifts later indices down: what GetCollider(2) returned is at 1 after collider 0 goes.
void PhysicsBody::DestroyCollider(Collider* collider) {
    auto it =
        std::find_if(colliders.begin(), colliders.end(), [&](const auto& c) { return c.get() == collider; });
    if (it == colliders.end()) {
        Log::Error("PhysicsBody::DestroyCollider: the collider is not one of this body's");
        return;
    }
    // Ownership moves to a local first, or erase would free the collider before its fixtures are
    // destroyed.
    std::unique_ptr<Collider> owned = std::move(*it);
    colliders.erase(it);
    owned->DestroyFixtures();
    owned->Detach();
    owned->body = nullptr;
    owned->node = nullptr;
    if (world != nullptr) {
        world->Retire(std::move(owned));
    }
}

Collider* PhysicsBody::GetCollider(int index) const {
    return index >= 0 && index < GetColliderCount() ? colliders[index].get() : nullptr;
}

// [SECTION] Placement and motion

void PhysicsBody::SetEnabled(bool enabled) {
    // Asking for the current state does nothing, so no wake-up and no exit events are repeated.
    if (body == nullptr || enabled == body->IsEnabled()) {
        return;
    }
    if (enabled) {
        // Must precede WakeAfterPlacement, which returns early for a disabled body.
        body->SetEnabled(true);
        WakeAfterPlacement();
    } else {
        world->EndContactsWhile(body, nullptr, [&] { body->SetEnabled(false); });
    }
}

bool PhysicsBody::IsEnabled() const {
    return body != nullptr && body->IsEnabled();
}

void PhysicsBody::SetTransform(Point2 position, float angleDegrees) {
    if (body == nullptr) {
        return;
    }
    // The move comes before the wake-up so that overlaps are looked up at the new place. The
    // written placement is left alone, which lets the next writeback see a difference.
    body->SetTransform(ToB2(position), angleDegrees * kRadiansPerDegree);
    WakeAfterPlacement();
}

Point2 PhysicsBody::GetPosition() const {
    if (body == nullptr) {
        return writtenPosition;
    }
    const b2Vec2& p = body->GetPosition();
    return {p.x, p.y};
}

// The angle is not wrapped: a body set to 370 degrees reports about 370, not 10.
float PhysicsBody::GetRotation() const {
    return (body != nullptr ? body->GetAngle() : writtenAngleRadians) * kDegreesPerRadian;
}

void PhysicsBody::MoveRotation(float angleDegrees) {
    SetTransform(GetPosition(), angleDegrees);
}

Point2 PhysicsBody::GetVelocity() const {
    if (body == nullptr) {
        return {};
    }
    const b2Vec2& v = body->GetLinearVelocity();
    return {v.x, v.y};
}

void PhysicsBody::SetVelocity(Point2 velocity) {
    if (body != nullptr) {
        // Box2D wakes the body for a nonzero velocity only, and ignores the call on a static body.
        body->SetLinearVelocity(ToB2(velocity));
    }
}

float PhysicsBody::GetAngularVelocity() const {
    return body != nullptr ? body->GetAngularVelocity() * kDegreesPerRadian : 0.0f;
}

void PhysicsBody::SetAngularVelocity(float degreesPerSecond) {
    if (body != nullptr) {
        body->SetAngularVelocity(degreesPerSecond * kRadiansPerDegree);
    }
}

void PhysicsBody::AddForceImpulse(Point2 force) {
    if (body != nullptr) {
        // Forces add up until the next step, so two calls of 5 N act as 10 N. At a step of 0.02 s,
        // 50 N on 2 kg changes the velocity by 0.5 m/s.
        body->ApplyForceToCenter(ToB2(force), true);
    }
}

void PhysicsBody::AddImpulse(Point2 impulse) {
    if (body != nullptr) {
        body->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    }
}

// [SECTION] Material and sleep

void PhysicsBody::SetFreezeRotation(bool freeze) {
    if (body != nullptr) {
        body->SetFixedRotation(freeze);
        // Changing the rotation lock makes Box2D recompute the mass from density, which would lose
        // the override. When the lock was already in this state, reapplying changes nothing.
        ApplyMassRules();
    }
}

bool PhysicsBody::IsRotationFrozen() const {
    return body != nullptr && body->IsFixedRotation();
}

void PhysicsBody::SetGravityScale(float scale) {
    if (body != nullptr) {
        // Box2D does not wake a sleeping body for a new gravity scale; it takes effect once
        // something else wakes it.
        body->SetGravityScale(scale);
    }
}

float PhysicsBody::GetGravityScale() const {
    return body != nullptr ? body->GetGravityScale() : 0.0f;
}

void PhysicsBody::SetLinearDamping(float damping) {
    if (body != nullptr) {
        body->SetLinearDamping(damping);
    }
}

float PhysicsBody::GetLinearDamping() const {
    return body != nullptr ? body->GetLinearDamping() : 0.0f;
}

void PhysicsBody::SetAngularDamping(float damping) {
    if (body != nullptr) {
        body->SetAngularDamping(damping);
    }
}

float PhysicsBody::GetAngularDamping() const {
    return body != nullptr ? body->GetAngularDamping() : 0.0f;
}

void PhysicsBody::SetMass(float mass) {
    // A negative mass counts as 0, meaning mass from density.
    massOverride = std::max(mass, 0.0f);
    if (body != nullptr) {
        // Returns to the density's mass first. Otherwise, going from an override of 5 to 0 would
        // find 5 still in the body and keep it.
        body->ResetMassData();
        ApplyMassRules();
    }
}

float PhysicsBody::GetMass() const {
    // Box2D reports 0 for static and kinematic bodies, whatever override is stored.
    return body != nullptr ? body->GetMass() : 0.0f;
}

void PhysicsBody::SetAwake(bool awake) {
    if (body != nullptr) {
        // Putting a body to sleep also zeroes its velocities and pending forces in Box2D.
        body->SetAwake(awake);
    }
}

bool PhysicsBody::IsAwake() const {
    return body != nullptr && body->IsAwake();
}

void PhysicsBody::SetSleepingAllowed(bool allowed) {
    if (body != nullptr) {
        // Forbidding sleep also wakes a body that is asleep.
        body->SetSleepingAllowed(allowed);
    }
}

bool PhysicsBody::IsSleepingAllowed() const {
    return body != nullptr && body->IsSleepingAllowed();
}

} // namespace nibbora

#pragma once
// The 2D physics world of a scene: one Box2D world with gravity (0, -9.81), stepped by the engine.
//
// The engine calls Step once per fixed step and DispatchContacts right after it. Contact events
// are only queued during the step, when the world is locked; the dispatch hands them out in
// order at a moment when handlers may create, move, disable or destroy bodies freely. Queries
// include triggers. Everything runs on the main thread.

#include "platform/Collider.h"
#include "platform/PhysicsBody.h"
#include "platform/PhysicsLayers.h"
#include "platform/Types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace nibbora {

class Node;
class PhysicsWorld;

// One begin or end of an overlap between two colliders. Trigger events involve at least one
// trigger. A collider destroyed after the event was queued is still a valid object at dispatch,
// with GetNode() and GetBody() nullptr.
struct ContactEvent {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
    Kind kind = Kind::CollisionEnter;
    Collider* a = nullptr;
    Collider* b = nullptr;

    bool IsTrigger() const { return kind == Kind::TriggerEnter || kind == Kind::TriggerExit; }
    bool IsEnter() const { return kind == Kind::TriggerEnter || kind == Kind::CollisionEnter; }
};

class Physics2D {
public:
    // Box2D's recommended iteration counts: a heap of 100 balls stacks without jitter at 0.02 s.
    static constexpr int velocityIterations = 8;
    static constexpr int positionIterations = 3;
    static constexpr Point2 defaultGravity{0.0f, -9.81f};

    explicit Physics2D(Point2 gravity = defaultGravity);
    /// Bodies that outlive the world are cut loose: they stay valid objects that do nothing.
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    /// A body for `owner` (may be nullptr) placed as `def` says; the owner keeps it in Node::body.
    std::unique_ptr<PhysicsBody> CreateBody(Node* owner, const BodyDef& def = {});

    /// One world step of dt seconds (ignored when dt <= 0), then the placement of every moved
    /// body is written to its owner node (Node::SetWorldPositionFromPhysics). Contact events of
    /// the step are queued. Not allowed from inside a dispatch or a writeback.
    void Step(float dt);
    /// Hands every queued contact event to `sink` in order and empties the queue, including
    /// events that the sink's own changes queue meanwhile. Colliders destroyed since the events
    /// were queued are freed afterwards.
    void DispatchContacts(const std::function<void(const ContactEvent&)>& sink);
    std::size_t GetPendingContactCount() const;

    /// The enabled collider whose shape contains `point` among those on a layer in `mask`: the
    /// ray query with direction zero. Of several, the one whose shape centre is nearest wins
    /// (ties: the first found). nullptr when none.
    Collider* OverlapPoint(Point2 point, uint32_t mask) const;
    /// Every enabled collider on a layer in `mask` whose shape overlaps the circle, each once, in
    /// the world's query order (deterministic for the same history of the world).
    std::vector<Collider*> OverlapCircleAll(Point2 centre, float radius, uint32_t mask) const;
    /// The same into a caller's vector (cleared first), to query every step without allocating.
    void OverlapCircleAll(Point2 centre, float radius, uint32_t mask, std::vector<Collider*>& results) const;

    /// Replacing the layer matrix re-filters every collider; contacts it forbids end at the next step.
    const PhysicsLayers& GetLayers() const;
    void SetLayers(const PhysicsLayers& layers);
    Point2 GetGravity() const;
    void SetGravity(Point2 gravity);
    int GetBodyCount() const;

private:
    std::unique_ptr<PhysicsWorld> world;
};

} // namespace nibbora

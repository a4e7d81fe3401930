#pragma once
// Internal to the physics (Physics2D, PhysicsBody, Collider); game code uses Physics2D.
//
// Holds the Box2D world, the contact filter and listener, the queue of contact events and the
// colliders destroyed while events naming them wait in the queue. Box2D types are only
// forward-declared here, so that this header, like the public ones, includes no Box2D.

#include "platform/Physics2D.h"
#include "platform/PhysicsLayers.h"
#include "platform/Types.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class b2Body;
class b2Contact;
class b2Fixture;
class b2World;

namespace nibbora {

class Collider;
class ContactRelay;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Point2 gravity);
    /// Cuts every remaining body loose before the Box2D world goes.
    ~PhysicsWorld();

    b2World& World() { return *world; }
    const b2World& World() const { return *world; }
    const PhysicsLayers& Layers() const { return layers; }
    void SetLayers(const PhysicsLayers& newLayers);

    // [SECTION] Box2D callbacks (from inside b2World::Step or a contact-destroying call)
    bool ShouldCollide(const b2Fixture* a, const b2Fixture* b) const;
    void OnContactBegin(b2Contact* contact);
    void OnContactEnd(b2Contact* contact);
    bool IsMuted() const { return muted; }

    // [SECTION] Changes that end contacts
    /// Queues the end of every touching contact of `body` (only those of `only` when given) and
    /// wakes the bodies of the solid ones, then runs `change` with Box2D's own end callbacks
    /// ignored, so that each end is reported once whether or not the Box2D call reports it.
    void EndContactsWhile(b2Body* body, const Collider* only, const std::function<void()>& change);
    /// Keeps a destroyed collider alive while queued events may name it; frees it otherwise.
    void Retire(std::unique_ptr<Collider> collider);
    /// Wakes every dynamic body whose colliders' bounds overlap those of `body`: a static or
    /// kinematic trigger moved onto sleeping balls must still see them.
    void WakeBodiesTouching(b2Body* body);
    /// New or moved shapes: find their pairs at the start of the next step, not the end of it.
    void MarkPairsStale() { pairsStale = true; }

    // [SECTION] Stepping and events
    void Step(float dt);
    void Dispatch(const std::function<void(const ContactEvent&)>& sink);
    std::size_t PendingCount() const { return queue.size(); }

    // [SECTION] Queries
    Collider* OverlapPoint(Point2 point, uint32_t mask) const;
    void OverlapCircleAll(Point2 centre, float radius, uint32_t mask, std::vector<Collider*>& results) const;

private:
    std::unique_ptr<b2World> world;
    std::unique_ptr<ContactRelay> relay;
    PhysicsLayers layers;
    std::vector<ContactEvent> queue;
    std::vector<std::unique_ptr<Collider>> retired;
    // Touching fixture pairs per collider pair, for colliders made of several fixtures (edges),
    // so that a ball on two segments of one edge collider enters it once.
    std::map<std::pair<const Collider*, const Collider*>, int> multiFixturePairs;
    bool muted = false;
    bool stepping = false;
    bool dispatching = false;
    bool pairsStale = false;

    void Queue(b2Contact* contact, bool begin);
    void WriteBack();
};

} // namespace nibbora

/*
 * Runs a Box2D world, turns its contacts into queued events and copies body motion back to the
 * nodes. Step lets Box2D report contacts through ContactRelay into the queue and then calls
 * WriteBack; DispatchContacts later delivers the queue to a sink and empties it. Step and Dispatch
 * refuse to run inside one another. Fixture user data must point to a Collider and body user data
 * to a PhysicsBody, since both are cast without a check. Physics2D is a thin front that forwards
 * to PhysicsWorld.
 */
#include "platform/Physics2D.h"

#include "platform/Log.h"
#include "platform/Node.h"
#include "platform/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <limits>

// Index: [SECTION] Contact relay, World, Box2D callbacks, Changes that end contacts, Stepping and
// events, Queries, Physics2D

namespace nibbora {

namespace {

constexpr float kDegreesPerRadian = 180.0f / b2_pi;

Collider* ColliderOf(const b2Fixture* fixture) {
    // Box2D 2.4 offers the user data only through a non-const accessor.
    return reinterpret_cast<Collider*>(const_cast<b2Fixture*>(fixture)->GetUserData().pointer);
}

b2Vec2 ToB2(Point2 p) {
    return {p.x, p.y};
}

} // namespace

// [SECTION] Contact relay

// Box2D's filter and listener interfaces, forwarded to the world that owns them.
class ContactRelay final : public b2ContactFilter, public b2ContactListener {
public:
    explicit ContactRelay(PhysicsWorld& owner) : owner(owner) {}

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override { return owner.ShouldCollide(a, b); }
    void BeginContact(b2Contact* contact) override {
        // While muted, EndContactsWhile has already queued the ends by hand; forwarding Box2D's
        // own reports as well would queue them twice.
        if (!owner.IsMuted()) {
            owner.OnContactBegin(contact);
        }
    }
    void EndContact(b2Contact* contact) override {
        if (!owner.IsMuted()) {
            owner.OnContactEnd(contact);
        }
    }

private:
    PhysicsWorld& owner;
};

// [SECTION] World

PhysicsWorld::PhysicsWorld(Point2 gravity)
    : world(std::make_unique<b2World>(ToB2(gravity))), relay(std::make_unique<ContactRelay>(*this)) {
    // Box2D keeps these as raw pointers, so the relay must stay alive for as long as the world can
    // call it.
    world->SetContactFilter(relay.get());
    world->SetContactListener(relay.get());
    queue.reserve(256);
}

PhysicsWorld::~PhysicsWorld() {
    // The PhysicsBody objects belong to the callers of CreateBody and may outlive this world, so
    // each is detached first. GetNext is read after Detach, which therefore must not destroy the
    // Box2D body.
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        reinterpret_cast<PhysicsBody*>(b->GetUserData().pointer)->Detach();
    }
}

void PhysicsWorld::SetLayers(const PhysicsLayers& newLayers) {
    layers = newLayers;
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        auto* body = reinterpret_cast<PhysicsBody*>(b->GetUserData().pointer);
        // A sleeping ball whose floor stops colliding must notice that it lost its support.
        b->SetAwake(true);
        for (const auto& collider : body->colliders) {
            // Each collider keeps its own copy of the mask, which ShouldCollide reads, so a new
            // layer table has no effect until it is copied here.
            collider->mask = layers.MaskOf(collider->GetLayer());
            for (b2Fixture* fixture : collider->fixtures) {
                // Refilter only flags the existing contacts; Box2D asks ShouldCollide again during
                // a later step. By then this loop has updated the masks on both sides of each
                // pair.
                fixture->Refilter();
            }
        }
    }
    MarkPairsStale();
}

// [SECTION] Box2D callbacks

bool PhysicsWorld::ShouldCollide(const b2Fixture* a, const b2Fixture* b) const {
    const Collider* ca = ColliderOf(a);
    const Collider* cb = ColliderOf(b);
    // Both sides must agree. With categories 1 and 2, the first collider's mask must contain 2 and
    // the second's must contain 1; if either bit is missing, the pair is ignored.
    return (ca->category & cb->mask) != 0 && (cb->category & ca->mask) != 0;
}

void PhysicsWorld::OnContactBegin(b2Contact* contact) {
    Queue(contact, true);
}

void PhysicsWorld::OnContactEnd(b2Contact* contact) {
    Queue(contact, false);
}

void PhysicsWorld::Queue(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    Collider* a = ColliderOf(fa);
    Collider* b = ColliderOf(fb);
    // Box2D reports contacts per pair of fixtures, not per pair of colliders, and one collider may
    // own several fixtures.
    if (a->fixtures.size() > 1 || b->fixtures.size() > 1) {
        auto key = std::minmax<const Collider*>(a, b);
        auto it = multiFixturePairs.find(key);
        if (begin) {
            if (it != multiFixturePairs.end()) {
                ++it->second;
                return;
            }
            multiFixturePairs.emplace(key, 1);
        } else if (it != multiFixturePairs.end()) {
            if (--it->second > 0) {
                return;
            }
            multiFixturePairs.erase(it);
        }
    }
    using Kind = ContactEvent::Kind;
    // One sensor in the pair is enough: a sensor against a solid fixture gives trigger events, and
    // only two solid fixtures give collision events.
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    const Kind kind = trigger ? (begin ? Kind::TriggerEnter : Kind::TriggerExit)
                              : (begin ? Kind::CollisionEnter : Kind::CollisionExit);
    queue.push_back({kind, a, b});
}

// [SECTION] Changes that end contacts

void PhysicsWorld::EndContactsWhile(b2Body* body, const Collider* only, const std::function<void()>& change) {
    // The ends are queued before change runs, because the contacts and fixtures read here may not
    // survive it.
    for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
        b2Contact* contact = edge->contact;
        // Box2D also keeps contacts for pairs whose bounding boxes overlap without the shapes
        // touching. Those have no open begin, so an end for them would be unmatched.
        if (!contact->IsTouching()) {
            continue;
        }
        // With a collider in only, the body's contacts through its other colliders stay untouched;
        // null takes them all.
        if (only != nullptr && ColliderOf(contact->GetFixtureA()) != only &&
            ColliderOf(contact->GetFixtureB()) != only) {
            continue;
        }
        Queue(contact, false);
        // Box2D leaves sleeping bodies as they are when their support goes: wake them so that
        // balls above a popped ball fall instead of hanging in the air.
        if (!contact->GetFixtureA()->IsSensor() && !contact->GetFixtureB()->IsSensor()) {
            contact->GetFixtureA()->GetBody()->SetAwake(true);
            contact->GetFixtureB()->GetBody()->SetAwake(true);
        }
    }
    // Restoring the earlier value, rather than false, keeps an outer call muted when its change
    // leads to a nested one.
    const bool wasMuted = muted;
    muted = true;
    change();
    muted = wasMuted;
}

void PhysicsWorld::Retire(std::unique_ptr<Collider> collider) {
    // Events hold raw collider pointers. While events are queued or being delivered, the collider
    // is kept until Dispatch finishes; otherwise nothing in the queue names it and it is freed on
    // return.
    if (!queue.empty() || dispatching) {
        retired.push_back(std::move(collider));
    }
}

void PhysicsWorld::WakeBodiesTouching(b2Body* body) {
    struct Waker final : b2QueryCallback {
        const b2Body* self = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            b2Body* other = fixture->GetBody();
            if (other != self && other->GetType() == b2_dynamicBody) {
                other->SetAwake(true);
            }
            return true;
        }
    } waker;
    waker.self = body;
    // A disabled body has no boxes in Box2D's broad phase, so there would be nothing for GetAABB
    // to read.
    if (!body->IsEnabled()) {
        return;
    }
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child) {
            // The query compares bounding boxes, not exact shapes, so a dynamic body that is
            // merely close is woken as well.
            world->QueryAABB(&waker, f->GetAABB(child));
        }
    }
}

// [SECTION] Stepping and events

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative steps.
    if (!(dt > 0.0f)) {
        return;
    }
    if (stepping || dispatching) {
        Log::Error("Physics2D::Step called from inside a step or a contact dispatch; ignored");
        return;
    }
    stepping = true;
    if (pairsStale) {
        // Box2D finds the pairs of moved shapes only at the end of a step, so a trigger moved onto
        // balls would see them one step late. The contact manager is the world's own, not const.
        const_cast<b2ContactManager&>(world->GetContactManager()).FindNewContacts();
        pairsStale = false;
    }
    // The relay's callbacks run inside this call, while Box2D has the world locked against adding
    // or removing bodies. They only queue events; the sink sees them later, in Dispatch.
    world->Step(dt, Physics2D::velocityIterations, Physics2D::positionIterations);
    WriteBack();
    stepping = false;
}

void PhysicsWorld::WriteBack() {
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (b->GetType() == b2_staticBody || !b->IsEnabled()) {
            continue;
        }
        auto* body = reinterpret_cast<PhysicsBody*>(b->GetUserData().pointer);
        const b2Vec2& p = b->GetPosition();
        const float angle = b->GetAngle();
        // A body that has not moved since the last write is skipped, so resting bodies cost no
        // node update. Exact comparison works because the stored values are the ones Box2D
        // returned.
        if (body->node == nullptr || (p.x == body->writtenPosition.x && p.y == body->writtenPosition.y &&
                                      angle == body->writtenAngleRadians)) {
            continue;
        }
        body->writtenPosition = {p.x, p.y};
        // Kept in radians for that comparison; only the node receives degrees, so a quarter turn
        // of pi/2 arrives as 90.
        body->writtenAngleRadians = angle;
        body->node->SetWorldPositionFromPhysics({p.x, p.y}, angle * kDegreesPerRadian);
    }
}

void PhysicsWorld::Dispatch(const std::function<void(const ContactEvent&)>& sink) {
    if (dispatching || stepping) {
        Log::Error("Physics2D::DispatchContacts called from inside a step or a dispatch; ignored");
        return;
    }
    dispatching = true;
    // Cleans up on leaving the scope, even if the sink throws, so dispatching cannot stay set and
    // block later steps. The queue is cleared before the retired colliders because its events
    // point to them.
    struct Finish {
        PhysicsWorld& w;
        ~Finish() {
            w.queue.clear();
            w.retired.clear();
            w.dispatching = false;
        }
    } finish{*this};
    // By index and by copy: the sink may queue more events (disabling a body) and grow the queue.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        // The size is read again on each pass, so events added by the sink go out in this same
        // dispatch.
        const ContactEvent event = queue[i];
        if (sink) {
            sink(event);
        }
    }
}

// [SECTION] Queries

Collider* PhysicsWorld::OverlapPoint(Point2 point, uint32_t mask) const {
    // Among the matching colliders that contain the point, keeps the one whose centre is nearest.
    // For a point at (1, 0) and centres at (0, 0) and (1.5, 0), the squared distances are 1 and
    // 0.25, so the second wins. On a tie the first one reported stays.
    struct PointQuery final : b2QueryCallback {
        b2Vec2 point;
        uint32_t mask = 0;
        Collider* best = nullptr;
        float bestDistanceSquared = std::numeric_limits<float>::infinity();
        bool ReportFixture(b2Fixture* fixture) override {
            Collider* collider = ColliderOf(fixture);
            // Another fixture of the current best would give the same centre distance, so it is
            // passed over before the costlier TestPoint.
            if ((collider->category & mask) == 0 || collider == best || !fixture->TestPoint(point)) {
                return true;
            }
            const Point2 centre = collider->GetWorldCentre();
            const float dx = centre.x - point.x;
            const float dy = centre.y - point.y;
            const float distanceSquared = dx * dx + dy * dy;
            if (distanceSquared < bestDistanceSquared) {
                best = collider;
                bestDistanceSquared = distanceSquared;
            }
            return true;
        }
    } query;
    query.point = ToB2(point);
    query.mask = mask;
    b2AABB box;
    // A box of zero size is enough to find the candidates; TestPoint then decides by the exact
    // shape.
    box.lowerBound = query.point;
    box.upperBound = query.point;
    world->QueryAABB(&query, box);
    return query.best;
}

void PhysicsWorld::OverlapCircleAll(Point2 centre, float radius, uint32_t mask,
                                    std::vector<Collider*>& results) const {
    // Cleared before the radius check, so a refused radius leaves an empty result and not the
    // previous one.
    results.clear();
    if (!(radius > 0.0f)) {
        return;
    }
    struct CircleQuery final : b2QueryCallback {
        b2CircleShape circle;
        b2Transform at;
        uint32_t mask = 0;
        std::vector<Collider*>* results = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            Collider* collider = ColliderOf(fixture);
            if ((collider->category & mask) == 0) {
                return true;
            }
            const b2Shape* shape = fixture->GetShape();
            const b2Transform& placed = fixture->GetBody()->GetTransform();
            if (shape->GetType() == b2Shape::e_circle) {
                // Circle against circle is a distance check; GJK would cost several times as
                // much, and the board's group search asks this for every ball it visits. Same
                // tolerance as b2TestOverlap.
                const auto* other = static_cast<const b2CircleShape*>(shape);
                const b2Vec2 d = b2Mul(placed, other->m_p) - at.p;
                const float reach = circle.m_radius + other->m_radius + 10.0f * b2_epsilon;
                // Comparing squares avoids a square root: two radii of 0.5 with centres 0.9 apart
                // give 0.81 against about 1, an overlap.
                if (b2Dot(d, d) < reach * reach) {
                    results->push_back(collider);
                }
                return true;
            }
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                if (b2TestOverlap(&circle, 0, shape, child, at, placed)) {
                    // An edge collider is several fixtures; report it once.
                    if (collider->fixtures.size() == 1 ||
                        std::find(results->begin(), results->end(), collider) == results->end()) {
                        results->push_back(collider);
                    }
                    // One touching child settles the whole fixture, so the remaining children need
                    // no test.
                    break;
                }
            }
            return true;
        }
    } query;
    query.circle.m_radius = radius;
    query.at.Set(ToB2(centre), 0.0f);
    query.mask = mask;
    query.results = &results;
    // The square around the circle only narrows the search. A shape in one of its corners can
    // still lie outside the circle, which the tests in ReportFixture sort out.
    b2AABB box;
    box.lowerBound = ToB2(centre) - b2Vec2(radius, radius);
    box.upperBound = ToB2(centre) + b2Vec2(radius, radius);
    world->QueryAABB(&query, box);
}

// [SECTION] Physics2D

Physics2D::Physics2D(Point2 gravity) : world(std::make_unique<PhysicsWorld>(gravity)) {}

// Defined where PhysicsWorld is a complete type, which unique_ptr needs in order to delete it.
Physics2D::~Physics2D() = default;

std::unique_ptr<PhysicsBody> Physics2D::CreateBody(Node* owner, const BodyDef& def) {
    // The caller owns the body, while the world is passed as a raw pointer; ~PhysicsWorld detaches
    // the bodies still in it.
    return std::unique_ptr<PhysicsBody>(new PhysicsBody(world.get(), owner, def));
}

void Physics2D::Step(float dt) {
    world->Step(dt);
}

void Physics2D::DispatchContacts(const std::function<void(const ContactEvent&)>& sink) {
    world->Dispatch(sink);
}

std::size_t Physics2D::GetPendingContactCount() const {
    return world->PendingCount();
}

Collider* Physics2D::OverlapPoint(Point2 point, uint32_t mask) const {
    return world->OverlapPoint(point, mask);
}

std::vector<Collider*> Physics2D::OverlapCircleAll(Point2 centre, float radius, uint32_t mask) const {
    // A new vector on each call; code that queries often can keep one and use the overload that
    // fills it.
    std::vector<Collider*> results;
    world->OverlapCircleAll(centre, radius, mask, results);
    return results;
}

void Physics2D::OverlapCircleAll(Point2 centre, float radius, uint32_t mask,
                                 std::vector<Collider*>& results) const {
    world->OverlapCircleAll(centre, radius, mask, results);
}

const PhysicsLayers& Physics2D::GetLayers() const {
    return world->Layers();
}

void Physics2D::SetLayers(const PhysicsLayers& layers) {
    world->SetLayers(layers);
}

Point2 Physics2D::GetGravity() const {
    const b2Vec2 g = world->World().GetGravity();
    return {g.x, g.y};
}

void Physics2D::SetGravity(Point2 gravity) {
    world->World().SetGravity(ToB2(gravity));
}

int Physics2D::GetBodyCount() const {
    // This is Box2D's own count, so static, sleeping and disabled bodies are included.
    return world->World().GetBodyCount();
}

} // namespace nibbora

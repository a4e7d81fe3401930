/*
 * Keeps a collider's stored description (shape, def and layer bits) in step with the Box2D
 * fixtures built from it. The description stays when the fixtures go, so a disabled collider can
 * still be changed and gets its fixtures from the latest values once enabled. Layer, trigger and
 * shape changes rebuild the fixtures, while friction, restitution and density are written into the
 * existing ones. After fixtures are added or removed, the body applies its mass rules again.
 */
#include "platform/Collider.h"

#include "platform/Log.h"
#include "platform/PhysicsBody.h"
#include "platform/PhysicsWorld.h"

#include <box2d/box2d.h>

#include <cmath>

namespace nibbora {

namespace {

constexpr float kRadiansPerDegree = b2_pi / 180.0f;
// Box2D merges points closer than its linear slop (0.005 units); shorter segments are degenerate.
constexpr float kShortestSegment = 2.0f * b2_linearSlop;
// Boxes thinner than this have no usable area for Box2D's mass and centroid computation.
constexpr float kSmallestHalfExtent = 0.001f;

b2Vec2 ToB2(Point2 p) {
    return {p.x, p.y};
}

bool IsFinite(Point2 p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

} // namespace

ColliderShape ColliderShape::Circle(float radius, Point2 offset) {
    ColliderShape shape;
    shape.type = ColliderShapeType::Circle;
    shape.radius = radius;
    shape.offset = offset;
    return shape;
}

ColliderShape ColliderShape::Box(Point2 halfExtents, Point2 offset, float angleDegrees) {
    ColliderShape shape;
    shape.type = ColliderShapeType::Box;
    shape.halfExtents = halfExtents;
    shape.offset = offset;
    shape.angleDegrees = angleDegrees;
    return shape;
}

ColliderShape ColliderShape::Edge(std::vector<Point2> points) {
    ColliderShape shape;
    shape.type = ColliderShapeType::Edge;
    shape.points = std::move(points);
    return shape;
}

// A node named in def wins over the body's node; without one, body is dereferenced and must not be
// null. The mask has to be set before CreateFixtures, which reads it to decide whether to wake the
// body.
Collider::Collider(PhysicsWorld* world, PhysicsBody* body, const ColliderShape& shape, const ColliderDef& def)
    : world(world), body(body), node(def.node != nullptr ? def.node : body->GetNode()), shape(shape),
      def(def) {
    category = PhysicsLayers::Bit(def.layer);
    mask = world != nullptr ? world->Layers().MaskOf(def.layer) : 0u;
    CreateFixtures();
}

Collider::~Collider() = default;

bool Collider::IsUsableShape(const ColliderShape& shape) {
    switch (shape.type) {
    case ColliderShapeType::Circle:
        if (std::isfinite(shape.radius) && shape.radius > 0.0f && IsFinite(shape.offset)) {
            return true;
        }
        Log::Error("Collider: circle radius must be > 0 (got {})", shape.radius);
        return false;
    case ColliderShapeType::Box:
        // The lower bound also refuses negative and NaN extents, since a comparison with NaN is
        // false; the finite check is still needed for infinity.
        if (shape.halfExtents.x >= kSmallestHalfExtent && shape.halfExtents.y >= kSmallestHalfExtent &&
            IsFinite(shape.halfExtents) && IsFinite(shape.offset) && std::isfinite(shape.angleDegrees)) {
            return true;
        }
        Log::Error("Collider: box half extents must be >= {} (got {}, {})", kSmallestHalfExtent,
                   shape.halfExtents.x, shape.halfExtents.y);
        return false;
    case ColliderShapeType::Edge:
        if (shape.points.size() < 2) {
            Log::Error("Collider: an edge needs two or more points (got {})", shape.points.size());
            return false;
        }
        // Each pair of neighbours is checked, because each becomes its own Box2D segment. With a
        // slop of 0.005 the limit is 0.01 units: (0, 0) to (0.005, 0) is refused, (0, 0) to (0.5,
        // 0) passes.
        for (std::size_t i = 1; i < shape.points.size(); ++i) {
            if (!IsFinite(shape.points[i]) || !IsFinite(shape.points[i - 1]) ||
                Point2::Distance(shape.points[i], shape.points[i - 1]) < kShortestSegment) {
                Log::Error("Collider: edge points {} and {} are too close or not finite", i - 1, i);
                return false;
            }
        }
        return true;
    }
    return false;
}

void Collider::CreateFixtures() {
    // Fixtures that already exist are never doubled, so a caller that wants new ones must run
    // DestroyFixtures first. A disabled collider stops here too and keeps only its description.
    if (world == nullptr || body == nullptr || body->body == nullptr || !def.enabled || !fixtures.empty()) {
        return;
    }
    b2Body* b = body->body;
    b2FixtureDef fd;
    fd.friction = def.friction;
    fd.restitution = def.restitution;
    // A trigger only senses: it must not make its body heavier.
    fd.density = def.isTrigger ? 0.0f : def.density;
    fd.isSensor = def.isTrigger;
    // Box2D holds this raw address for as long as the fixture lives, so the collider must neither
    // move nor die before its fixtures do.
    fd.userData.pointer = reinterpret_cast<uintptr_t>(this);
    switch (shape.type) {
    case ColliderShapeType::Circle: {
        b2CircleShape circle;
        circle.m_radius = shape.radius;
        circle.m_p = ToB2(shape.offset);
        fd.shape = &circle;
        // CreateFixture clones the shape, so the local one may go out of scope right after the
        // call.
        fixtures.push_back(b->CreateFixture(&fd));
        break;
    }
    case ColliderShapeType::Box: {
        b2PolygonShape box;
        // SetAsBox takes half extents and radians: an angle of 90 degrees is passed as about
        // 1.5708.
        box.SetAsBox(shape.halfExtents.x, shape.halfExtents.y, ToB2(shape.offset),
                     shape.angleDegrees * kRadiansPerDegree);
        fd.shape = &box;
        fixtures.push_back(b->CreateFixture(&fd));
        break;
    }
    case ColliderShapeType::Edge:
        // Two-sided segments rather than a Box2D chain, whose segments collide on one side only.
        for (std::size_t i = 1; i < shape.points.size(); ++i) {
            b2EdgeShape edge;
            edge.SetTwoSided(ToB2(shape.points[i - 1]), ToB2(shape.points[i]));
            fd.shape = &edge;
            fixtures.push_back(b->CreateFixture(&fd));
        }
        break;
    }
    // Box2D recomputes the body's mass from the densities when a fixture with density is added, so
    // the body's own rules must be applied after the last one.
    body->ApplyMassRules();
    // Touch colliders (mask 0) never make contacts, so they need not wake anything.
    if (mask != 0 && b->IsEnabled()) {
        body->WakeAfterPlacement();
    }
}

void Collider::DestroyFixtures() {
    if (fixtures.empty()) {
        return;
    }
    b2Body* b = body->body;
    // The fixtures are destroyed inside the callback so that the world can handle the contacts
    // that end with them. The pointers dangle afterwards, hence the clear that follows.
    world->EndContactsWhile(b, this, [&] {
        for (b2Fixture* fixture : fixtures) {
            b->DestroyFixture(fixture);
        }
    });
    fixtures.clear();
    body->ApplyMassRules();
}

// The order matters: CreateFixtures returns at once while old fixtures are still listed. For a
// disabled collider both calls do nothing, and the new values wait for SetEnabled(true).
void Collider::Rebuild() {
    DestroyFixtures();
    CreateFixtures();
}

void Collider::Detach() {
    fixtures.clear();
    world = nullptr;
}

void Collider::SetLayer(int layer) {
    if (!PhysicsLayers::IsValid(layer)) {
        Log::Error("Collider::SetLayer: layer {} out of range 0..{}", layer, PhysicsLayers::Count - 1);
        return;
    }
    if (layer == def.layer) {
        return;
    }
    def.layer = layer;
    // The contact filter reads these cached bits, so they must follow def.layer, and they must be
    // current before Rebuild looks at the mask.
    category = PhysicsLayers::Bit(layer);
    mask = world != nullptr ? world->Layers().MaskOf(layer) : 0u;
    Rebuild();
}

void Collider::SetTrigger(bool isTrigger) {
    if (isTrigger == def.isTrigger) {
        return;
    }
    def.isTrigger = isTrigger;
    Rebuild();
}

void Collider::SetEnabled(bool enabled) {
    if (enabled == def.enabled) {
        return;
    }
    def.enabled = enabled;
    if (enabled) {
        CreateFixtures();
    } else {
        DestroyFixtures();
    }
}

void Collider::SetShape(const ColliderShape& newShape) {
    // A refused shape leaves the old shape and its contacts untouched. The comparison covers every
    // field, so a change in a field that the type ignores still causes a rebuild.
    if (newShape == shape || !IsUsableShape(newShape)) {
        return;
    }
    shape = newShape;
    Rebuild();
}

void Collider::SetFriction(float friction) {
    def.friction = friction;
    for (b2Fixture* fixture : fixtures) {
        fixture->SetFriction(friction);
    }
    if (!fixtures.empty()) {
        // Box2D mixes friction when a contact is created and keeps the result, so touching pairs
        // would go on with the old value. The list holds the contacts of the whole body, so those
        // of its other colliders are recomputed as well.
        for (b2ContactEdge* edge = body->body->GetContactList(); edge != nullptr; edge = edge->next) {
            edge->contact->ResetFriction();
        }
    }
}

void Collider::SetRestitution(float restitution) {
    def.restitution = restitution;
    for (b2Fixture* fixture : fixtures) {
        fixture->SetRestitution(restitution);
    }
    if (!fixtures.empty()) {
        // The mixed restitution is stored in the contact just like friction and needs the same
        // reset.
        for (b2ContactEdge* edge = body->body->GetContactList(); edge != nullptr; edge = edge->next) {
            edge->contact->ResetRestitution();
        }
    }
}

void Collider::SetDensity(float density) {
    def.density = density;
    // The value is only remembered, as trigger fixtures have density 0; SetTrigger(false) rebuilds
    // them with it.
    if (def.isTrigger) {
        return;
    }
    for (b2Fixture* fixture : fixtures) {
        fixture->SetDensity(density);
    }
    if (!fixtures.empty()) {
        // Fixture::SetDensity leaves the body's mass alone, so it is recomputed here before the
        // body's own rules are applied on top.
        body->body->ResetMassData();
        body->ApplyMassRules();
    }
}

bool Collider::OverlapPoint(Point2 worldPoint) const {
    for (b2Fixture* fixture : fixtures) {
        if (fixture->TestPoint(ToB2(worldPoint))) {
            return true;
        }
    }
    return false;
}

Point2 Collider::GetWorldCentre() const {
    if (body == nullptr) {
        return {};
    }
    Point2 local = shape.offset;
    if (shape.type == ColliderShapeType::Edge) {
        local = {};
        for (Point2 p : shape.points) {
            local = local + p;
        }
        // This is the plain average of the points, not weighted by segment length: (0, 0), (4, 0)
        // and (4, 3) give about (2.67, 1).
        local = local * (1.0f / static_cast<float>(shape.points.size()));
    }
    if (body->body == nullptr) {
        return body->writtenPosition + local;
    }
    const b2Vec2 world = b2Mul(body->body->GetTransform(), ToB2(local));
    return {world.x, world.y};
}

} // namespace nibbora

// The cost of one fixed physics step of a full board through Physics2D (step, contact dispatch,
// writeback to the ball nodes) beside a bare Box2D world holding the same bodies and fixtures.
//
// The wrapped balls are the game's: copies of the ball template of content/scenes/board.json
// (its 13-node subtree) in a ball pool as deep in the tree as the game's, each with the body the
// template's collider data describes, built by the game's own ColliderBuilder (a solid circle on
// the ball layer, a touch trigger on CheckCol that collides with nothing, the template's mass,
// damping and gravity scale). The bare world holds the same bodies, made in the same order.
// Both worlds are settled for five seconds and then stepped the same fixed number of times, so
// they go through identical states (checked once before the timing).
// Three regimes: Settled (the heap has fallen asleep), Awake (sleep disabled: the heap at rest
// still costs a full solve) and Stirred (sleep disabled and the board's push every half second,
// alternating in direction, so contacts begin and end).

#include "platform/ColliderBuilder.h"
#include "platform/ContentPaths.h"
#include "platform/Node.h"
#include "platform/Physics2D.h"
#include "platform/SceneLoader.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <vector>

namespace nibbora {
namespace {

constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 250;    // five seconds: even 100 balls are asleep by then
constexpr int kMeasuredSteps = 2000; // fixed, so that both worlds run the very same states
constexpr int kPushPeriod = 25;      // steps between pushes: half a second
constexpr float kHalfWidth = 2.8f;

enum class Regime { Settled, Awake, Stirred };

// A hexagonally packed heap, rows of 7 and 6 alternately, a hair apart: the board after its fill.
b2Vec2 HeapPosition(int k) {
    const int inPair = k % 13;
    const bool shortRow = inPair >= 7;
    const int row = k / 13 * 2 + (shortRow ? 1 : 0);
    const int column = shortRow ? inPair - 7 : inPair;
    return {static_cast<float>(column) * 0.8f - (shortRow ? 2.0f : 2.4f),
            0.41f + static_cast<float>(row) * 0.7f};
}

// The board's push: balls above the middle of the heap go down and left, those below up and right.
b2Vec2 PushForce(float height, float sign) {
    const float a = height - 3.5f;
    return {sign * -0.75f * a, sign * -1.5f * a};
}

// [SECTION] The ball template

const Node* BallTemplate() {
    static const Scene scene = SceneLoader::LoadFile(ContentPaths::Content("scenes/board.json"));
    return scene.root ? scene.root->FindDeep("ballPool/Ball") : nullptr;
}

// The body of the template's collider data, which both worlds build the same way.
struct BallBody {
    float mass = 0.0f;
    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    float gravityScale = 1.0f;
    float radius = 0.0f;
    float friction = 0.2f;
    float restitution = 0.0f;
    float touchRadius = 0.0f;
    bool ok = false;
};

const BallBody& TemplateBody() {
    static const BallBody body = [] {
        BallBody b;
        const Node* ball = BallTemplate();
        if (!ball || !ball->colliderData)
            return b;
        const nlohmann::json& data = *ball->colliderData;
        const nlohmann::json& shapes = data.value("shapes", nlohmann::json::array());
        if (shapes.size() != 2)
            return b;
        b.mass = data.value("mass", 0.0f);
        b.linearDamping = data.value("linearDamping", 0.0f);
        b.angularDamping = data.value("angularDamping", 0.0f);
        b.gravityScale = data.value("gravityScale", 1.0f);
        b.radius = shapes[0].value("circle", 0.0f);
        b.friction = shapes[0].value("friction", 0.2f);
        b.restitution = shapes[0].value("restitution", 0.0f);
        b.touchRadius = shapes[1].value("circle", 0.0f);
        b.ok = b.mass > 0.0f && b.radius > 0.0f && b.touchRadius > 0.0f && shapes[1].value("trigger", false);
        return b;
    }();
    return body;
}

// [SECTION] Through Physics2D, with the game's ball nodes

class WrappedBoard {
public:
    explicit WrappedBoard(int ballCount) {
        // Where the game keeps them: the engine's root, the main scene, the board scene's root,
        // its ball pool.
        Node& pool = root.AddChild("MainScene").AddChild("GameMaster").AddChild("Board").AddChild("ballPool");
        Node& board = *pool.Parent();
        container = physics.CreateBody(&board, {.type = BodyType::Static});
        container->AddBox({kHalfWidth + 0.5f, 0.5f}, {0.0f, -0.5f});
        container->AddBox({0.25f, 8.0f}, {-kHalfWidth - 0.25f, 8.0f});
        container->AddBox({0.25f, 8.0f}, {kHalfWidth + 0.25f, 8.0f});
        const Node* ballTemplate = BallTemplate();
        if (!ballTemplate || !TemplateBody().ok)
            return;
        for (int k = 0; k < ballCount; ++k) {
            Node& ball = Node::Instantiate(*ballTemplate, pool);
            ball.SetActive(true);
            const b2Vec2 at = HeapPosition(k);
            ball.SetLocalPosition({at.x, at.y, 0.0f});
            // The body as the game builds it from the template's data.
            if (!ColliderBuilder::BuildBody(physics, ball).empty() || !ball.body)
                return;
            balls.push_back(&ball);
        }
    }
    bool Ok(int ballCount) const { return static_cast<int>(balls.size()) == ballCount; }

    void Step() {
        physics.Step(kStep);
        physics.DispatchContacts([this](const ContactEvent&) { ++events; });
    }
    void KeepAwake() {
        for (Node* ball : balls) {
            ball->body->SetSleepingAllowed(false);
            ball->body->SetAwake(true);
        }
    }
    void Push(float sign) {
        for (Node* ball : balls) {
            const b2Vec2 f = PushForce(ball->body->GetPosition().y, sign);
            ball->body->AddForceImpulse({f.x, f.y});
        }
    }
    float Checksum() const { return balls.front()->WorldPosition().y; }
    std::vector<b2Vec2> Positions() const {
        std::vector<b2Vec2> at;
        for (const Node* ball : balls)
            at.push_back({ball->body->GetPosition().x, ball->body->GetPosition().y});
        return at;
    }
    long events = 0;

private:
    Physics2D physics;
    Node root{"Root"};
    std::unique_ptr<PhysicsBody> container;
    std::vector<Node*> balls;
};

// [SECTION] Bare Box2D, the same bodies and fixtures in the same order

class BareBoard {
public:
    explicit BareBoard(int ballCount) : world({0.0f, -9.81f}) {
        const BallBody& b = TemplateBody();
        b2BodyDef containerDef;
        b2Body* frame = world.CreateBody(&containerDef);
        b2PolygonShape box;
        box.SetAsBox(kHalfWidth + 0.5f, 0.5f, {0.0f, -0.5f}, 0.0f);
        AddFixture(frame, &box, 1u << 0, 0xFFFF & ~(1u << 10), false);
        box.SetAsBox(0.25f, 8.0f, {-kHalfWidth - 0.25f, 8.0f}, 0.0f);
        AddFixture(frame, &box, 1u << 0, 0xFFFF & ~(1u << 10), false);
        box.SetAsBox(0.25f, 8.0f, {kHalfWidth + 0.25f, 8.0f}, 0.0f);
        AddFixture(frame, &box, 1u << 0, 0xFFFF & ~(1u << 10), false);
        for (int k = 0; k < ballCount; ++k) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            // Made at the origin and moved onto its place once its fixtures exist, as the game's
            // builder does (body first, then its node's pose): the broad phase's history, and so
            // the order in which contacts are found and solved, depends on it.
            def.linearDamping = b.linearDamping;
            def.angularDamping = b.angularDamping;
            def.gravityScale = b.gravityScale;
            b2Body* ball = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = b.radius;
            AddFixture(ball, &circle, 1u << 8, 0xFFFF & ~(1u << 10), false, b.friction, b.restitution);
            circle.m_radius = b.touchRadius;
            AddFixture(ball, &circle, 1u << 10, 0, true, 0.2f, 0.0f, 0.0f);
            // The template's mass, its inertia scaled with it.
            b2MassData mass;
            ball->GetMassData(&mass);
            mass.I *= b.mass / mass.mass;
            mass.mass = b.mass;
            ball->SetMassData(&mass);
            ball->SetTransform(HeapPosition(k), 0.0f);
            balls.push_back(ball);
        }
    }

    void Step() { world.Step(kStep, Physics2D::velocityIterations, Physics2D::positionIterations); }
    void KeepAwake() {
        for (b2Body* ball : balls) {
            ball->SetSleepingAllowed(false);
            ball->SetAwake(true);
        }
    }
    void Push(float sign) {
        for (b2Body* ball : balls) {
            ball->ApplyForceToCenter(PushForce(ball->GetPosition().y, sign), true);
        }
    }
    float Checksum() const { return balls.front()->GetPosition().y; }
    std::vector<b2Vec2> Positions() const {
        std::vector<b2Vec2> at;
        for (const b2Body* ball : balls)
            at.push_back(ball->GetPosition());
        return at;
    }

private:
    b2World world;
    std::vector<b2Body*> balls;

    static void AddFixture(b2Body* body, const b2Shape* shape, uint32_t category, uint32_t mask, bool sensor,
                           float friction = 0.2f, float restitution = 0.0f, float density = 1.0f) {
        b2FixtureDef def;
        def.shape = shape;
        def.density = density;
        def.friction = friction;
        def.restitution = restitution;
        def.isSensor = sensor;
        def.filter.categoryBits = static_cast<uint16>(category);
        def.filter.maskBits = static_cast<uint16>(mask);
        body->CreateFixture(&def);
    }
};

// [SECTION] Runs

// Whether both worlds still go through the same states: they must hold the same bodies.
bool WorldsAgree(int ballCount) {
    WrappedBoard wrapped(ballCount);
    BareBoard bare(ballCount);
    if (!wrapped.Ok(ballCount))
        return false;
    for (int i = 0; i < kSettleSteps; ++i) {
        wrapped.Step();
        bare.Step();
    }
    const std::vector<b2Vec2> a = wrapped.Positions(), b = bare.Positions();
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const b2Vec2& p, const b2Vec2& q) { return p.x == q.x && p.y == q.y; });
}

template <typename Board> void RunBoard(benchmark::State& state, Regime regime) {
    const int ballCount = static_cast<int>(state.range(0));
    if (!WorldsAgree(ballCount)) {
        state.SkipWithError("the two worlds do not go through the same states (see the ball template)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto board = std::make_unique<Board>(ballCount);
        for (int i = 0; i < kSettleSteps; ++i) {
            board->Step();
        }
        if (regime != Regime::Settled) {
            board->KeepAwake();
        }
        state.ResumeTiming();
        for (int i = 0; i < kMeasuredSteps; ++i) {
            if (regime == Regime::Stirred && i % kPushPeriod == 0) {
                board->Push((i / kPushPeriod) % 2 == 0 ? 1.0f : -1.0f);
            }
            board->Step();
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(board->Checksum());
        board.reset();
        state.ResumeTiming();
    }
    // Per step, not per run of kMeasuredSteps.
    state.counters["step"] = benchmark::Counter(static_cast<double>(state.iterations()) * kMeasuredSteps,
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PhysicsStep_Settled(benchmark::State& s) {
    RunBoard<WrappedBoard>(s, Regime::Settled);
}
void BareBox2DStep_Settled(benchmark::State& s) {
    RunBoard<BareBoard>(s, Regime::Settled);
}
void PhysicsStep_Awake(benchmark::State& s) {
    RunBoard<WrappedBoard>(s, Regime::Awake);
}
void BareBox2DStep_Awake(benchmark::State& s) {
    RunBoard<BareBoard>(s, Regime::Awake);
}
void PhysicsStep_Stirred(benchmark::State& s) {
    RunBoard<WrappedBoard>(s, Regime::Stirred);
}
void BareBox2DStep_Stirred(benchmark::State& s) {
    RunBoard<BareBoard>(s, Regime::Stirred);
}

// The fastest of the repetitions is the least disturbed by other work on the machine.
double Fastest(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

#define NIBBORA_PHYSICS_BENCH(name)                                                                          \
    BENCHMARK(name)->Arg(45)->Arg(100)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest)
NIBBORA_PHYSICS_BENCH(PhysicsStep_Settled);
NIBBORA_PHYSICS_BENCH(BareBox2DStep_Settled);
NIBBORA_PHYSICS_BENCH(PhysicsStep_Awake);
NIBBORA_PHYSICS_BENCH(BareBox2DStep_Awake);
NIBBORA_PHYSICS_BENCH(PhysicsStep_Stirred);
NIBBORA_PHYSICS_BENCH(BareBox2DStep_Stirred);

} // namespace
} // namespace nibbora

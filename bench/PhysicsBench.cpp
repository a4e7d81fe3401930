// The cost of one fixed physics step of a full board through Physics2D (step, contact dispatch,
// writeback to the ball nodes) beside a bare Box2D world holding the same bodies and fixtures.
//
// Each ball is a dynamic body with a solid circle on the ball layer and a touch trigger on the
// touch layer that collides with nothing. Both worlds are built the same way, settled for five
// seconds and then stepped the same fixed number of times, so they go through identical states.
// Three regimes: Settled (the heap has fallen asleep), Awake (sleep disabled: the heap at rest
// still costs a full solve) and Stirred (sleep disabled and the board's push every half second,
// alternating in direction, so contacts begin and end).

#include "platform/Node.h"
#include "platform/Physics2D.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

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
constexpr float kBallRadius = 0.4f;
constexpr float kTouchRadius = 0.45f;
constexpr float kFriction = 0.5f;
constexpr float kRestitution = 0.05f;
constexpr float kLinearDamping = 0.5f;
constexpr float kAngularDamping = 1.0f;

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

// [SECTION] Through Physics2D, with ball nodes under a board node

class WrappedBoard {
public:
    explicit WrappedBoard(int ballCount) {
        container = physics.CreateBody(&board, {.type = BodyType::Static});
        container->AddBox({kHalfWidth + 0.5f, 0.5f}, {0.0f, -0.5f});
        container->AddBox({0.25f, 8.0f}, {-kHalfWidth - 0.25f, 8.0f});
        container->AddBox({0.25f, 8.0f}, {kHalfWidth + 0.25f, 8.0f});
        for (int k = 0; k < ballCount; ++k) {
            Node& ball = board.AddChild("ball");
            const b2Vec2 at = HeapPosition(k);
            ball.SetLocalPosition({at.x, at.y, 0.0f});
            ball.SetBody(physics.CreateBody(
                &ball, {.linearDamping = kLinearDamping, .angularDamping = kAngularDamping}));
            ball.body->AddCircle(
                kBallRadius, {},
                {.layer = PhysicsLayers::Ball, .friction = kFriction, .restitution = kRestitution});
            Node& touch = ball.AddChild("touch");
            ball.body->AddCircle(kTouchRadius, {},
                                 {.layer = PhysicsLayers::Touch, .isTrigger = true, .node = &touch});
            balls.push_back(&ball);
        }
    }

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
    long events = 0;

private:
    Physics2D physics;
    Node board{"board"};
    std::unique_ptr<PhysicsBody> container;
    std::vector<Node*> balls;
};

// [SECTION] Bare Box2D, the same bodies and fixtures in the same order

class BareBoard {
public:
    explicit BareBoard(int ballCount) : world({0.0f, -9.81f}) {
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
            def.position = HeapPosition(k);
            def.linearDamping = kLinearDamping;
            def.angularDamping = kAngularDamping;
            b2Body* ball = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = kBallRadius;
            AddFixture(ball, &circle, 1u << 8, 0xFFFF & ~(1u << 10), false, kFriction, kRestitution);
            circle.m_radius = kTouchRadius;
            AddFixture(ball, &circle, 1u << 10, 0, true, 0.2f, 0.0f, 0.0f);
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

template <typename Board> void RunBoard(benchmark::State& state, Regime regime) {
    const int ballCount = static_cast<int>(state.range(0));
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

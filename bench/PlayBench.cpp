// A whole headless play of a 30-move map step, and one of the Time rank mode (99-2, 60 s), from
// the start button to the result panel, driven by a simple policy (the longest chain of touching
// balls of one colour, else a bomb), beside bare Box2D stepping the same bodies through the same
// number of fixed steps (the *RankTime pair for the rank mode).
//
// BM_WholePlay times everything the game does in those frames: the frame loop, sequences,
// tweens and animators, the touch reading, chain resolution, refills, the HUD and physics
// through Physics2D. Only the policy's own search is left out of the timing. The counter
// sim_s is the simulated time, so its rate is simulated seconds per wall-clock second.
//
// BM_BareBox2D replays the same play's bodies in a b2World of its own: an untimed recording run
// of the same play (same seed, so the same play) notes, frame by frame, the fixed steps run and
// the balls that came and went (with their place and speed) and whether the container stood.
// The replay creates and destroys those bodies at the same frames and steps as often. Its
// balls do not follow the play's paths exactly (no touches pop them), but the world holds the
// same bodies, the same kinds of shapes and the same fall-and-settle work.

#include "app/HeadlessGame.h"
#include "board/GameMaster.h"
#include "definitions/DBManager.h"
#include "platform/Collider.h"
#include "presentation/UIManager.h"
#include "profile/PlayerInfoManager.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace nibbora {
namespace {

constexpr uint64_t kSeed = 5;
constexpr int kMaxFrames = 60 * 300;
constexpr size_t kLongestChain = 12;

// [SECTION] The step

struct StepChoice {
    int32_t stage = 0;
    int32_t step = 0;
};

// The first map step with 30 moves, one mission, no tutorial and goals the board alone can meet.
std::optional<StepChoice> FindThirtyMoveStep(const DBManager& db) {
    const GoalTypeSet plain = {GoalType::Star, GoalType::Score, GoalType::Special};
    for (int32_t stage = 1; stage <= DataMaster::stageCount; ++stage) {
        for (int32_t step = 1; step <= DataMaster::stageStepCounts[static_cast<size_t>(stage - 1)]; ++step) {
            const GoalTypeSet* goals = db.GetGoalType(stage, step, 0);
            if (db.GetLimitType(stage, step, 0) != LimitType::Turn ||
                db.GetLimitValue(stage, step, 0) != 30 || db.GetStepCount(stage, step) != 0 ||
                goals == nullptr || goals->empty() ||
                GameMaster::FullTutorialOf(stage, step, true).number != 0 ||
                GameMaster::SmallTutorialOf(stage, step).number != 0) {
                continue;
            }
            if (std::all_of(goals->begin(), goals->end(), [&](GoalType g) { return plain.contains(g); })) {
                return StepChoice{stage, step};
            }
        }
    }
    return std::nullopt;
}

// [SECTION] The policy

std::vector<int64_t> ChooseChain(const std::vector<Ball*>& balls) {
    std::vector<Ball*> best;
    std::vector<Ball*> path;
    std::function<void()> extend = [&] {
        if (path.size() > best.size()) {
            best = path;
        }
        if (path.size() >= kLongestChain) {
            return;
        }
        for (Ball* next : balls) {
            if (!next->isDead && next->ballType == path.back()->ballType &&
                std::find(path.begin(), path.end(), next) == path.end() &&
                GameMaster::IsNeighbour(*path.back(), *next)) {
                path.push_back(next);
                extend();
                path.pop_back();
            }
        }
    };
    for (Ball* start : balls) {
        if (best.size() >= kLongestChain) {
            break;
        }
        if (!start->isDead && start->IsColour()) {
            path = {start};
            extend();
        }
    }
    std::vector<int64_t> ids;
    if (best.size() >= 3) {
        for (const Ball* ball : best) {
            ids.push_back(ball->id);
        }
    } else {
        for (const Ball* ball : balls) {
            if (!ball->isDead && ball->ballType == BallType::Bomb) {
                ids.push_back(ball->id);
                break;
            }
        }
    }
    return ids;
}

// [SECTION] Recording

struct Spawn {
    int64_t id;
    b2Vec2 position;
    b2Vec2 velocity;
    float radius;
    bool fixedRotation;
};

struct FrameRecord {
    int fixedSteps = 0;
    bool frameStands = true;
    std::vector<Spawn> spawned;
    std::vector<int64_t> removed;
};

struct StaticBox {
    b2Vec2 centre;
    b2Vec2 halfExtents;
    float friction;
};

struct Recording {
    std::vector<StaticBox> frame;
    std::vector<FrameRecord> frames;
    int fixedSteps = 0;
};

class BodyWatcher {
public:
    void Note(const GameMaster& board, FrameRecord& record) {
        std::map<int64_t, bool> seen;
        for (const Ball* ball : board.board.ballList) {
            if (ball->rigid == nullptr || !ball->node->ActiveInHierarchy() || ball->id == 0) {
                continue;
            }
            seen[ball->id] = true;
            if (!present.contains(ball->id)) {
                const Point2 p = ball->Position();
                const Point2 v = ball->rigid->GetVelocity();
                record.spawned.push_back({ball->id,
                                          {p.x, p.y},
                                          {v.x, v.y},
                                          ball->col->GetShape().radius,
                                          ball->ballType == BallType::Bomb});
            }
        }
        for (const auto& [id, unused] : present) {
            (void)unused;
            if (!seen.contains(id)) {
                record.removed.push_back(id);
            }
        }
        present = std::move(seen);
    }

private:
    std::map<int64_t, bool> present;
};

std::vector<StaticBox> ContainerBoxes(const GameMaster& board) {
    std::vector<StaticBox> boxes;
    for (const char* name : {"objFloor", "WallLeft", "WallRight"}) {
        const Node* part = board.objPhysicFrames != nullptr ? board.objPhysicFrames->FindDeep(name) : nullptr;
        if (part == nullptr || part->body == nullptr || part->body->GetColliderCount() == 0) {
            continue;
        }
        const Collider* box = part->body->GetCollider(0);
        const Point3 at = part->WorldPosition();
        boxes.push_back({{at.x + box->GetShape().offset.x, at.y + box->GetShape().offset.y},
                         {box->GetShape().halfExtents.x, box->GetShape().halfExtents.y},
                         box->GetFriction()});
    }
    return boxes;
}

// [SECTION] The play

// One play, frame by frame: the policy picks a chain whenever the board waits for a move, and
// the pointer presses, moves over each ball (two fixed steps each) and releases.
class Play {
public:
    Play(benchmark::State* timing, Recording* recording) : timing(timing), recording(recording) {}

    /// False when the step or the board is missing.
    bool Run(StepChoice choice) {
        HeadlessGameOptions options;
        options.seed = kSeed;
        game = std::make_unique<HeadlessGame>(options);
        if (game->Scene().game == nullptr) {
            return false;
        }
        GameMaster& board = game->Game();
        if (recording != nullptr) {
            recording->frame = ContainerBoxes(board);
        }
        if (timing != nullptr) {
            timing->ResumeTiming();
        }
        game->Profile().InitStageInfo(choice.stage, choice.step);
        board.SeedRandom(kSeed);
        board.StartGame();
        bool opened = false;
        for (int frame = 0; frame < kMaxFrames; ++frame) {
            opened = opened || board.flags.isGameMode;
            if (opened && !board.flags.isGameMode && ResultShown()) {
                break;
            }
            Act(board);
            game->RunFrames(1);
            const int steps = game->GetEngine().FixedStepsLastFrame();
            fixedSteps += steps;
            ++frames;
            if (recording != nullptr) {
                FrameRecord record;
                record.fixedSteps = steps;
                record.frameStands =
                    board.objPhysicFrames == nullptr || board.objPhysicFrames->ActiveInHierarchy();
                watcher.Note(board, record);
                recording->frames.push_back(std::move(record));
            }
        }
        if (timing != nullptr) {
            timing->PauseTiming();
        }
        if (recording != nullptr) {
            recording->fixedSteps = fixedSteps;
        }
        moves = board.limit.leftTurnMax - board.limit.leftTurn;
        score = game->Profile().score;
        cleared = board.flags.isStageClear;
        return true;
    }

    /// Drops the game (with the timing paused by the caller: tearing a scene down is no play).
    void Release() { game.reset(); }

    int frames = 0;
    int fixedSteps = 0;
    int moves = 0;
    /// Chains and bombs the policy played (a Time play spends no moves).
    int chains = 0;
    int32_t score = 0;
    bool cleared = false;

private:
    benchmark::State* timing;
    Recording* recording;
    std::unique_ptr<HeadlessGame> game;
    BodyWatcher watcher;
    std::vector<int64_t> chain;
    size_t next = 0;
    int holdSteps = 0;
    bool releasing = false;

    bool ResultShown() const {
        const UIManager* ui = game->Scene().ui;
        return ui == nullptr || ui->IsActivedClearPopup() || ui->IsActivedContinuePopup() ||
               ui->IsActivedGameOverPopup() || ui->IsActivedRankGameClearPopup();
    }

    void Act(GameMaster& board) {
        holdSteps -= game->GetEngine().FixedStepsLastFrame();
        if (holdSteps > 0) {
            return;
        }
        if (releasing) {
            releasing = false;
            chain.clear();
        }
        if (chain.empty()) {
            const bool waitsForMove = board.flags.isPlayable && !board.flags.isWaitGameOver &&
                                      !board.flags.isDestroyPlaying && !board.flags.isBombPlaying &&
                                      !board.flags.isTouched;
            if (!waitsForMove) {
                return;
            }
            if (timing != nullptr) {
                timing->PauseTiming();
            }
            chain = ChooseChain(game->Balls());
            chains += chain.empty() ? 0 : 1;
            if (timing != nullptr) {
                timing->ResumeTiming();
            }
            next = 0;
            if (chain.empty()) {
                holdSteps = 50; // nothing to do: look again in a second
                return;
            }
        }
        if (next < chain.size()) {
            const Ball* ball = board.FindBall(chain[next]);
            if (ball == nullptr || ball->isDead) {
                game->Release();
                releasing = true;
                holdSteps = 1;
                return;
            }
            if (next == 0) {
                game->Press(ball->Position());
            } else {
                game->Move(ball->Position());
            }
            ++next;
            holdSteps = HeadlessGame::dragHoldSteps;
            return;
        }
        game->Release();
        releasing = true;
        holdSteps = 1;
    }
};

std::optional<StepChoice> Choice() {
    static const std::optional<StepChoice> choice = [] {
        HeadlessGame game;
        return game.Scene().db != nullptr ? FindThirtyMoveStep(*game.Scene().db) : std::nullopt;
    }();
    return choice;
}

// The Time rank mode: 60 s on an empty goal set, ended by the clock on the rank result.
constexpr StepChoice kRankTime{99, 2};

void WholePlay(benchmark::State& state, const std::optional<StepChoice>& choice) {
    if (!choice) {
        state.SkipWithError("the stage table has no plain 30-move step");
        return;
    }
    Play last(nullptr, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        Play play(&state, nullptr);
        if (!play.Run(*choice)) {
            state.SkipWithError("the board scene did not load");
            return;
        }
        play.Release();
        state.ResumeTiming();
        last.frames = play.frames;
        last.fixedSteps = play.fixedSteps;
        last.moves = play.moves;
        last.chains = play.chains;
        last.score = play.score;
        last.cleared = play.cleared;
    }
    state.SetLabel(fmt::format("stage {}-{}", choice->stage, choice->step));
    state.counters["frames"] = last.frames;
    state.counters["fixed_steps"] = last.fixedSteps;
    state.counters["moves"] = last.moves;
    state.counters["chains"] = last.chains;
    state.counters["score"] = last.score;
    state.counters["cleared"] = last.cleared ? 1 : 0;
    state.counters["sim_s"] =
        benchmark::Counter(static_cast<double>(last.frames) * Engine::kHeadlessFrameSeconds,
                           benchmark::Counter::kIsIterationInvariantRate);
}

void BM_WholePlay(benchmark::State& state) {
    WholePlay(state, Choice());
}
BENCHMARK(BM_WholePlay)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WholePlayRankTime(benchmark::State& state) {
    WholePlay(state, kRankTime);
}
BENCHMARK(BM_WholePlayRankTime)->Unit(benchmark::kMillisecond)->UseRealTime();

// [SECTION] Bare Box2D

class BareReplay {
public:
    explicit BareReplay(const Recording& recording) : recording(recording), world({0.0f, -9.81f}) {
        b2BodyDef def;
        container = world.CreateBody(&def);
        for (const StaticBox& part : recording.frame) {
            b2PolygonShape box;
            box.SetAsBox(part.halfExtents.x, part.halfExtents.y, part.centre, 0.0f);
            b2FixtureDef fixture;
            fixture.shape = &box;
            fixture.friction = part.friction;
            fixture.filter.categoryBits = 1u << 0;
            fixture.filter.maskBits = 0xFFFF & ~(1u << 10);
            container->CreateFixture(&fixture);
        }
    }

    void Run() {
        for (const FrameRecord& frame : recording.frames) {
            if (!frame.frameStands && container != nullptr) {
                world.DestroyBody(container);
                container = nullptr;
            }
            for (int64_t id : frame.removed) {
                if (auto it = balls.find(id); it != balls.end()) {
                    world.DestroyBody(it->second);
                    balls.erase(it);
                }
            }
            for (const Spawn& spawn : frame.spawned) {
                balls[spawn.id] = AddBall(spawn);
            }
            for (int step = 0; step < frame.fixedSteps; ++step) {
                world.Step(Time::kFixedDeltaTime, Physics2D::velocityIterations,
                           Physics2D::positionIterations);
            }
        }
    }

private:
    const Recording& recording;
    b2World world;
    b2Body* container = nullptr;
    std::map<int64_t, b2Body*> balls;

    // The ball template: a dense solid circle on the ball layer, a touch trigger that collides
    // with nothing, the template's damping, and its mass of 0.05.
    b2Body* AddBall(const Spawn& spawn) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position = spawn.position;
        def.linearVelocity = spawn.velocity;
        def.linearDamping = 0.5f;
        def.angularDamping = 1.0f;
        def.fixedRotation = spawn.fixedRotation;
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = spawn.radius;
        b2FixtureDef solid;
        solid.shape = &circle;
        solid.density = 1.0f;
        solid.friction = 0.5f;
        solid.restitution = 0.05f;
        solid.filter.categoryBits = 1u << 8;
        solid.filter.maskBits = 0xFFFF & ~(1u << 10);
        body->CreateFixture(&solid);
        b2CircleShape touch;
        touch.m_radius = Ball::ballCheckColSize;
        b2FixtureDef sensor;
        sensor.shape = &touch;
        sensor.isSensor = true;
        sensor.density = 0.0f;
        sensor.filter.categoryBits = 1u << 10;
        sensor.filter.maskBits = 0;
        body->CreateFixture(&sensor);
        b2MassData mass;
        body->GetMassData(&mass);
        const float scale = mass.mass > 0.0f ? 0.05f / mass.mass : 0.0f;
        mass.I *= scale;
        mass.mass = 0.05f;
        body->SetMassData(&mass);
        return body;
    }
};

void BareBox2D(benchmark::State& state, const std::optional<StepChoice>& choice) {
    if (!choice) {
        state.SkipWithError("the stage table has no plain 30-move step");
        return;
    }
    Recording recording;
    {
        Play play(nullptr, &recording);
        if (!play.Run(*choice)) {
            state.SkipWithError("the board scene did not load");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto replay = std::make_unique<BareReplay>(recording);
        state.ResumeTiming();
        replay->Run();
        state.PauseTiming();
        replay.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = static_cast<double>(recording.frames.size());
    state.counters["fixed_steps"] = recording.fixedSteps;
}

void BM_BareBox2D(benchmark::State& state) {
    BareBox2D(state, Choice());
}
BENCHMARK(BM_BareBox2D)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareBox2DRankTime(benchmark::State& state) {
    BareBox2D(state, kRankTime);
}
BENCHMARK(BM_BareBox2DRankTime)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace nibbora
